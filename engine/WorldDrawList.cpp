/*
 * Gathers the sprites and world texts of the active objects into a flat list, with corners
 * projected through the camera, and sorts it into draw order. One walk of the object tree fills
 * the items and numbers them as it goes; the sort then relies on those numbers to settle ties.
 */
#include "engine/WorldDrawList.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"

namespace engine {
std::vector<WorldDrawItem> WorldDrawList::Collect(Engine& engine, const Camera& camera) {
    std::vector<WorldDrawItem> items;
    Collect(engine, camera, items);
    return items;
}

void WorldDrawList::Collect(Engine& engine, const Camera& camera, std::vector<WorldDrawItem>& items) {
    items.clear();
    // One pointer for the visit, so that the std::function keeps it without allocating.
    struct Walk {
        std::vector<WorldDrawItem>& items;
        const Camera& camera;
        // The inverse of the camera's units per pixel, worked out once per walk: 0.01 units per
        // pixel gives 100.
        float pixelsPerUnit;
        int treeOrder;
    } walk{items, camera, 1 / camera.unitsPerPixel(), 0};
    engine.ForEachObject(
        [w = &walk](GameObject& o) {
            // An object with several renderers yields one item for each.
            for (const auto& c : o.components()) {
                WorldDrawItem item;
                if (const auto* r = dynamic_cast<const SpriteRenderer*>(c.get())) {
                    if (!r->enabled() || !r->sprite || r->color.a <= 0) continue;
                    item.sprite = r;
                    item.worldCorners = r->worldCorners();
                    item.color = r->color;
                    item.sortingOrder = r->sortingOrder;
                } else if (const auto* t = dynamic_cast<const TextMesh*>(c.get())) {
                    if (!t->enabled() || t->text.empty() || t->color.a <= 0) continue;
                    item.text = t;
                    const Vec2 p = o.transform().position().xy();
                    // A text's extent is not measured here, so its screenRect is a point without
                    // area.
                    item.worldCorners = {p, p, p, p};
                    item.color = t->color;
                    item.sortingOrder = t->sortingOrder;
                } else {
                    continue;
                }
                for (std::size_t i = 0; i < 4; ++i)
                    item.screenCorners[i] = w->camera.WorldToScreenPoint(item.worldCorners[i]);
                item.screenRect = BoundsOf(item.screenCorners);
                item.rotation = o.transform().rotation();
                const Vec3 s = o.transform().lossyScale();
                item.scale = {s.x, s.y};
                item.pixelsPerUnit = w->pixelsPerUnit;
                item.z = o.transform().position().z;
                // Counted for kept items alone, so no two share a number and the comparison below
                // never leaves two different items tied.
                item.treeOrder = w->treeOrder++;
                w->items.push_back(item);
            }
        },
        false);
    // The tree's order breaks the ties, so an in-place sort is stable enough (std::stable_sort would take a
    // buffer every frame).
    std::sort(items.begin(), items.end(), [](const WorldDrawItem& a, const WorldDrawItem& b) {
        // Items given as (order, z) are drawn (0, 5), (0, 2), (1, 9): the sorting order outranks
        // depth, and within one order the larger z goes first, beneath the nearer ones.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.treeOrder < b.treeOrder;
    });
}

}  // namespace engine
