#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/backend/sdl/SdlBackend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sdltest {

// The system's video and GL drivers keep memory of their own when a window opens (and never give it
// back, even to a bare SDL program): the leak checker looks away while the window is opened and closed,
// and while the driver sets up its first drawing, and watches everything the game's frames do.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

// No display and no sound card needed: SDL's offscreen video and dummy audio drivers.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline engine::SdlBackend::Options HiddenWindow(int width = 540, int height = 960) {
    engine::SdlBackend::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    o.haptics = false;
    o.installUrlOpener = false;
    o.fixedFrameSeconds = 1.0 / 60.0;
    // A black backdrop, so that a test can tell drawn pixels from the background.
    o.backgroundTop = engine::Color::Black();
    o.backgroundBottom = engine::Color::Black();
    return o;
}

// An engine drawing into a hidden window.
class WindowFixture : public ::testing::Test {
public:
    void SetUp() override {
        UseHeadlessDrivers();
        engine::Application::Reset();
        engine::Screen::Reset();
        engine::Camera::main().orthographicSize = 5;
        std::string reason;
        {
            DriverAllocations drivers;
            backend = engine::SdlBackend::TryCreate(Options(), reason);
            // The driver sets itself up at the first frame drawn and shown.
            if (backend) backend->Present(engine);
        }
        ASSERT_TRUE(backend) << reason;
        engine.SetBackend(backend.get());
    }
    void TearDown() override {
        engine.Clear();
        engine.SetBackend(nullptr);
        DriverAllocations drivers;
        backend.reset();
        engine::Screen::Reset();
    }
    virtual engine::SdlBackend::Options Options() { return HiddenWindow(); }

    // A root canvas whose units are screen pixels.
    engine::GameObject& PixelCanvas(int sortingOrder = 0) {
        engine::GameObject& o = engine.CreateObject("Canvas" + std::to_string(sortingOrder));
        engine::RectTransform::Of(o);
        o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    engine::Image& ImageAt(engine::GameObject& parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                           engine::Color color) {
        engine::GameObject& o = engine.CreateObject(name, &parent);
        engine::RectTransform::Of(o).Place({0, 0}, {0.5f, 0.5f}, centre, size);
        engine::Image& image = o.AddComponent<engine::Image>();
        image.color = color;
        return image;
    }
    engine::SpriteRenderer& SpriteAt(const std::string& name, const std::string& sprite, engine::Vec2 worldSize,
                                     engine::Vec3 position, int order = 0) {
        engine::GameObject& o = engine.CreateObject(name);
        o.transform().localPosition = position;
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::Create(sprite, worldSize * 100.0f, 100);
        r.sortingOrder = order;
        return r;
    }
    engine::SdlBackend::Capture Frame() {
        engine.Step();
        return backend->CaptureFrame(engine);
    }
    int width() const { return backend->drawableWidth(); }
    int height() const { return backend->drawableHeight(); }

    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;
};

// Colour comparisons with a little room for filtering and rounding.
inline bool NearWithin(engine::Color a, engine::Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline bool Near(engine::Color a, engine::Color b) { return NearWithin(a, b, 0.06f); }

}  // namespace sdltest

namespace engine {
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
