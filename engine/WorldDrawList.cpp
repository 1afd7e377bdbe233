/*
 * Turns the scene into a flat, sorted list that a backend can paint from front to back of the
 * vector. It walks the objects, makes one item per visible sprite or text component, projects its
 * corners through the camera, and then sorts. The walk numbers the accepted items so that the sort
 * can fall back on tree order. The items point at the live components, so the list is only usable
 * while those components exist.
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
    struct Entry {
        WorldDrawItem item;
        // The position in the walk breaks ties, because std::sort does not keep equal elements in
        // their order.
        int treeOrder;
    };
    std::vector<Entry> entries;
    // The inverse of the camera's scale: 0.01 units per pixel gives 100 pixels per unit.
    const float pixelsPerUnit = 1 / camera.unitsPerPixel();
    int treeOrder = 0;
    engine.ForEachObject(
        [&](GameObject& o) {
            for (const auto& c : o.components()) {
                WorldDrawItem item;
                if (const auto* r = dynamic_cast<const SpriteRenderer*>(c.get())) {
                    // Skipping moves on to the next component, so a hidden sprite does not hide a
                    // text on the same object.
                    if (!r->enabled() || !r->sprite || r->color.a <= 0) continue;
                    item.sprite = r;
                    item.worldCorners = r->worldCorners();
                    item.color = r->color;
                    item.sortingOrder = r->sortingOrder;
                } else if (const auto* t = dynamic_cast<const TextMesh*>(c.get())) {
                    if (!t->enabled() || t->text.empty() || t->color.a <= 0) continue;
                    item.text = t;
                    const Vec2 p = o.transform().position().xy();
                    // A text's extent is not measured here, so its screen rectangle is built from
                    // a single repeated point and says nothing about its size.
                    item.worldCorners = {p, p, p, p};
                    item.color = t->color;
                    item.sortingOrder = t->sortingOrder;
                } else {
                    continue;
                }
                // Each corner is projected separately, so the shape of a rotated sprite survives;
                // screenRect is only the box around it.
                for (std::size_t i = 0; i < 4; ++i)
                    item.screenCorners[i] = camera.WorldToScreenPoint(item.worldCorners[i]);
                item.screenRect = BoundsOf(item.screenCorners);
                item.rotation = o.transform().rotation();
                const Vec3 s = o.transform().lossyScale();
                item.scale = {s.x, s.y};
                item.pixelsPerUnit = pixelsPerUnit;
                item.z = o.transform().position().z;
                entries.push_back({item, treeOrder++});
            }
        },
        false);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.item.sortingOrder != b.item.sortingOrder) return a.item.sortingOrder < b.item.sortingOrder;
        // With equal sortingOrder, z 5 comes before z 1, so the item with the smaller z is painted
        // over the other.
        if (a.item.z != b.item.z) return a.item.z > b.item.z;
        return a.treeOrder < b.treeOrder;
    });
    std::vector<WorldDrawItem> items;
    items.reserve(entries.size());
    for (const Entry& e : entries) items.push_back(e.item);
    return items;
}

}  // namespace engine
