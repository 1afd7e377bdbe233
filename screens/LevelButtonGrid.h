#pragma once

#include "engine/ChildCulling.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Lays out the level buttons under its object in rows of four, 220 units apart, in sibling order, and makes
// the object (the scroll view's content) tall enough for every row. Buttons are added while the level list
// grows, so the layout follows the number of children. Once laid out it tells the UI which rows a clip
// shows, so that drawing and pressing cost the same at a hundred thousand levels as at a screenful.
class LevelButtonGrid : public engine::Component, public engine::ChildCulling {
public:
    int columns = 4;
    engine::Vec2 cellSize{220, 220};
    engine::Vec2 buttonSize{180, 180};
    float paddingTop = 100;
    float paddingBottom = 100;
    bool rightToLeft = false;  // rows filled from the right

    void OnEnable() override;
    void Update() override;

    // Places every child now.
    void Layout();
    // The anchored position of the button at this sibling index (anchored at the content's top centre).
    engine::Vec2 CellPosition(int index) const;
    float ContentHeight(int buttons) const;

    bool ChildrenInside(const engine::Rect& clip, int& first, int& last) const override;

private:
    int laidOut_ = -1;
};
