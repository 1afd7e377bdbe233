#include "screens/LevelButtonGrid.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

void LevelButtonGrid::OnEnable() { Layout(); }

void LevelButtonGrid::Update() {
    if (gameObject().childCount() != laidOut_) Layout();
}

engine::Vec2 LevelButtonGrid::CellPosition(int index) const {
    const int column = index % columns;
    const int row = index / columns;
    const float x = (static_cast<float>(column) - (static_cast<float>(columns) - 1) * 0.5f) * cellSize.x;
    const float y = -(paddingTop + cellSize.y * 0.5f + static_cast<float>(row) * cellSize.y);
    return {x, y};
}

float LevelButtonGrid::ContentHeight(int buttons) const {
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
