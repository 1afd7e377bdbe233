#include "engine/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetLayout() {
    const auto* grid = GetComponent<GridLayoutGroup>();
    if (!grid) return;
    RectTransform& rt = RectTransform::Of(gameObject());
    // Height first: a flexible grid's rows depend on the width, which fitting the height leaves alone.
    if (verticalFit == FitMode::PreferredSize)
        rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, grid->preferredSize().y);
    if (horizontalFit == FitMode::PreferredSize)
        rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, grid->preferredSize().x);
}

}  // namespace engine
