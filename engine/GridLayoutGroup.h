#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TextAnchor.h"

namespace engine {

// Places the active children of its object in a grid of equal cells, in sibling order, row by row from the
// start corner: a level list whose buttons come and go stays in rows without code moving them. Each child
// is anchored to the upper-left corner and sized to the cell. The grid is laid out after the frame's steps
// and before every draw list and hit test (or at once with SetLayout).
class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 paddingMin{0, 0};  // left, bottom
    Vec2 paddingMax{0, 0};  // right, top
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    // Where the block of cells sits when the rectangle is larger than it.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows for the current children (and the current width, when flexible).
    int columns() const;
    int rows() const;
    // The size the cells need, padding included.
    Vec2 preferredSize() const;
    void SetLayout();

    void OnEnable() override;
    void OnDisable() override;

private:
    int ActiveChildren() const;
};

}  // namespace engine
