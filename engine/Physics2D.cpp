#include "engine/Physics2D.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

enum class ReportKind : std::uint8_t { TriggerExit, CollisionExit, TriggerEnter, CollisionEnter };

bool IsEnter(ReportKind kind) { return kind == ReportKind::TriggerEnter || kind == ReportKind::CollisionEnter; }

const char* KindName(ReportKind kind) {
    switch (kind) {
        case ReportKind::TriggerExit: return "OnTriggerExit2D";
        case ReportKind::CollisionExit: return "OnCollisionExit2D";
        case ReportKind::TriggerEnter: return "OnTriggerEnter2D";
        case ReportKind::CollisionEnter: return "OnCollisionEnter2D";
    }
    return "?";
}

std::string Demangled(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

// One notification of one component. Small enough that the std::functions Engine::Guard takes are built
// without allocating: they capture only a reference to it.
struct Call {
    Component* target;
    Collider2D* other;
    ReportKind kind;
    const char* type;  // the target's mangled type name, taken before the call: it may not outlive it

    void Run() const {
        switch (kind) {
            case ReportKind::TriggerExit: target->OnTriggerExit2D(*other); break;
            case ReportKind::CollisionExit: target->OnCollisionExit2D(*other); break;
            case ReportKind::TriggerEnter: target->OnTriggerEnter2D(*other); break;
            case ReportKind::CollisionEnter: target->OnCollisionEnter2D(*other); break;
        }
    }
};

constexpr std::size_t kReserve = 256;

}  // namespace

// Every collider is a circle, so the pairs come from a sweep along x over the circles' extents, kept sorted from
// one step to the next: objects move little between frames, so the order is nearly right and an insertion
// sort puts it right in about one pass. A step costs the colliders plus the pairs whose extents meet, and a
// collider that did not move costs only its place in the sweep.
struct Physics2D::World {
    struct Slot {
        Collider2D* collider = nullptr;  // null: free, or its collider is going
        bool enabled = false;            // takes part in the sweep
        bool swept = false;              // has its place in `order`
        Vec2 center;
        float radius = -1;
        float low = 0;  // center.x - radius, the sweep's key
    };
    // Begins and ends of touching, as they came; folded into pairs after the step.
    struct Event {
        int a, b;  // slots, a < b
        int order;  // arrival, so that sorting keeps a pair's begin and end in sequence
        bool begin;
    };
    struct Pair {
        int a, b;
        bool touching;  // the overlap test's view after the last step
        bool ended;     // stopped touching at least once since the last fold
        bool reported;  // entry delivered, exit not yet
        bool trigger;   // the kind of the entry, so the exit matches it
    };
    struct Report {
        Collider2D* a;  // null once either collider is destroyed
        Collider2D* b;
        int slotA, slotB;
        ReportKind kind;
    };
    struct Touch {
        int a, b;  // a < b
    };

    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    std::vector<int> order;         // enabled slots by `low`
    std::vector<Touch> touching;    // sorted by (a, b): the pairs that overlapped at the last step
    std::vector<Touch> found;       // this step's, built by the sweep
    std::vector<Event> events;
    std::vector<Pair> pairs;  // sorted by (a, b)
    std::vector<Pair> merged;  // the next pairs, built while folding
    std::vector<Report> batch;
    bool delivering = false;

    World() {
        slots.reserve(kReserve);
        freeSlots.reserve(kReserve);
        order.reserve(kReserve);
        touching.reserve(kReserve);
        found.reserve(kReserve);
        events.reserve(kReserve);
        pairs.reserve(kReserve);
        merged.reserve(kReserve);
        batch.reserve(kReserve);
    }

    void Buffer(int a, int b, bool begin) {
        if (!slot(a).collider || !slot(b).collider) return;
        if (a > b) std::swap(a, b);
        events.push_back({a, b, static_cast<int>(events.size()), begin});
    }

    Slot& slot(int index) { return slots[static_cast<std::size_t>(index)]; }

    static bool Before(int a1, int b1, int a2, int b2) { return a1 < a2 || (a1 == a2 && b1 < b2); }

    Pair* FindPair(int a, int b) {
        auto below = [](const Pair& p, std::pair<int, int> k) { return Before(p.a, p.b, k.first, k.second); };
        auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{a, b}, below);
        return it != pairs.end() && it->a == a && it->b == b ? &*it : nullptr;
    }

    // Takes the circle where the scene has the collider now.
    void Place(Slot& s) {
        const Collider2D::Circle circle = s.collider->WorldCircle();
        s.center = circle.center;
        s.radius = circle.radius;
        s.low = circle.center.x - circle.radius;
    }

    // Whether two circles overlap, in single precision and with the tolerance of a distance test: centres
    // closer than the sum of the radii, or farther by less than ten float epsilons (circles that only touch).
    static bool Overlap(const Slot& x, const Slot& y) {
        const float dy = x.center.y - y.center.y;
        // Circles whose centres lie farther apart along y than the reach, with room to spare for rounding, are
        // apart whatever the distance test would say; pairs met by the sweep along x are mostly such.
        if (std::fabs(dy) > (x.radius + y.radius) * 1.001f + 1e-4f) return false;
        const float dx = x.center.x - y.center.x;
        const float distance = std::sqrt(dx * dx + dy * dy);
        const float reach = x.radius + y.radius;
        constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
        if (distance > reach && distance > kEpsilon) return distance - reach < 10.0f * kEpsilon;
        return true;
    }

    // Switches a collider's part in the sweep; switching it off ends its touching pairs at once, so even an
    // off-and-on within one frame counts as switched off.
    void SetEnabled(int index, bool enabled) {
        Slot& s = slot(index);
        if (s.enabled == enabled) return;
        s.enabled = enabled;
        if (enabled) return;
        EndTouching(index, true);
    }

    // Drops the slot's touching pairs, buffering their ends when asked.
    void EndTouching(int index, bool report) {
        std::size_t kept = 0;
        for (const Touch& t : touching) {
            if (t.a == index || t.b == index) {
                if (report) Buffer(t.a, t.b, false);
                continue;
            }
            touching[kept++] = t;
        }
        touching.resize(kept);
    }

    // Finds this step's overlapping pairs and buffers a begin or an end for each pair that changed.
    void Sweep() {
        std::size_t kept = 0;
        for (int index : order) {
            Slot& s = slot(index);
            if (s.collider && s.enabled) {
                order[kept++] = index;
            } else {
                s.swept = false;
            }
        }
        order.resize(kept);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Slot& s = slots[i];
            if (s.collider && s.enabled && !s.swept) {
                s.swept = true;
                order.push_back(static_cast<int>(i));
            }
        }
        for (std::size_t i = 1; i < order.size(); ++i) {
            const int moving = order[i];
            const float key = slot(moving).low;
            std::size_t j = i;
            for (; j > 0 && slot(order[j - 1]).low > key; --j) order[j] = order[j - 1];
            order[j] = moving;
        }

        found.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Slot& x = slot(order[i]);
            const float high = x.center.x + x.radius;
            for (std::size_t j = i + 1; j < order.size() && slot(order[j]).low <= high; ++j) {
                if (!Overlap(x, slot(order[j]))) continue;
                const int a = std::min(order[i], order[j]), b = std::max(order[i], order[j]);
                found.push_back({a, b});
            }
        }
        // By (a, b) as one number: both are slot indices, never negative.
        const auto key = [](const Touch& t) {
            return static_cast<std::uint64_t>(t.a) << 32 | static_cast<std::uint32_t>(t.b);
        };
        std::sort(found.begin(), found.end(), [&key](const Touch& x, const Touch& y) { return key(x) < key(y); });

        // Both lists are sorted: one merge tells the pairs that began and the ones that ended.
        std::size_t i = 0, j = 0;
        while (i < touching.size() || j < found.size()) {
            if (j == found.size() || (i < touching.size() && Before(touching[i].a, touching[i].b, found[j].a, found[j].b))) {
                Buffer(touching[i].a, touching[i].b, false);
                ++i;
            } else if (i == touching.size() || Before(found[j].a, found[j].b, touching[i].a, touching[i].b)) {
                Buffer(found[j].a, found[j].b, true);
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        touching.swap(found);
    }

    int CreateBody(Collider2D& collider) {
        int index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<int>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slot(index);
        const bool swept = s.swept;  // a reused slot may still have its place in the sweep
        s = Slot{};
        s.swept = swept;
        s.collider = &collider;
        s.enabled = true;
        Place(s);
        collider.slot_ = index;
        return index;
    }

    void Fold() {
        // Merge the sorted events into the sorted pairs: linear, however many pairs a crowd makes.
        std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
            return Before(x.a, x.b, y.a, y.b) || (x.a == y.a && x.b == y.b && x.order < y.order);
        });
        merged.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < events.size()) {
            const bool takePair =
                j == events.size() || (i < pairs.size() && !Before(events[j].a, events[j].b, pairs[i].a, pairs[i].b));
            Pair p = takePair ? pairs[i++] : Pair{events[j].a, events[j].b, false, false, false, false};
            for (; j < events.size() && events[j].a == p.a && events[j].b == p.b; ++j) {
                p.touching = events[j].begin;
                if (!events[j].begin) p.ended = true;
            }
            merged.push_back(p);
        }
        pairs.swap(merged);
        events.clear();

        batch.clear();
        for (Pair& p : pairs) {
            if (p.reported && (p.ended || !p.touching)) {
                batch.push_back({slot(p.a).collider, slot(p.b).collider, p.a, p.b,
                                 p.trigger ? ReportKind::TriggerExit : ReportKind::CollisionExit});
                p.reported = false;
            }
            p.ended = false;
        }
        for (Pair& p : pairs) {
            if (!p.touching || p.reported) continue;
            Collider2D* a = slot(p.a).collider;
            Collider2D* b = slot(p.b).collider;
            p.trigger = a->isTrigger || b->isTrigger;
            p.reported = true;
            batch.push_back({a, b, p.a, p.b, p.trigger ? ReportKind::TriggerEnter : ReportKind::CollisionEnter});
        }
        auto over = [](const Pair& p) { return !p.touching && !p.reported; };
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), over), pairs.end());
    }

    void Unreport(const Report& r) {
        if (Pair* p = FindPair(r.slotA, r.slotB)) p->reported = false;
    }

    bool Intact(std::size_t index) const { return batch[index].a && batch[index].b; }

    // Every component of one side's object, in order; stops as soon as the pair or that object goes.
    void DeliverSide(std::size_t index, bool sideA) {
        Collider2D* self = sideA ? batch[index].a : batch[index].b;
        Collider2D* other = sideA ? batch[index].b : batch[index].a;
        GameObject& object = self->gameObject();
        // Components added by a report wait for the next overlap.
        const std::size_t count = object.components().size();
        for (std::size_t k = 0; k < count; ++k) {
            if (!Intact(index) || object.isDestroyed() || k >= object.components().size()) return;
            Component* target = object.components()[k].get();
            const Call call{target, other, batch[index].kind, typeid(*target).name()};
            Engine::Guard([&call] { return Demangled(call.type) + "." + KindName(call.kind); },
                          [&call] { call.Run(); });
        }
    }

    void Deliver() {
        delivering = true;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!Intact(i)) continue;
            const Report r = batch[i];
            const bool gone = r.a->gameObject().isDestroyed() || r.b->gameObject().isDestroyed();
            if (gone || (IsEnter(r.kind) && (!r.a->takesPart() || !r.b->takesPart()))) {
                if (IsEnter(r.kind)) Unreport(r);
                continue;
            }
            DeliverSide(i, true);
            if (!Intact(i) || batch[i].b->gameObject().isDestroyed()) continue;
            DeliverSide(i, false);
        }
        batch.clear();
        delivering = false;
    }

    void Release(Collider2D& collider) {
        const int index = collider.slot_;
        Slot& s = slot(index);
        s.collider = nullptr;  // its pairs end without reports: there is no collider left to name
        s.enabled = false;
        EndTouching(index, false);
        s.radius = -1;
        freeSlots.push_back(index);
        collider.slot_ = -1;

        auto involves = [index](int a, int b) { return a == index || b == index; };
        events.erase(std::remove_if(events.begin(), events.end(), [&](const Event& e) { return involves(e.a, e.b); }),
                     events.end());
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return involves(p.a, p.b); }),
                    pairs.end());
        for (Report& r : batch)
            if (r.a == &collider || r.b == &collider) r.a = r.b = nullptr;
    }
};

Physics2D::Physics2D(Engine& /*engine*/) : world_(std::make_unique<World>()) {}

Physics2D::~Physics2D() {
    for (World::Slot& s : world_->slots)
        if (s.collider) s.collider->slot_ = -1;
}

Physics2D& Physics2D::Of(Engine& engine) { return engine.System<Physics2D>(); }

void Physics2D::Activate(Collider2D& collider) {
    if (collider.slot_ < 0) {
        world_->CreateBody(collider);
        return;
    }
    world_->Place(world_->slot(collider.slot_));
    world_->SetEnabled(collider.slot_, true);
}

void Physics2D::Deactivate(Collider2D& collider) {
    if (collider.slot_ >= 0) world_->SetEnabled(collider.slot_, false);
}

void Physics2D::StepPhysics(float deltaTime) {
    World& w = *world_;
    if (w.delivering) return;   // a frame stepped from inside a report: its physics waits for the next one
    if (deltaTime <= 0) return;  // the clock stands
    for (std::size_t i = 0; i < w.slots.size(); ++i) {
        World::Slot& s = w.slots[i];
        if (!s.collider) continue;
        const bool live = s.collider->takesPart();
        if (live) w.Place(s);
        w.SetEnabled(static_cast<int>(i), live);
    }
    w.Sweep();
    w.Fold();
    w.Deliver();
}

void Physics2D::OnComponentDestroyed(Component& component) {
    // Only a collider that holds a body has anything to release. It is found among the bodies by its address:
    // a scene's teardown passes every one of its components through here, and asking each for its type (a
    // dynamic_cast) cost more than looking through the few bodies.
    for (World::Slot& s : world_->slots)
        if (s.collider && static_cast<Component*>(s.collider) == &component) {
            world_->Release(*s.collider);
            return;
        }
}

namespace {
bool Overlaps(const Collider2D& collider, Vec2 point, float radius) {
    if (!collider.takesPart()) return false;
    const Collider2D::Circle c = collider.WorldCircle();
    const Vec2 d = c.center - point;
    const float reach = c.radius + radius;
    return Vec2::Dot(d, d) <= reach * reach;
}
}  // namespace

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius) const {
    for (const World::Slot& s : world_->slots)
        if (s.collider && Overlaps(*s.collider, point, radius)) return s.collider;
    return nullptr;
}

int Physics2D::OverlapCircleAll(Vec2 point, float radius, std::vector<Collider2D*>& results) const {
    int found = 0;
    for (const World::Slot& s : world_->slots) {
        if (!s.collider || !Overlaps(*s.collider, point, radius)) continue;
        results.push_back(s.collider);
        ++found;
    }
    return found;
}

int Physics2D::bodyCount() const {
    return static_cast<int>(std::count_if(world_->slots.begin(), world_->slots.end(),
                                          [](const World::Slot& s) { return s.collider != nullptr; }));
}

int Physics2D::reportedPairCount() const {
    return static_cast<int>(std::count_if(world_->pairs.begin(), world_->pairs.end(),
                                          [](const World::Pair& p) { return p.reported; }));
}

}  // namespace engine
