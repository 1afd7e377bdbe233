/*
 * Notices that rows were shown or hidden by comparing a bit mask, one bit per row, with the mask
 * of the last arrangement, and stacks the rows again when the two differ.
 */
#include "screens/PanelColumn.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

void PanelColumn::OnEnable() { Arrange(); }

void PanelColumn::Update() {
    if (ShownRows() != arranged_) Arrange();
}

unsigned PanelColumn::ShownRows() const {
    unsigned shown = 0;
    // The limit keeps the shift below within 32 bits; a larger shift would be undefined.
    for (std::size_t i = 0; i < rows.size() && i < 32; ++i)
        if (rows[i] && rows[i]->gameObject().activeSelf()) shown |= 1u << i;
    return shown;
}

void PanelColumn::Arrange() {
    arranged_ = ShownRows();
    float y = top;
    bool any = false;
    for (engine::RectTransform* row : rows) {
        if (!row || !row->gameObject().activeSelf()) continue;
        // At y = 100, a row 80 high with its pivot at 0.5 is placed at -(100 + 40) = -140.
        const float height = row->sizeDelta.y;
        // Its top edge y below the panel's, wherever its pivot is.
        row->anchoredPosition.y = -(y + height * (1 - row->pivot.y));
        y += height + spacing;
        any = true;
    }
    // Takes off the gap added after the last row; with no row shown there is none to take off.
    if (any) y -= spacing;
    if (panel) panel->sizeDelta.y = y + bottomMargin;
}
