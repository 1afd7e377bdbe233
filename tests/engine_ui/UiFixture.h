/*
 * Builds a small UI scene for the engine tests and gives them helpers to fill it. SetUp fixes the
 * screen size before it makes the canvas, the scaler and the event system, and derived fixtures
 * call it before adding objects of their own. Buttons made here report into one click map, which
 * tests read after feeding input and stepping the engine. TearDown empties the engine and resets
 * Screen, whose static state would otherwise carry over into the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Text.h"

// A portrait screen with one root canvas made for 1080 x 1920 and an event system; buttons count their
// clicks by name.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::Reset();
        engine::Screen::SetSize(1080, 1920);
        root = &engine.CreateObject("Canvas");
        canvas = &root->AddComponent<engine::Canvas>();
        scaler = &root->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        events = &engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        engine.Clear();
        engine::Screen::Reset();
    }

    // An object placed at a point of its parent (fractions), centred there, with this offset and size.
    engine::GameObject& Box(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                            engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f}) {
        // A null parent means the root canvas.
        engine::GameObject& o = engine.CreateObject(name, parent ? parent : root);
        engine::RectTransform::Of(o).Place(anchor, {0.5f, 0.5f}, position, size);
        return o;
    }
    engine::Button& MakeButton(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                               engine::Vec2 size = {300, 120}) {
        engine::GameObject& o = Box(name, parent, position, size);
        o.AddComponent<engine::Image>();
        auto& button = o.AddComponent<engine::Button>();
        // The listener keeps its own copy of the name, so it does not depend on the caller's
        // string. Buttons that share a name share a count.
        button.onClick.AddListener([this, name] { ++clicks[name]; });
        return button;
    }
    engine::Image& MakePanel(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                             engine::Vec2 size) {
        return Box(name, parent, position, size).AddComponent<engine::Image>();
    }
    // In screen pixels, the space touches are fed in, and not in canvas units.
    static engine::Vec2 Centre(engine::GameObject& o) { return engine::RectTransform::Of(o).screenRect().center(); }
    void Tap(engine::Vec2 at) {
        // Two frames run before this returns, so a caller can check the outcome of the tap at
        // once.
        engine.input().FeedTap(0, at);
        engine.Step();
        engine.Step();
    }
    // Looking up a name that was never clicked adds it with 0, so a misspelt name reads as "no
    // clicks" and does not fail.
    int Clicks(const std::string& name) { return clicks[name]; }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::EventSystem* events = nullptr;
    std::map<std::string, int> clicks;
};
