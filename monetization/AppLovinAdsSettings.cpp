/*
 * Translates the settings' banner position into the SDK's anchor by name, so the two enums need
 * not share their numbering.
 */
#include "monetization/AppLovinAdsSettings.h"

admediation::BannerAnchor AppLovinAdsSettings::GetBannerPosition() const {
    using admediation::BannerAnchor;
    switch (bannerAdPosition) {
        case BannerAdPosition::TOP_RIGHT: return BannerAnchor::TopRight;
        case BannerAdPosition::TOP_CENTER: return BannerAnchor::TopCenter;
        case BannerAdPosition::TOP_LEFT: return BannerAnchor::TopLeft;
        case BannerAdPosition::CENTER: return BannerAnchor::Centered;
        case BannerAdPosition::BOTTOM_RIGHT: return BannerAnchor::BottomRight;
        case BannerAdPosition::BOTTOM_CENTER: return BannerAnchor::BottomCenter;
        case BannerAdPosition::BOTTOM_LEFT: return BannerAnchor::BottomLeft;
    }
    // Reached only by a number outside 0 to 6, such as 7, since each named position returns above.
    return BannerAnchor::BottomCenter;
}
