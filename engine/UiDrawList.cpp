#include "engine/UiDrawList.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/RectMask2D.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/UiSystem.h"

namespace engine {
namespace {

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Context {
    Affine2D toScreen;
    Vec2 size;
    Vec2 pivot;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    std::size_t bucket = 0;
    int sortingOrder = 0;  // of the bucket
};

struct Bucket {
    int sortingOrder;
    std::vector<UiDrawItem> items;
};

class Walker {
public:
    explicit Walker(Engine& engine) {
        for (Selectable* s : engine.FindObjectsOfType<Selectable>())
            if (Graphic* g = s->graphic()) tints_.emplace(g, s);
    }
    // A probe keeps no items: it only finds the graphic that would come last among those taking a press
    // at the point, so that a press allocates nothing.
    explicit Walker(Vec2 probe) : probing_(true), probe_(probe) {}
    Graphic* topHit() const { return top_; }

    // Outside any canvas: look for root canvases.
    void Search(GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->enabled()) return;
            const RectTransform::Frame f = RectTransform::RootFrame(*canvas);
            Context root;
            root.bucket = NewBucket(canvas->sortingOrder);
            root.sortingOrder = canvas->sortingOrder;
            Enter(o, f, f.toParent, root);
            return;
        }
        for (int i = 0; i < o.childCount(); ++i) Search(o.child(i));
    }

    std::vector<UiDrawItem> Finish() {
        std::stable_sort(buckets_.begin(), buckets_.end(),
                         [](const Bucket& a, const Bucket& b) { return a.sortingOrder < b.sortingOrder; });
        std::vector<UiDrawItem> all;
        for (Bucket& b : buckets_)
            for (UiDrawItem& item : b.items) {
                item.order = static_cast<int>(all.size());
                all.push_back(item);
            }
        return all;
    }

private:
    std::size_t NewBucket(int order) {
        if (probing_) return bucketCount_++;
        buckets_.push_back({order, {}});
        return buckets_.size() - 1;
    }

    void Visit(GameObject& o, const Context& parent) {
        if (!o.activeInHierarchy()) return;
        const RectTransform::Frame f = RectTransform::ChildFrame(o, parent.size, parent.pivot);
        Context ctx = parent;
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->enabled()) return;
            if (canvas->overrideSorting) {
                ctx.bucket = NewBucket(canvas->sortingOrder);
                ctx.sortingOrder = canvas->sortingOrder;
            }
        }
        Enter(o, f, parent.toScreen * f.toParent, ctx);
    }

    void Enter(GameObject& o, const RectTransform::Frame& f, const Affine2D& toScreen, Context ctx) {
        ctx.toScreen = toScreen;
        ctx.size = f.size;
        ctx.pivot = f.pivot;
        const Rect local{-f.size.x * f.pivot.x, -f.size.y * f.pivot.y, f.size.x, f.size.y};
        const std::array<Vec2, 4> corners{toScreen.Apply({local.x, local.y}), toScreen.Apply({local.x, local.yMax()}),
                                          toScreen.Apply({local.xMax(), local.yMax()}),
                                          toScreen.Apply({local.xMax(), local.y})};

        float groupAlpha = 1;
        bool groupBlocks = true, ignoreParents = false;
        for (const auto& c : o.components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            groupAlpha *= Mathf::Clamp01(g->alpha);
            groupBlocks = groupBlocks && g->blocksRaycasts;
            ignoreParents = ignoreParents || g->ignoreParentGroups;
        }
        ctx.alpha = ignoreParents ? groupAlpha : ctx.alpha * groupAlpha;
        ctx.blocks = ignoreParents ? groupBlocks : ctx.blocks && groupBlocks;

        if (const auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            const Rect padded{local.x + mask->paddingMin.x, local.y + mask->paddingMin.y,
                              local.width - mask->paddingMin.x - mask->paddingMax.x,
                              local.height - mask->paddingMin.y - mask->paddingMax.y};
            const Rect r = BoundsOf({toScreen.Apply({padded.x, padded.y}), toScreen.Apply({padded.x, padded.yMax()}),
                                     toScreen.Apply({padded.xMax(), padded.yMax()}),
                                     toScreen.Apply({padded.xMax(), padded.y})});
            ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
            ctx.clipped = true;
        }

        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            if (probing_) {
                Probe(*g, toScreen, local, corners, ctx);
                continue;
            }
            UiDrawItem item;
            item.graphic = g;
            item.image = dynamic_cast<const Image*>(g);
            item.text = dynamic_cast<const Text*>(g);
            item.localToScreen = toScreen;
            item.localRect = local;
            item.drawRect = item.image ? item.image->DrawRectIn(local, f.pivot) : local;
            item.corners = corners;
            item.screenRect = BoundsOf(corners);
            Color color = g->color;
            if (auto it = tints_.find(g); it != tints_.end()) color = Multiply(color, it->second->tint());
            color.a *= ctx.alpha;
            item.color = color;
            item.pixelScale = (toScreen.ScaleX() + toScreen.ScaleY()) / 2;
            item.clipped = ctx.clipped;
            item.clipRect = ctx.clip;
            item.sortingOrder = buckets_[ctx.bucket].sortingOrder;
            bool onScreen = true;
            if (ctx.clipped) {
                const Rect shown = Intersect(ctx.clip, item.screenRect);
                onScreen = shown.width > 0 && shown.height > 0;
            }
            item.visible = color.a > 0 && local.width > 0 && local.height > 0 && onScreen;
            // Alpha does not matter here: an invisible graphic still catches presses (a faded-out button's
            // face, a transparent blocker).
            item.raycastable = g->raycastTarget && ctx.blocks && onScreen;
            buckets_[ctx.bucket].items.push_back(item);
        }

        for (int i = 0; i < o.childCount(); ++i) Visit(o.child(i), ctx);
    }

    // The same tests as RaycastAll makes of a collected item. The last one hit in the list's order wins:
    // by the bucket's sorting order, then the bucket's creation (the sort is stable), then the walk.
    void Probe(Graphic& g, const Affine2D& toScreen, const Rect& local, const std::array<Vec2, 4>& corners,
               const Context& ctx) {
        const std::size_t seq = seq_++;
        bool onScreen = true;
        if (ctx.clipped) {
            const Rect shown = Intersect(ctx.clip, BoundsOf(corners));
            onScreen = shown.width > 0 && shown.height > 0;
        }
        if (!(g.raycastTarget && ctx.blocks && onScreen)) return;
        if (ctx.clipped && !ctx.clip.Contains(probe_)) return;
        const auto inverse = toScreen.Inverse();
        if (!inverse || !local.Contains(inverse->Apply(probe_))) return;
        const bool later = !top_ || ctx.sortingOrder > topOrder_ ||
                           (ctx.sortingOrder == topOrder_ && (ctx.bucket > topBucket_ || (ctx.bucket == topBucket_ && seq > topSeq_)));
        if (!later) return;
        top_ = &g;
        topOrder_ = ctx.sortingOrder;
        topBucket_ = ctx.bucket;
        topSeq_ = seq;
    }

    std::vector<Bucket> buckets_;
    std::unordered_map<const Graphic*, const Selectable*> tints_;

    bool probing_ = false;
    Vec2 probe_;
    std::size_t bucketCount_ = 0;
    std::size_t seq_ = 0;
    Graphic* top_ = nullptr;
    int topOrder_ = 0;
    std::size_t topBucket_ = 0;
    std::size_t topSeq_ = 0;
};

}  // namespace

std::vector<UiDrawItem> UiDrawList::CollectAll(Engine& engine) {
    UiSystem::Of(engine).ApplyLayouts();
    Walker walker(engine);
    for (int i = 0; i < engine.rootCount(); ++i) walker.Search(engine.root(i));
    return walker.Finish();
}

Graphic* UiDrawList::TopRaycastTarget(Engine& engine, Vec2 screenPoint) {
    UiSystem::Of(engine).ApplyLayouts();
    Walker walker(screenPoint);
    for (int i = 0; i < engine.rootCount(); ++i) walker.Search(engine.root(i));
    return walker.topHit();
}

std::vector<UiDrawItem> UiDrawList::Collect(Engine& engine) {
    std::vector<UiDrawItem> all = CollectAll(engine);
    std::vector<UiDrawItem> shown;
    shown.reserve(all.size());
    for (const UiDrawItem& item : all)
        if (item.visible) shown.push_back(item);
    return shown;
}

}  // namespace engine
