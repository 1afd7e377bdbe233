/*
 * Checks a search for the largest whole size between two bounds that passes a fit test, and the
 * object that remembers its answers. The fit tests are lambdas with a known threshold instead of
 * real layouts, so the expected size is certain. Counting their calls shows whether a search ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Text.h"
#include "engine/backend/core/BestFitSizes.h"

using namespace engine;

namespace {

TEST(BestFitSizes, TheLargestSizeThatFitsOrTheSmallestWhenNoneDoes) {
    struct Case {
        int least, most, largestFitting, expected;
    };
    // In 10..40 a threshold of 99 is held to 40, while one of 3 gives 10 although 10 does not fit.
    for (const Case& c : std::vector<Case>{{10, 40, 27, 27}, {10, 40, 40, 40}, {10, 40, 99, 40}, {10, 40, 3, 10},
                                           {12, 12, 12, 12}, {1, 2, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.least) + ".." + std::to_string(c.most) + " fits to " + std::to_string(c.largestFitting));
        EXPECT_EQ(BestFitSizes::Search(c.least, c.most, [&](int size) { return size <= c.largestFitting; }), c.expected);
    }
    Text text;
    text.resizeTextMinSize = 30;
    text.resizeTextMaxSize = 20;  // the wrong way round: the smaller bound is the least
    EXPECT_EQ(BestFitSizes::Least(text), 20);
    // Most gives 20 and not 30, so the range shrinks to the single size 20.
    EXPECT_EQ(BestFitSizes::Most(text), 20);
}

TEST(BestFitSizes, ASizeIsSearchedOnceForTheSameTextRectangleAndScale) {
    BestFitSizes sizes;
    Text text;
    text.text = "Level Complete!";
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 40;
    int layouts = 0;
    // The threshold is captured by value because the returned lambda outlives this call's
    // parameter.
    auto fitsTo = [&](int largest) {
        return [&layouts, largest](int size) {
            ++layouts;
            return size <= largest;
        };
    };
    const Rect rect{0, 0, 300, 60};
    EXPECT_EQ(sizes.Size(text, 2.0f, rect, fitsTo(25)), 25);
    const int searched = layouts;
    EXPECT_GT(searched, 0);
    EXPECT_EQ(sizes.Size(text, 2.0f, rect, fitsTo(33)), 25);  // kept
    EXPECT_EQ(layouts, searched);
    // Another width in pixels, scale or text is searched again.
    EXPECT_EQ(sizes.Size(text, 2.0f, Rect{0, 0, 301, 60}, fitsTo(33)), 33);
    EXPECT_EQ(sizes.Size(text, 3.0f, rect, fitsTo(18)), 18);
    text.text = "Level 1";
    EXPECT_EQ(sizes.Size(text, 2.0f, rect, fitsTo(40)), 40);
}

}  // namespace
