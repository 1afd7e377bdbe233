#include "engine/Physics2D.h"

#include <box2d/box2d.h>
#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

struct Physics2D::World final : b2ContactListener {
    struct Slot {
        Collider2D* collider = nullptr;  // null: free, or its body is going
        b2Body* body = nullptr;
        Vec2 center;
        float radius = -1;
    };
    // Box2D's begin and end, as they came; folded into pairs after the step.
    struct Event {
        int a, b;  // slots, a < b
        int order;  // arrival, so that sorting keeps a pair's begin and end in sequence
        bool begin;
    };
    struct Pair {
        int a, b;
        bool touching;  // Box2D's view after the last step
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

    b2World world{b2Vec2(0, 0)};
    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    std::vector<Event> events;
    std::vector<Pair> pairs;  // sorted by (a, b)
    std::vector<Pair> merged;  // the next pairs, built while folding
    std::vector<Report> batch;
    bool delivering = false;

    World() {
        world.SetContactListener(this);
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(false);  // bodies are placed, never moved by the solver: no time of impact
        slots.reserve(kReserve);
        freeSlots.reserve(kReserve);
        events.reserve(kReserve);
        pairs.reserve(kReserve);
        merged.reserve(kReserve);
        batch.reserve(kReserve);
    }

    void BeginContact(b2Contact* contact) override { Buffer(contact, true); }
    void EndContact(b2Contact* contact) override { Buffer(contact, false); }

    void Buffer(b2Contact* contact, bool begin) {
        int a = static_cast<int>(contact->GetFixtureA()->GetUserData().pointer);
        int b = static_cast<int>(contact->GetFixtureB()->GetUserData().pointer);
        if (!slots[static_cast<std::size_t>(a)].collider || !slots[static_cast<std::size_t>(b)].collider) return;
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

    // Moves the body to where the scene has the collider; only touches Box2D when something changed.
    void Place(Slot& s) {
        const Collider2D::Circle circle = s.collider->WorldCircle();
        if (circle.radius == s.radius && circle.center == s.center) return;
        if (circle.radius != s.radius) s.body->GetFixtureList()->GetShape()->m_radius = circle.radius;
        s.center = circle.center;
        s.radius = circle.radius;
        s.body->SetTransform(b2Vec2(circle.center.x, circle.center.y), 0);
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
        const Collider2D::Circle circle = collider.WorldCircle();

        // Dynamic, awake and weightless: Box2D makes contacts only where one body is dynamic and awake.
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.allowSleep = false;
        def.awake = true;
        def.fixedRotation = true;
        def.position.Set(circle.center.x, circle.center.y);
        def.userData.pointer = static_cast<std::uintptr_t>(index);
        b2Body* body = world.CreateBody(&def);

        b2CircleShape shape;
        shape.m_radius = circle.radius;
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = true;  // overlaps are reported, nothing is pushed
        fixture.density = 1;
        fixture.userData.pointer = static_cast<std::uintptr_t>(index);
        body->CreateFixture(&fixture);

        Slot& s = slot(index);
        s.collider = &collider;
        s.body = body;
        s.center = circle.center;
        s.radius = circle.radius;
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
        s.collider = nullptr;  // the listener ignores the contacts its body ends now
        world.DestroyBody(s.body);
        s.body = nullptr;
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
    World::Slot& s = world_->slot(collider.slot_);
    world_->Place(s);
    s.body->SetEnabled(true);
}

void Physics2D::Deactivate(Collider2D& collider) {
    // Box2D ends the body's contacts here, so even an off-and-on within one frame counts as switched off.
    if (collider.slot_ >= 0) world_->slot(collider.slot_).body->SetEnabled(false);
}

void Physics2D::StepPhysics(float deltaTime) {
    World& w = *world_;
    if (w.delivering) return;   // a frame stepped from inside a report: its physics waits for the next one
    if (deltaTime <= 0) return;  // the clock stands
    for (World::Slot& s : w.slots) {
        if (!s.collider) continue;
        const bool live = s.collider->takesPart();
        if (live) w.Place(s);
        if (live != s.body->IsEnabled()) s.body->SetEnabled(live);
    }
    // A step of no time: Box2D finds the pairs the placed bodies make and tests their overlaps, and skips
    // the solver, which has nothing to move here and would build an island, with its profiling timers,
    // for every body.
    w.world.Step(0, 1, 1);
    w.Fold();
    w.Deliver();
}

void Physics2D::OnComponentDestroyed(Component& component) {
    auto* collider = dynamic_cast<Collider2D*>(&component);
    if (collider && collider->slot_ >= 0) world_->Release(*collider);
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
