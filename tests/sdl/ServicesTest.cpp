#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "SdlFixture.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Rumble.h"
#include "engine/backend/sdl/SdlAudioDevice.h"

using namespace engine;

namespace {

// What the window installs for the rest of the game, and takes back when it closes.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        Application::Reset();
    }
    // Creates the window and shows one blank frame while leak checking is off, since the driver
    // allocates in both steps. The result is null, with a failure already recorded, when no window
    // could be made, so callers assert on it.
    std::unique_ptr<SdlBackend> Open(SdlBackend::Options options) {
        std::string reason;
        sdltest::DriverAllocations drivers;
        auto backend = SdlBackend::TryCreate(options, reason);
        EXPECT_TRUE(backend) << reason;
        if (backend) {
            backend->AwaitAudio();
            // The driver's own first-frame set-up (see DriverAllocations).
            Engine blank;
            backend->Present(blank);
        }
        return backend;
    }
    // Takes the caller's pointer by reference so that the window is destroyed here, while the
    // guard is still alive.
    void Close(std::unique_ptr<SdlBackend>& backend) {
        sdltest::DriverAllocations drivers;
        backend.reset();
    }
};

TEST_F(ServicesTest, SoundOutputIsInstalledAndTakenBack) {
    SdlBackend::Options options = sdltest::HiddenWindow();
    options.audio = true;
    options.haptics = true;
    auto backend = Open(options);
    ASSERT_TRUE(backend);
    ASSERT_NE(backend->audioDevice(), nullptr);
    EXPECT_EQ(Audio::device(), backend->audioDevice());
    // Rumble only where the machine has a motor; the installed device says which.
    EXPECT_EQ(Rumble::device() != nullptr, backend->hapticsDevice() != nullptr);
    std::string second;
    EXPECT_EQ(SdlBackend::TryCreate(options, second), nullptr);
    EXPECT_EQ(second, "a window is already open");
    Close(backend);
    EXPECT_EQ(Audio::device(), nullptr);
    EXPECT_EQ(Rumble::device(), nullptr);
}

// The sound opens once the first frame is up, off the window's start: not at the window's opening, nor at the
// polls before a frame was shown (a quarter second is far more than the dummy driver needs to open), and then
// it comes without anyone waiting for it.
TEST_F(ServicesTest, TheSoundOpensOnceTheFirstFrameHasBeenShown) {
    SdlBackend::Options options = sdltest::HiddenWindow();
    options.audio = true;
    std::string reason;
    std::unique_ptr<SdlBackend> backend;
    {
        sdltest::DriverAllocations drivers;
        backend = SdlBackend::TryCreate(options, reason);
    }
    ASSERT_TRUE(backend) << reason;
    Engine engine;
    Input input;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    backend->PollInput(engine, input);
    EXPECT_EQ(backend->audioDevice(), nullptr);
    EXPECT_EQ(Audio::device(), nullptr);
    {
        sdltest::DriverAllocations drivers;
        backend->Present(engine);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!backend->audioDevice() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        backend->PollInput(engine, input);
    }
    ASSERT_NE(backend->audioDevice(), nullptr);
    EXPECT_EQ(Audio::device(), backend->audioDevice());
    Close(backend);
    EXPECT_EQ(Audio::device(), nullptr);
}

TEST_F(ServicesTest, WithoutAudioTheGameGoesOnSilentlyAfterOneWarning) {
    // The environment belongs to the whole process, so the working driver is put back right after
    // opening, before an assertion can leave the test early.
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SdlBackend::Options options = sdltest::HiddenWindow();
    options.audio = true;
    LogCapture log;
    auto backend = Open(options);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->audioDevice(), nullptr);
    EXPECT_EQ(Audio::device(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "playing without sound"), 1);
    // Sources keep their state without a device.
    Engine engine;
    engine.SetBackend(backend.get());
    AudioSource& source = engine.CreateObject("Music").AddComponent<AudioSource>();
    source.SetClip(AudioClip::Create("BGMusic", 24));
    source.Play();
    engine.StepFrames(3);
    EXPECT_TRUE(source.isPlaying());
    // Playing a source and stepping three frames without a device must not add a second warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The engine lets go of its objects and of the backend before the window they refer to is
    // destroyed.
    engine.Clear();
    engine.SetBackend(nullptr);
    Close(backend);
}

TEST_F(ServicesTest, LinksGoThroughTheWindowsOpenerWhileItIsOpen) {
    SdlBackend::Options options = sdltest::HiddenWindow();
    options.installUrlOpener = true;
    auto backend = Open(options);
    ASSERT_TRUE(backend);
    {
        // This capture ends with its block, so the refusal logged here is not counted by the one
        // used after closing.
        LogCapture log;
        Application::OpenURL("market://details?id=com.brenvik.gyrelance");
        EXPECT_EQ(log.Count(LogLevel::Error, "refused to open url 'market://details?id=com.brenvik.gyrelance'"), 1)
            << log.Dump();
    }
    Close(backend);
    // Back to the engine's own opener, which only writes the address down.
    LogCapture log;
    Application::OpenURL("market://details?id=x");
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(Application::lastOpenedUrl(), "market://details?id=x");
}

class UnknownSpriteTest : public sdltest::WindowFixture {};

TEST_F(UnknownSpriteTest, UnknownPictureIsDrawnPlainAndNamedOnce) {
    Application::SetDevelopmentBuild(true);
    LogCapture log;
    // The camera shows 10 units over the window's height, so at 960 pixels this sprite covers 96
    // pixels around the centre. The second one spans 1 to 3 units up and leaves the sampled centre
    // alone.
    SpriteAt("Odd", "Gameplay/Dragon", {1, 1}, {});
    SpriteAt("Odd2", "Gameplay/Dragon", {2, 2}, {0, 2, 0});
    const auto frame = Frame();
    // With two sprites over two frames, a message per object or per frame would be counted more
    // than once.
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Info, "no painter for sprite 'Gameplay/Dragon'"), 1) << log.Dump();
    EXPECT_GT(frame.At(width() / 2, height() / 2).r, 0.3f) << "a neutral picture, not nothing";
}

}  // namespace
