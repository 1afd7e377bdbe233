/*
 * Checks how the stored banner setting becomes an ad SDK anchor. The seven named positions each
 * map to their counterpart, while unknown numbers and a newly made settings object give the bottom
 * centre.
 */
#include <gtest/gtest.h>

#include "monetization/AppLovinAdsSettings.h"
#include "platform/admediation/BannerAnchor.h"

namespace {

using admediation::BannerAnchor;

TEST(BannerPositionTest, EachSettingGivesTheSdkPositionOfTheSameNameAndAnythingElseTheBottomCentre) {
    struct Case {
        // Kept as an int so that the table can hold numbers no enumerator has, such as 7, -1 and
        // 1000.
        int setting;  // as stored in the asset
        BannerAnchor expected;
    };
    const Case cases[] = {
        {static_cast<int>(BannerAdPosition::TOP_RIGHT), BannerAnchor::TopRight},
        {static_cast<int>(BannerAdPosition::TOP_CENTER), BannerAnchor::TopCenter},
        {static_cast<int>(BannerAdPosition::TOP_LEFT), BannerAnchor::TopLeft},
        {static_cast<int>(BannerAdPosition::CENTER), BannerAnchor::Centered},
        {static_cast<int>(BannerAdPosition::BOTTOM_RIGHT), BannerAnchor::BottomRight},
        {static_cast<int>(BannerAdPosition::BOTTOM_CENTER), BannerAnchor::BottomCenter},
        {static_cast<int>(BannerAdPosition::BOTTOM_LEFT), BannerAnchor::BottomLeft},
        {7, BannerAnchor::BottomCenter},
        {-1, BannerAnchor::BottomCenter},
        {1000, BannerAnchor::BottomCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        AppLovinAdsSettings settings;
        // The cast performs no range check, so an unknown number reaches GetBannerPosition as it
        // is and has to be handled there.
        settings.bannerAdPosition = static_cast<BannerAdPosition>(c.setting);
        EXPECT_EQ(settings.GetBannerPosition(), c.expected);
    }
    EXPECT_EQ(AppLovinAdsSettings{}.GetBannerPosition(), BannerAnchor::BottomCenter) << "a new asset";
}

}  // namespace
