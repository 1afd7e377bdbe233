#include "feedback/ScreenAspect.h"

#include <algorithm>

#include "engine/Screen.h"

float ScreenAspect() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float shorter = std::min(w, h);
    // A screen reported without size is treated as square rather than dividing by zero.
    if (shorter <= 0) return 1;
    return std::max(w, h) / shorter;
}
