#pragma once

#include <string>
#include <utility>

#include "engine/CircleCollider2D.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

// The scene that the frame benchmark times and the allocation test watches, so both speak of the same frame:
// 200 objects whose per-frame step turns them; 50 colliders (a turning disc with arrows standing in it and
// drifting into each other, arrows flying up through it, pairs of posts resting on each other); 20 looping
// tweens; a few repeating invocations and routines.
class BenchScene {
public:
    static constexpr int kObjects = 200;
    static constexpr int kColliders = 50;
    static constexpr int kTweens = 20;
    static constexpr int kTickers = 5;

    struct Counts {
        long updates = 0;
        long enters = 0;  // heard by the counter on each collider's object (half of them disabled)
        long exits = 0;
        long invocations = 0;
        long routineSteps = 0;
    };

    // Builds the scene in the engine; the scene's components count into this object, so it outlives them.
    explicit BenchScene(engine::Engine& engine) {
        using engine::Vec3;
        int made = 0;
        auto object = [&](std::string name, float spin, engine::GameObject* parent = nullptr) -> engine::GameObject& {
            engine::GameObject& o = engine.CreateObject(std::move(name), parent);
            o.AddComponent<Spinner>(counts_, spin);
            ++made;
            return o;
        };
        int colliders = 0;
        auto collide = [&](engine::GameObject& o, float radius, engine::Vec2 offset, bool trigger) {
            auto& c = o.AddComponent<engine::CircleCollider2D>(radius);
            c.offset = offset;
            c.isTrigger = trigger;
            o.AddComponent<ReportCounter>(counts_).SetEnabled(colliders % 2 == 0);
            ++colliders;
        };

        engine::GameObject& disc = object("DotCircle", 90);
        disc.transform().localPosition = {0, 2};
        collide(disc, 1.0f, {}, true);
        constexpr int kStanding = 19;
        for (int i = 0; i < kStanding; ++i) {
            // Different speeds about the disc's centre: neighbours drift into each other and apart.
            const float spin = static_cast<float>(10 + 7 * (i % 5)) * (i % 2 ? 1.f : -1.f);
            engine::GameObject& a = object("Arrow-OnDot", spin, &disc);
            a.transform().localRotation = 360.0f / kStanding * static_cast<float>(i);
            collide(a, 0.2f, {0, -1.3f}, false);
        }
        constexpr int kFlying = 10;
        for (int i = 0; i < kFlying; ++i) {
            engine::GameObject& a = object("Arrow", 0);
            a.transform().localPosition = {-0.9f + 0.2f * static_cast<float>(i), -3.0f + 0.3f * static_cast<float>(i)};
            a.AddComponent<Flyer>(6.0f, -3.0f, 4.5f);
            collide(a, 0.15f, {}, false);
        }
        constexpr int kPostPairs = 10;
        for (int i = 0; i < kPostPairs; ++i)
            for (float y : {-5.0f, -5.3f}) {
                engine::GameObject& post = object("Post", 45);
                post.transform().localPosition = {-4.5f + static_cast<float>(i), y};
                collide(post, 0.2f, {}, i % 3 == 0);
            }
        for (int i = 0; i < kTweens; ++i) {
            engine::GameObject& o = object("Tweened", 30);
            engine::Transform& t = o.transform();
            t.localPosition = {-3.0f + 0.3f * static_cast<float>(i), -7};
            const engine::Tween tween = i % 2 == 0 ? engine::DOLocalMoveY(t, -6, 0.5f + 0.05f * static_cast<float>(i))
                                                   : engine::DOScale(t, 1.5f, 0.7f);
            tween.SetLoops(-1, engine::LoopType::Yoyo);
        }
        int tickers = 0;
        while (made < kObjects) {
            engine::GameObject& group = object("Group", 20);
            for (int i = 0; i < 9 && made < kObjects; ++i) {
                engine::GameObject& o = object("Spinner", static_cast<float>(5 * i), &group);
                o.transform().localPosition = {static_cast<float>(i), 0};
                if (tickers < kTickers) {
                    o.AddComponent<Ticker>(counts_);
                    ++tickers;
                }
            }
        }
    }

    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    const Counts& counts() const { return counts_; }

private:
    // A little work per frame: turn the transform.
    struct Spinner : engine::Component {
        Counts& counts;
        float degreesPerSecond;
        Spinner(Counts& c, float speed) : counts(c), degreesPerSecond(speed) {}
        void Update() override {
            engine::Transform& t = transform();
            t.localRotation = engine::Mathf::Repeat360(t.localRotation + degreesPerSecond * engine::Time::deltaTime());
            ++counts.updates;
        }
    };
    // Up along the world y, and round again from the bottom.
    struct Flyer : engine::Component {
        float speed, bottom, top;
        Flyer(float s, float b, float t) : speed(s), bottom(b), top(t) {}
        void Update() override {
            engine::Vec3& p = transform().localPosition;
            p.y += speed * engine::Time::deltaTime();
            if (p.y > top) p.y = bottom;
        }
    };
    struct ReportCounter : engine::Component {
        Counts& counts;
        explicit ReportCounter(Counts& c) : counts(c) {}
        void OnTriggerEnter2D(engine::Collider2D&) override { ++counts.enters; }
        void OnCollisionEnter2D(engine::Collider2D&) override { ++counts.enters; }
        void OnTriggerExit2D(engine::Collider2D&) override { ++counts.exits; }
        void OnCollisionExit2D(engine::Collider2D&) override { ++counts.exits; }
    };
    struct Ticker : engine::Component {
        Counts& counts;
        explicit Ticker(Counts& c) : counts(c) {}
        void Start() override {
            InvokeRepeating("Tick", [this] { ++counts.invocations; }, 0.1f, 0.1f);
            StartCoroutine(Beat());
        }
        engine::Routine Beat() {
            for (;;) {
                co_await engine::WaitForSeconds{0.25};
                ++counts.routineSteps;
            }
        }
    };

    Counts counts_;
};
