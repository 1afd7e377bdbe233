#pragma once

#include <string>

#include "engine/Graphic.h"
#include "engine/TextAnchor.h"

namespace engine {

// A text label in a canvas. The backend shapes and draws it (complex scripts included); this is what it
// needs: the text, the font family, size and style, where the text sits in the rectangle, and what happens
// when it does not fit.
class Text final : public Graphic {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    std::string text;
    // A font family name the backend knows ("default", or a font of the game's own).
    std::string font = "default";
    int fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    // Best fit: the backend picks the largest size between these that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // The text is already in display order (right-to-left text shaped and turned by the game itself):
    // the backend draws it left to right as it stands instead of ordering it a second time.
    bool inDisplayOrder = false;

    Text() { color = Color::Black(); }

    bool bold() const { return IsBold(fontStyle); }
    void SetBold(bool value);
};

}  // namespace engine
