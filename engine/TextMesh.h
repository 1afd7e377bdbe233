#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TextAnchor.h"

namespace engine {

// Text drawn in the world at its object's transform (a count over the disc, say). A line is
// characterSize x fontSize / 10 world units high (fontSize 0 means 13); anchor says which point of the
// text block sits at the object's position, alignment how lines line up inside the block.
class TextMesh : public Component {
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    std::string font = "default";
    int fontSize = 0;
    float characterSize = 1;
    float lineSpacing = 1;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    Alignment alignment = Alignment::Left;
    Color color = Color::White();
    int sortingOrder = 0;

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    // World units of one line before the transform's scale.
    float lineHeight() const;
    int lineCount() const;
};

}  // namespace engine
