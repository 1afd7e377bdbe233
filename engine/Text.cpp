/*
 * Switches bold while keeping italic: BoldAndItalic with false becomes Italic, Italic with true
 * becomes BoldAndItalic.
 */
#include "engine/Text.h"

namespace engine {

void Text::SetBold(bool value) {
    const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (value)
        fontStyle = italic ? FontStyle::BoldAndItalic : FontStyle::Bold;
    else
        fontStyle = italic ? FontStyle::Italic : FontStyle::Normal;
}

}  // namespace engine
