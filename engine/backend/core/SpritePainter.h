#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"
#include "engine/backend/core/Raster.h"

namespace engine {

// What to paint: a sprite by name, at the size it will cover on screen.
struct SpritePaintRequest {
    std::string_view name;
    int width = 0;   // texture pixels
    int height = 0;
    // Screen pixels per pixel of the sprite's own size: a sliced sprite's border (its corner radius) scales
    // by this, not by the stretched width.
    float pixelsPerSpritePixel = 1;
    SpriteBorder border;
};

// Every picture of the game, drawn by code at the pixel size it is shown at, so it stays crisp in any
// window. Painters are found by name; case, folders ("Gameplay/") and separators ('_', '-', ' ') do not
// matter, so "Gameplay/BowStringNormal" and "bow_string_normal" are the same picture.
//
// Pictures and their names: the disc ("Gameplay/Disc"), its white flash ("Gameplay/DiscOverlay"), the
// arrow, tip up ("Gameplay/Arrow"), the bow and its strings ("Gameplay/Bow", "Gameplay/BowStringNormal",
// "Gameplay/BowStringPrepared"), the strike burst ("Gameplay/Burst"), level faces ("level_locked",
// "level_completed", "level_current"), toggles ("sound_on", "sound_off", "haptic_on", "haptic_off"), the
// title wordmark ("logo"), and white shapes meant to be tinted by the image colour: "button_rounded",
// "panel_rounded" (its corner radius follows the sprite's border), "ring_countdown", "circle",
// "video_mark", and the buttons' icons "icon_back" (a chevron), "icon_shop" (a bag), "icon_settings" (a
// gear), "icon_info" (an "i" in a disc), "icon_close" (an X); the publisher's mark and name ("company_logo").
class SpritePainter {
public:
    // Coverage (0..1, row by row) of a line of text in the game's font, for pictures with lettering. The
    // window backend supplies it from its font renderer; without it the logo is drawn without its word.
    using Lettering = std::function<bool(std::string_view text, int pixelHeight, bool bold, std::vector<float>& coverage,
                                         int& width, int& height)>;

    void SetLettering(Lettering lettering) { lettering_ = std::move(lettering); }

    // Paints the picture into `out` (made at the requested size). Answers false when no painter knows the
    // name; a neutral rounded rectangle is painted instead.
    bool Paint(const SpritePaintRequest& request, Raster& out) const;
    // The same picture as texture bytes (Raster::ToRgba8's), a large one painted in bands of rows
    // (Raster::PaintRgba8); `known` as Paint answers.
    std::vector<std::uint8_t> PaintRgba8(const SpritePaintRequest& request, bool* known = nullptr,
                                         std::size_t bandPixels = Raster::kBandPixels) const;

    static bool Knows(std::string_view name);
    // The lookup key of a name: lower case, no folders, no separators.
    static std::string Key(std::string_view name);
    // The names above, as the game spells them.
    static const std::vector<std::string_view>& Names();

private:
    // What paints the picture, at any band of it; the lettering is fitted here, once.
    Raster::Painting Prepare(const SpritePaintRequest& request, bool& known) const;

    Lettering lettering_;
};

}  // namespace engine
