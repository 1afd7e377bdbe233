/*
 * Arranges the active children in equal cells by writing their anchors, size and position. The
 * number of children, the constraint and, when flexible, the rectangle's width give columns(),
 * from which rows() and preferredSize() follow; SetLayout then turns each child's index into a
 * cell. While enabled, the group is registered with the UI system as a layout.
 */
#include "engine/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiSystem.h"

namespace engine {

int GridLayoutGroup::ActiveChildren() const {
    int n = 0;
    const GameObject& o = gameObject();
    for (int i = 0; i < o.childCount(); ++i)
        if (o.child(i).activeSelf() && !o.child(i).isDestroyed()) ++n;
    return n;
}

int GridLayoutGroup::columns() const {
    const int n = ActiveChildren();
    const int count = std::max(1, constraintCount);
    switch (constraint) {
    case Constraint::FixedColumnCount:
        return count;
    case Constraint::FixedRowCount:
        // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        return std::max(1, (n + count - 1) / count);
    case Constraint::Flexible:
    default: {
        const float width = RectTransform::Of(gameObject()).size().x;
        // One extra spacing is added because the last column has no gap after it. For width 320,
        // cells of 100 and spacing 10, 330 / 110 gives 3 columns; the small term below keeps
        // rounding error from losing an exact fit.
        const float usable = width - paddingMin.x - paddingMax.x + spacing.x;
        const float pitch = cellSize.x + spacing.x;
        const int fit = pitch > 0 ? static_cast<int>(std::floor(usable / pitch + 1e-3f)) : 1;
        return std::clamp(fit, 1, std::max(1, n));
    }
    }
}

int GridLayoutGroup::rows() const {
    const int n = ActiveChildren();
    // Kept even when rows stay empty: 4 children with 3 fixed rows get 2 columns and fill only two
    // rows.
    if (constraint == Constraint::FixedRowCount) return std::max(1, constraintCount);
    const int cols = columns();
    return std::max(1, (n + cols - 1) / cols);
}

Vec2 GridLayoutGroup::preferredSize() const {
    const float cols = static_cast<float>(columns()), rowCount = static_cast<float>(rows());
    return {paddingMin.x + paddingMax.x + cols * cellSize.x + (cols - 1) * spacing.x,
            paddingMin.y + paddingMax.y + rowCount * cellSize.y + (rowCount - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
    GameObject& o = gameObject();
    // The fitter may resize the rectangle, so it runs before the size is read.
    if (auto* fitter = o.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->SetLayout();
    const Vec2 size = RectTransform::Of(o).size();
    const int cols = columns(), rowCount = rows();
    const Vec2 block{static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                     static_cast<float>(rowCount) * cellSize.y + static_cast<float>(rowCount - 1) * spacing.y};
    const Vec2 inner{size.x - paddingMin.x - paddingMax.x, size.y - paddingMin.y - paddingMax.y};
    // The block's upper-left corner, measured from the rectangle's upper-left corner (y downward).
    const float left = paddingMin.x + (inner.x - block.x) * AnchorX(childAlignment);
    const float top = paddingMax.y + (inner.y - block.y) * (1 - AnchorY(childAlignment));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    int index = 0;
    for (int i = 0; i < o.childCount(); ++i) {
        GameObject& child = o.child(i);
        // Must skip the same children as ActiveChildren, or index would run past the counted
        // cells.
        if (!child.activeSelf() || child.isDestroyed()) continue;
        int col = index % cols, row = index / cols;
        ++index;
        if (fromRight) col = cols - 1 - col;
        if (fromBottom) row = rowCount - 1 - row;
        RectTransform& rt = RectTransform::Of(child);
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.sizeDelta = cellSize;
        const float x = left + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float y = top + static_cast<float>(row) * (cellSize.y + spacing.y);
        // Positions the pivot, with y pointing up from the upper-left anchor. The first 100 by 100
        // cell at offset 0 with a centered pivot gives (50, -50).
        rt.anchoredPosition = {x + rt.pivot.x * cellSize.x, -(y + (1 - rt.pivot.y) * cellSize.y)};
    }
}

void GridLayoutGroup::OnEnable() { UiSystem::Of(gameObject().engine()).AddLayout(*this); }
void GridLayoutGroup::OnDisable() { UiSystem::Of(gameObject().engine()).RemoveLayout(*this); }

}  // namespace engine
