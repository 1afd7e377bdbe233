/*
 * Measures text lines: fontSize 20 at characterSize 0.5 is 1 unit high; a trailing newline counts
 * another line.
 */
#include "engine/TextMesh.h"

#include <algorithm>

namespace engine {

float TextMesh::lineHeight() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 13) / 10.0f; }

int TextMesh::lineCount() const {
    if (text.empty()) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace engine
