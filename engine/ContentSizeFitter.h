#pragma once

#include "engine/Component.h"

namespace engine {

// Sizes its object's rectangle to what the grid on the same object needs, along the chosen axes: the
// content of a scroll view grows with its rows, so that scrolling reaches the last one.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the fit now (the grid calls it before placing its cells).
    void SetLayout();
};

}  // namespace engine
