/*
 * Turns a scene's active canvases into a flat list of draw items, back to front, or finds the one
 * graphic that would take a press at a screen point. Both run the same Walker over the engine's
 * roots once layouts are applied: Search descends to a root canvas, then Enter and Visit call each
 * other down its tree, handing transform, clip, alpha and bucket along in a Context. When
 * collecting, items land in one bucket per sorting canvas, and Finish, which has to come after the
 * whole walk, sorts the buckets and tints and numbers the items. When probing, only the best hit
 * so far is kept.
 */
#include "engine/UiDrawList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/Canvas.h"
#include "engine/ChildCulling.h"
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

// Rects that are apart or merely touch give a zero width or height, never a negative one: spans 0
// to 10 and 15 to 20 give x 15, width 0. Callers test for a size above 0.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What an object hands down to its children. Enter works on its own copy, so a mask or group in
// one branch never reaches a sibling. The clip means something only while clipped is true.
struct Context {
    Affine2D toScreen;
    Vec2 size;
    Vec2 pivot;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    // An index rather than a pointer, because the bucket vector may reallocate when a nested
    // canvas adds one.
    std::size_t bucket = 0;
    int sortingOrder = 0;  // of the bucket
    Vec2 scale{1, 1};      // the local scales below the root canvas, multiplied
};

struct Bucket {
    int sortingOrder = 0;
    std::vector<UiDrawItem> items;
};

// What a collection keeps between frames, so that once it has grown a frame allocates nothing.
struct Scratch {
    // Entries past `used` may hold stale items from an earlier collection; NewBucket clears each
    // one as it is taken, which keeps its capacity.
    std::vector<Bucket> buckets;  // the first `used` are this collection's
    std::size_t used = 0;
    std::vector<std::size_t> order;
    struct Tint {
        const Graphic* graphic;
        // Position in the walk. It breaks ties between selectables that share a graphic.
        std::size_t seq;
        const Selectable* selectable;
    };
    std::vector<Tint> tints;
    bool busy = false;
};

Scratch& SharedScratch() {
    static thread_local Scratch scratch;
    return scratch;
}

// Works in one of two modes. A probing walker has a null scratch_, so every step that touches the
// scratch must sit behind a probing_ check, and Finish is for collecting walkers only.
class Walker {
public:
    explicit Walker(Scratch& scratch) : scratch_(&scratch) {
        scratch.used = 0;
        scratch.tints.clear();
    }
    // A probe keeps no items: it only finds the graphic that would come last among those taking a press
    // at the point, so that a press allocates nothing.
    explicit Walker(Vec2 probe) : probing_(true), probe_(probe) {}
    Graphic* topHit() const { return top_; }

    // Outside any canvas: look for root canvases.
    void Search(GameObject& o) {
        if (!o.activeInHierarchy()) return;
        // Selectables above or beside a canvas count too, as their graphic may lie inside one.
        // Those on the canvas object are noted again in Enter; the repeats get a higher seq and so
        // change nothing.
        NoteSelectables(o);
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            // A disabled root canvas hides its whole subtree: canvases nested below it are not
            // picked up as new roots.
            if (!canvas->enabled()) return;
            const RectTransform::Frame f = RectTransform::RootFrame(*canvas);
            Context root;
            root.bucket = NewBucket(canvas->sortingOrder);
            root.sortingOrder = canvas->sortingOrder;
            // The root frame already maps to the screen, so it serves as toScreen directly. The
            // canvas's own local scale stays out of ctx.scale.
            Enter(o, f, f.toParent, root);
            return;
        }
        for (int i = 0; i < o.childCount(); ++i) Search(o.child(i));
    }

    // The items in draw order, each tinted by the selectable whose graphic it is; only the visible ones
    // when asked.
    void Finish(std::vector<UiDrawItem>& out, bool visibleOnly) {
        Scratch& sc = *scratch_;
        // The first selectable the walk met for a graphic tints it. (No std::stable_sort: it takes a buffer.)
        std::sort(sc.tints.begin(), sc.tints.end(), [](const Scratch::Tint& a, const Scratch::Tint& b) {
            // std::less gives a total order even for pointers to unrelated objects, which a plain
            // < does not promise.
            return std::less<const Graphic*>{}(a.graphic, b.graphic) || (a.graphic == b.graphic && a.seq < b.seq);
        });        sc.order.resize(sc.used);
        std::iota(sc.order.begin(), sc.order.end(), std::size_t{0});
        // Sorts indices, so the item vectors stay in place. Equal orders fall back to creation:
        // buckets with orders 0, 5, 0 are drawn as 0, 2, 1.
        std::sort(sc.order.begin(), sc.order.end(), [&sc](std::size_t a, std::size_t b) {
            const int oa = sc.buckets[a].sortingOrder, ob = sc.buckets[b].sortingOrder;
            return oa < ob || (oa == ob && a < b);
        });
        out.clear();
        int order = 0;
        for (std::size_t b : sc.order)
            for (UiDrawItem& item : sc.buckets[b].items) {
                // The walk left the canvas groups' alpha in the colour and whether it shows apart from alpha.
                const float groupAlpha = item.color.a;
                Color color = item.graphic->color;
                // Finds the lowest seq among the graphic's entries, since they are sorted by
                // graphic and then by seq.
                const auto tint = std::lower_bound(
                    sc.tints.begin(), sc.tints.end(), item.graphic,
                    [](const Scratch::Tint& entry, const Graphic* g) { return std::less<const Graphic*>{}(entry.graphic, g); });
                if (tint != sc.tints.end() && tint->graphic == item.graphic) color = Multiply(color, tint->selectable->tint());
                // The three alphas multiply: graphic 0.8, tint 0.5 and groups 0.5 give 0.2.
                color.a *= groupAlpha;
                item.color = color;
                item.visible = item.visible && color.a > 0;
                // Hidden items use up a number as well, so an item has the same order whether or
                // not hidden ones are left out. With the middle one of three hidden, the list
                // holds 0 and 2.
                const int at = order++;
                if (visibleOnly && !item.visible) continue;
                item.order = at;
                out.push_back(item);
            }
    }

private:
    std::size_t NewBucket(int order) {
        // A probe needs only the number, handed out in the same sequence as when collecting, so
        // ties between canvases resolve alike.
        if (probing_) return bucketCount_++;
        Scratch& sc = *scratch_;
        if (sc.used == sc.buckets.size()) sc.buckets.emplace_back();
        Bucket& b = sc.buckets[sc.used];
        b.sortingOrder = order;
        b.items.clear();
        return sc.used++;
    }

    void NoteSelectables(GameObject& o) {
        if (probing_) return;
        for (const auto& c : o.components())
            if (const auto* s = dynamic_cast<const Selectable*>(c.get()))
                if (const Graphic* g = s->graphic()) scratch_->tints.push_back({g, scratch_->tints.size(), s});
    }

    void Visit(GameObject& o, const Context& parent) {
        if (!o.activeInHierarchy()) return;
        const RectTransform::Frame f = RectTransform::ChildFrame(o, parent.size, parent.pivot);
        Context ctx = parent;
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->enabled()) return;
            // Without overrideSorting a nested canvas stays in its parent's bucket and draws in
            // walk order. With it, only the sorting changes: clip, alpha and blocking are still
            // inherited.
            if (canvas->overrideSorting) {
                ctx.bucket = NewBucket(canvas->sortingOrder);
                ctx.sortingOrder = canvas->sortingOrder;
            }
        }
        const Vec3& own = o.transform().localScale;
        ctx.scale = {ctx.scale.x * own.x, ctx.scale.y * own.y};
        Enter(o, f, parent.toScreen * f.toParent, ctx);
    }

    // Groups and the mask are worked into ctx before the graphics and children are handled, so
    // they affect the object's own graphics as well as everything below it.
    void Enter(GameObject& o, const RectTransform::Frame& f, const Affine2D& toScreen, Context ctx) {
        ctx.toScreen = toScreen;
        ctx.size = f.size;
        ctx.pivot = f.pivot;
        // The pivot is the local origin: a 100 by 40 rect with pivot 0.5, 0.5 starts at -50, -20.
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
        // With a parent alpha of 0.5 and a group of 0.8 the result is 0.4, or 0.8 if the group
        // ignores its parents. Without an enabled group the defaults leave the inherited values
        // unchanged.
        ctx.alpha = ignoreParents ? groupAlpha : ctx.alpha * groupAlpha;
        ctx.blocks = ignoreParents ? groupBlocks : ctx.blocks && groupBlocks;
        NoteSelectables(o);

        if (const auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            const Rect padded{local.x + mask->paddingMin.x, local.y + mask->paddingMin.y,
                              local.width - mask->paddingMin.x - mask->paddingMax.x,
                              local.height - mask->paddingMin.y - mask->paddingMax.y};
            // The clip is an axis-aligned screen rect, so a rotated mask clips to its bounding
            // box. Nested masks can only narrow it.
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
            item.color.a = ctx.alpha;  // the colour and its tint come in Finish, once every selectable is known
            item.pixelScale = (toScreen.ScaleX() + toScreen.ScaleY()) / 2;
            item.ownScale = ctx.scale;
            item.clipped = ctx.clipped;
            item.clipRect = ctx.clip;
            item.sortingOrder = scratch_->buckets[ctx.bucket].sortingOrder;
            // Tested against the mask clip alone; without a mask an item counts as on screen
            // wherever it lies.
            bool onScreen = true;
            if (ctx.clipped) {
                const Rect shown = Intersect(ctx.clip, item.screenRect);
                onScreen = shown.width > 0 && shown.height > 0;
            }
            item.visible = local.width > 0 && local.height > 0 && onScreen;
            // Alpha does not matter here: an invisible graphic still catches presses (a faded-out button's
            // face, a transparent blocker).
            item.raycastable = g->raycastTarget && ctx.blocks && onScreen;
            scratch_->buckets[ctx.bucket].items.push_back(item);
        }

        // An inclusive range, so an object without children gets 0 to -1 and the loop does not
        // run.
        int first = 0, last = o.childCount() - 1;
        if (ctx.clipped) ChildRange(o, toScreen, ctx.clip, first, last);
        for (int i = first; i <= last; ++i) Visit(o.child(i), ctx);
    }

    // Narrows [first, last] to the children a culling layout says may show inside the clip.
    static void ChildRange(GameObject& o, const Affine2D& toScreen, const Rect& clip, int& first, int& last) {
        for (const auto& c : o.components()) {
            const auto* culling = dynamic_cast<const ChildCulling*>(c.get());
            if (!culling || !c->enabled()) continue;
            // A transform without an inverse, such as one with zero scale, leaves the full range
            // in place.
            const auto inverse = toScreen.Inverse();
            if (!inverse) return;
            const Rect local = BoundsOf({inverse->Apply({clip.x, clip.y}), inverse->Apply({clip.x, clip.yMax()}),
                                         inverse->Apply({clip.xMax(), clip.yMax()}), inverse->Apply({clip.xMax(), clip.y})});
            int from = 0, to = 0;
            if (!culling->ChildrenInside(local, from, to)) return;
            // Narrows the range and never widens it: 0 to 9 with an answer of 2 to 5 becomes 2 to
            // 5.
            first = std::max(first, from);
            last = std::min(last, to);
            return;
        }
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
        // The point is taken into local space, so a rotated graphic is tested against its real
        // rect and not its screen bounds.
        const auto inverse = toScreen.Inverse();
        if (!inverse || !local.Contains(inverse->Apply(probe_))) return;
        // Walk order alone is not enough: a graphic visited after a nested sorting canvas still
        // loses to a hit in it if its own bucket has a lower order, or the same order and an
        // earlier creation.
        const bool later = !top_ || ctx.sortingOrder > topOrder_ ||
                           (ctx.sortingOrder == topOrder_ && (ctx.bucket > topBucket_ || (ctx.bucket == topBucket_ && seq > topSeq_)));
        if (!later) return;
        top_ = &g;
        topOrder_ = ctx.sortingOrder;
        topBucket_ = ctx.bucket;
        topSeq_ = seq;
    }

    Scratch* scratch_ = nullptr;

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

namespace {
// One collection at a time uses the shared scratch; a collection from inside another (a graphic's code
// asking while it is drawn) gets a scratch of its own.
void CollectInto(Engine& engine, std::vector<UiDrawItem>& out, bool visibleOnly) {
    // Must come before the walk, which reads the frames that layouts may change.
    UiSystem::Of(engine).ApplyLayouts();
    Scratch& shared = SharedScratch();
    Scratch own;
    Scratch& scratch = shared.busy ? own : shared;
    scratch.busy = true;
    Walker walker(scratch);
    for (int i = 0; i < engine.rootCount(); ++i) walker.Search(engine.root(i));
    walker.Finish(out, visibleOnly);
    scratch.busy = false;
}
}  // namespace

std::vector<UiDrawItem> UiDrawList::CollectAll(Engine& engine) {
    std::vector<UiDrawItem> all;
    CollectInto(engine, all, false);
    return all;
}

// Null when nothing takes the press. Alpha plays no part, so a fully transparent graphic can be
// the answer.
Graphic* UiDrawList::TopRaycastTarget(Engine& engine, Vec2 screenPoint) {
    UiSystem::Of(engine).ApplyLayouts();
    Walker walker(screenPoint);
    for (int i = 0; i < engine.rootCount(); ++i) walker.Search(engine.root(i));
    return walker.topHit();
}

std::vector<UiDrawItem> UiDrawList::Collect(Engine& engine) {
    std::vector<UiDrawItem> shown;
    CollectInto(engine, shown, true);
    return shown;
}

// Replaces the contents of out. Passing the same vector each frame reuses its capacity.
void UiDrawList::Collect(Engine& engine, std::vector<UiDrawItem>& out) { CollectInto(engine, out, true); }

}  // namespace engine
