/*
 * Places child buttons by sibling index and works out which of them a clip rectangle can show.
 * OnEnable lays out at once; Update repeats it when the child count differs from laidOut_, the
 * count at the last layout. ChildrenInside checks the same count first, because its row arithmetic
 * holds only for positions that Layout has set.
 */
#include "screens/LevelButtonGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

void LevelButtonGrid::OnEnable() { Layout(); }

void LevelButtonGrid::Update() {
    // Just the count is compared: after a change of cell size, padding or sibling order, Layout()
    // has to be called directly.
    if (gameObject().childCount() != laidOut_) Layout();
}

engine::Vec2 LevelButtonGrid::CellPosition(int index) const {
    const int column = index % columns;
    const int row = index / columns;
    // Centres the row on x = 0: four columns of 220 give -330, -110, 110 and 330. Index 5 is
    // column 1, row 1, so it lands at x -110, y -(100 + 110 + 220) = -430.
    float x = (static_cast<float>(column) - (static_cast<float>(columns) - 1) * 0.5f) * cellSize.x;
    if (rightToLeft) x = -x;
    const float y = -(paddingTop + cellSize.y * 0.5f + static_cast<float>(row) * cellSize.y);
    return {x, y};
}

float LevelButtonGrid::ContentHeight(int buttons) const {
    // Rounds up to whole rows: 5 buttons in 4 columns make 2 rows and a height of 100 + 440 + 100
    // = 640. No buttons leave just the two paddings.
    const int rows = (buttons + columns - 1) / columns;
    return paddingTop + static_cast<float>(rows) * cellSize.y + paddingBottom;
}

void LevelButtonGrid::Layout() {
    engine::GameObject& content = gameObject();
    const int count = content.childCount();
    for (int i = 0; i < count; ++i) {
        engine::RectTransform& cell = engine::RectTransform::Of(content.child(i));
        cell.Place({0.5f, 1.0f}, {0.5f, 0.5f}, CellPosition(i), buttonSize);
    }
    engine::RectTransform::Of(content).SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                                 ContentHeight(count));
    laidOut_ = count;
}

bool LevelButtonGrid::ChildrenInside(const engine::Rect& clip, int& first, int& last) const {
    engine::GameObject& content = gameObject();
    const int count = content.childCount();
    // False means no range can be given: the layout is out of date, or a divisor used below is not
    // positive.
    if (count != laidOut_ || columns <= 0 || cellSize.y <= 0) return false;
    // Rows run down from the content's top edge (relative to its pivot); a row covers its button's
    // height about its cell's centre.
    const engine::Rect own = engine::RectTransform::Of(content).rect();
    const float top = own.yMax() - paddingTop;
    const float half = std::max(buttonSize.y, cellSize.y) * 0.5f;
    // Row r's centre is at top - cellSize.y * (r + 0.5): rows whose span meets [clip.y, clip.yMax()].
    const float fromRow = (top - clip.yMax() - half) / cellSize.y - 0.5f;
    const float toRow = (top - clip.y + half) / cellSize.y - 0.5f;
    const int rows = (count + columns - 1) / columns;
    // Rounding goes outward, down here and up for r1, so a row that just touches the clip is kept
    // at the cost of perhaps one extra row at either end.
    const int r0 = std::max(0, static_cast<int>(std::floor(fromRow)));
    const int r1 = std::min(rows - 1, static_cast<int>(std::ceil(toRow)));
    // Nothing meets the clip, or there are no children. The range 0 to -1 is empty, yet the answer
    // is still true because it is known.
    if (r1 < r0) {
        first = 0;
        last = -1;
        return true;
    }
    first = r0 * columns;
    // The last row may be partly filled, so the end is held to the last existing child.
    last = std::min(count - 1, (r1 + 1) * columns - 1);
    return true;
}
