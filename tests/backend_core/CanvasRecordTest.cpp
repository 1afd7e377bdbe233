/*
 * Checks a recording of canvas calls that can be replayed in order and reduced to a signature for
 * comparing frames. One fixed frame of five calls feeds the tests: it is issued into a canvas that
 * writes text, signed again after small changes, and repeated while allocations are counted. The
 * frame clears the record first, so one record serves many frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/backend/core/CanvasRecord.h"

using namespace engine;

namespace {

// Writes each call it is given, one a line.
struct WrittenCanvas {
    // This struct has no base class: Issue takes it for its four methods, so their names and
    // parameters must suit the calls that Issue makes.
    std::ostringstream out;
    void Draw(int texture, const CanvasRecord::Map& m, int r, int g, int b, float alpha) {
        out << "draw " << texture << " [" << m[0] << ' ' << m[1] << ' ' << m[2] << ' ' << m[3] << ' ' << m[4] << ' '
            << m[5] << "] " << r << ',' << g << ',' << b << ' ' << alpha << '\n';
    }
    void Polygon(int texture, const float* points, int count, const CanvasRecord::Map& m, int r, int g, int b,
                 float alpha) {
        out << "polygon " << texture << ' ' << count << " (";
        // The points are x, y pairs, so a count of 3 reads six floats.
        for (int i = 0; i < 2 * count; ++i) out << (i ? " " : "") << points[i];
        out << ") [" << m[0] << ' ' << m[4] << ' ' << m[5] << "] " << r << ',' << g << ',' << b << ' ' << alpha << '\n';
    }
    void Clip(float left, float top, float width, float height) {
        out << "clip " << left << ' ' << top << ' ' << width << ' ' << height << '\n';
    }
    void Unclip() { out << "unclip\n"; }
};

// The last two numbers are the offset; the case that moves a pixel changes 10 to 11.
const CanvasRecord::Map kMap{2, 0, 0, 2, 10, 20};
const float kTriangle[6] = {0, 0, 10, 0, 5, 8};

// A frame of every kind of call.
void Frame(CanvasRecord& record) {
    // Without this a second Frame on the same record would hold ten calls, and its signature could
    // not be compared with the first.
    record.Clear();
    record.Draw(3, kMap, 255, 128, 0, 0.5f);
    record.Clip(1, 2, 30, 40);
    record.Polygon(0, kTriangle, 3, {1, 0, 0, 1, 0, 0}, 10, 20, 30, 1);
    record.Unclip();
    record.Polygon(4, kTriangle, 3, kMap, 255, 255, 255, 1);
}

TEST(CanvasRecord, IssuesItsCallsInOrder) {
    CanvasRecord record;
    Frame(record);
    record.Polygon(0, kTriangle, 0, kMap, 0, 0, 0, 1);  // no points: nothing to draw
    EXPECT_EQ(record.size(), 5u);
    WrittenCanvas canvas;
    record.Issue(canvas);
    // The stream's default format drops trailing zeros, so an alpha of 1.0f is written as 1.
    EXPECT_EQ(canvas.out.str(),
              "draw 3 [2 0 0 2 10 20] 255,128,0 0.5\n"
              "clip 1 2 30 40\n"
              "polygon 0 3 (0 0 10 0 5 8) [1 0 0] 10,20,30 1\n"
              "unclip\n"
              "polygon 4 3 (0 0 10 0 5 8) [2 10 20] 255,255,255 1\n");
}

TEST(CanvasRecord, TheSignatureIsTheSameForTheSameCallsAndChangesWithAnyOfThem) {
    CanvasRecord record;
    Frame(record);
    const std::uint64_t steady = record.Signature();
    Frame(record);
    EXPECT_EQ(record.Signature(), steady);

    const float moved[6] = {0, 0, 10, 0, 5, 8.5f};
    struct Case {
        const char* change;
        std::function<void(CanvasRecord&)> frame;
    };
    // Each change but the last is added after a whole frame, giving six calls instead of five; the
    // last leaves none.
    const std::vector<Case> cases = {
        {"another picture", [](CanvasRecord& r) { r.Draw(5, kMap, 255, 128, 0, 0.5f); }},
        {"moved a pixel", [](CanvasRecord& r) { r.Draw(3, {2, 0, 0, 2, 11, 20}, 255, 128, 0, 0.5f); }},
        {"turned", [](CanvasRecord& r) { r.Draw(3, {2, 0.1f, 0, 2, 10, 20}, 255, 128, 0, 0.5f); }},
        {"another tint", [](CanvasRecord& r) { r.Draw(3, kMap, 255, 129, 0, 0.5f); }},
        {"faded", [](CanvasRecord& r) { r.Draw(3, kMap, 255, 128, 0, 0.49f); }},
        {"a point of the polygon", [&](CanvasRecord& r) { r.Polygon(0, moved, 3, kMap, 1, 2, 3, 1); }},
        {"a clip", [](CanvasRecord& r) { r.Clip(1, 2, 30, 41); }},
        {"nothing left of the frame", [](CanvasRecord& r) { r.Clear(); }},
    };
    std::vector<std::uint64_t> seen{steady};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Frame(record);
        c.frame(record);
        const std::uint64_t signature = record.Signature();
        // Comparing with every earlier signature, not just the steady one, also sets the changes
        // against each other, such as the moved map against the turned one.
        for (std::uint64_t other : seen) EXPECT_NE(signature, other);
        seen.push_back(signature);
    }
    // The same calls in another order draw another picture.
    record.Clear();
    record.Unclip();
    record.Draw(3, kMap, 255, 128, 0, 0.5f);
    const std::uint64_t unclipThenDraw = record.Signature();
    record.Clear();
    record.Draw(3, kMap, 255, 128, 0, 0.5f);
    record.Unclip();
    EXPECT_NE(record.Signature(), unclipThenDraw);
}

TEST(CanvasRecord, ASteadyFrameAllocatesNothing) {
    CanvasRecord record;
    // This frame runs before the counting so that the record can grow its storage; the counted
    // frames make the same calls and need no more room.
    Frame(record);
    AllocationCounter::Start();
    std::uint64_t signature = 0;
    for (int i = 0; i < 3; ++i) {
        Frame(record);
        // Three equal signatures leave one of them after the exclusive or, as s ^ s ^ s is s; an
        // even number of rounds would cancel to 0.
        signature ^= record.Signature();
    }
    // Counting stops before the expectations, so whatever they allocate is not counted.
    const AllocationCounter::Tally tally = AllocationCounter::Stop();
    EXPECT_EQ(tally.total(), 0);
    EXPECT_NE(signature, 0u);
}

}  // namespace
