#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class RectTransform;
}  // namespace engine

// Keeps a panel's rows one under the other: the rows shown stack down from `top` (canvas units below the
// panel's top edge) with `spacing` between them, and the panel ends `bottomMargin` below the last. A row
// that is hidden leaves no gap: once ads are removed the info screen's restore button goes, and the rows
// below it move up with the panel's bottom. The rows are anchored to the panel's top.
class PanelColumn : public engine::Component {
public:
    engine::RectTransform* panel = nullptr;
    std::vector<engine::RectTransform*> rows;
    float top = 0;
    float spacing = 0;
    float bottomMargin = 0;

    // Places the rows and sizes the panel for the rows shown now.
    void Arrange();

    void OnEnable() override;
    // A row shown or hidden while the panel is up is taken in at the next frame.
    void Update() override;

private:
    unsigned ShownRows() const;
    unsigned arranged_ = ~0u;
};
