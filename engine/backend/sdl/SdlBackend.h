#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Backend.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/UiDrawList.h"
#include "engine/backend/core/BestFitSizes.h"
#include "engine/backend/core/HeldInput.h"
#include "engine/backend/core/PictureCache.h"
#include "engine/backend/core/ScreenRest.h"
#include "engine/backend/core/SettledScales.h"
#include "engine/backend/core/SpritePainter.h"
#include "engine/backend/core/TextureKey.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;
union SDL_Event;

namespace engine {

class Image;
class FrameRecord;
class QuadBatch;
class SdlAudioDevice;
class SpriteRenderer;
class TextMesh;
class SdlHapticsDevice;
class SystemUrlOpener;
class Text;
class TextRenderer;
struct TextRequest;
struct UiDrawItem;

// The game's window: an SDL2 window and renderer that draw the world (sprites and world text through the
// main camera, by sorting order) and then the UI canvases over it; mouse and touch become touches, Escape,
// Backspace and the phone's back button the back key; a minimised or unfocused window pauses the
// application. It also installs the sound output (SDL2_mixer), the rumble motor (the engine's rumble device)
// and the URL opener, as the machine offers them.
//
// Every picture is painted by code (SpritePainter) at the pixel size it covers, and painted again when
// that size changes, so it stays crisp at any window size; painted pictures and laid-out texts are kept
// until they go unused, so a steady frame paints and lays out nothing. While an animation scales a thing
// (a pop-in, a pulse) its picture is painted once, at the size it rests at, and scaled (SettledScales).
// What a full-window opaque UI picture covers (the world under a menu) is not drawn.
//
// Its sources by concern: SdlBackend.cpp (start and end), SdlBackendFrames.cpp (frame time, present, rest),
// SdlBackendInput.cpp, SdlBackendDrawing.cpp, SdlBackendTextures.cpp and SdlBackendScreenshots.cpp.
class SdlBackend final : public Backend {
public:
    struct Options {
        std::string title = "Gyrelance";
        int width = 540;   // logical window size (a high-DPI display gives more pixels)
        int height = 960;
        bool resizable = true;
        bool highDpi = true;
        bool vsync = true;
        bool hidden = false;  // a window that is never shown (screenshots, tests)
        bool audio = true;
        bool haptics = true;
        bool installUrlOpener = true;
        bool softwareRenderer = false;
        // Above 0, every frame covers exactly this many seconds and nothing waits: the same run draws the
        // same pictures (screenshots, tests). Otherwise frames follow the real clock, paced to the target
        // frame rate.
        double fixedFrameSeconds = 0;
        // The shapes the game is laid out for (height / width): a window of another shape shows the game in
        // the largest part of it that has one, centred, with black bars around. 0 leaves that side free.
        float leastAspect = 0;
        float mostAspect = 0;
        // The backdrop behind the world, top to bottom.
        Color backgroundTop = Color::Hex(0x22355A);
        Color backgroundBottom = Color::Hex(0x121D30);
    };

    // Pixels read back from the renderer, the whole window (bars included), top row first.
    struct Capture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        // The pixel at window pixels from the lower-left corner (the engine's screen coordinates when the
        // window has no bars).
        Color At(int x, int y) const;
    };

    // A window, or null with the reason (no display, a window already open). Its renderer opens at the
    // first frame, while that frame's pictures are painted: drawProblem() says why it could not.
    static std::unique_ptr<SdlBackend> TryCreate(const Options& options, std::string& reason);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double FrameSeconds() override;
    void PollInput(Engine& engine, Input& input) override;
    void Present(Engine& engine) override;
    // A run's start: `firstFrame` (the game's building and its first frame, stepped by an engine drawn in
    // this window) runs on a thread of its own while this one opens the renderer, as a bare SDL program
    // does at once; that frame calls no SDL (the window's events wait in SDL's queue for the next frame,
    // its pictures are painted for textures made here) and is presented here once both are done. The same
    // frame as the engine stepped here would present.
    void OpenRendererBeside(Engine& engine, const std::function<void()>& firstFrame);
    bool QuitRequested() const override { return quit_; }
    void RequestQuit() { quit_ = true; }
    // From a pause (hidden, minimised, unfocused) to the return no frame runs: the window waits for its
    // events, the sound held, and the first frame back covers an ordinary frame time.
    bool HoldsFramesInBackground() const override { return true; }
    double AwaitForeground(Engine& engine, double limit) override;
    // A window that follows the real clock presents no frame that would show what it shows already; then,
    // unless a finger is down, a text field takes typing, a sound is opening or a rumble plays, it is at rest: the next frame waits for
    // the window's next event or the engine's next timed change (at most kLongestRestSeconds, for what the
    // engine does not know of).
    bool AtRest() const override { return atRest_; }
    double AwaitChange(Engine& engine, double seconds) override;
    static constexpr double kLongestRestSeconds = ScreenRest::kLongestRestSeconds;
    // Frames drawn and presented (a frame at rest presents none).
    long presentedFrames() const { return presentedFrames_; }
    // Whether the window has put the application in the background.
    bool paused() const { return paused_; }

    // Draws the engine's current frame again and writes it as a PNG file; answers the error when it cannot.
    std::optional<std::string> SaveScreenshot(Engine& engine, const std::string& path);
    // The same for the engine last presented.
    std::optional<std::string> SaveScreenshot(const std::string& path);
    // Draws the engine's current frame and reads it back (nothing is shown).
    Capture CaptureFrame(Engine& engine);

    // The game's part of the window in pixels (the engine's screen), and where it lies in the whole
    // window's pixels (the renderer's output, which the bars fill beyond it).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    ScreenArea gameArea() const { return area_; }
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    SDL_Window* window() const { return window_; }
    // Null until the first frame.
    SDL_Renderer* renderer() const { return renderer_; }
    // Empty until the first frame.
    const std::string& rendererName() const { return rendererName_; }
    // Why the window cannot be drawn in (no renderer), or empty; the window then asks to quit.
    const std::string& drawProblem() const { return drawProblem_; }
    // The sound output opens on a thread of its own once the first frame has been presented, off the start
    // (a machine without a sound card can take a tenth of a second to say so): it is installed at the first
    // frame after it opened.
    SdlAudioDevice* audioDevice() const { return audio_.get(); }
    // Opens the sound output now if no frame has yet, waits until it has opened or failed to, and installs it.
    void AwaitAudio();
    SdlHapticsDevice* hapticsDevice() const { return haptics_.get(); }
    SystemUrlOpener* urlOpener() const { return urlOpener_.get(); }
    const SpritePainter& painter() const { return painter_; }

    // How often pictures were painted and texts laid out (a steady frame adds none).
    long spritePaints() const { return spritePaints_; }
    long textLayouts() const { return textLayouts_; }
    std::size_t cachedTextures() const { return sprites_.size() + texts_.size(); }
    // Bytes of pixels the cached textures hold.
    std::size_t cachedTextureBytes() const { return textureBytes_; }
    // Above this (or three screenfuls of pixels, if more) the least recently used textures go, down to half
    // of it; those drawn in the last two frames stay.
    static constexpr std::size_t kTextureBudgetBytes = pictures::kTextureBudgetBytes;

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        bool opaque = false;  // every pixel fully opaque
        // Else a rectangle of texels that are (QuadBatch::OpaqueCore), or an empty one.
        int coreX = 0, coreY = 0, coreW = 0, coreH = 0;
        std::vector<std::uint8_t> pending;  // RGBA painted before the renderer opened, not yet uploaded
        // A texture, or the bytes that will be one once the renderer is there.
        bool painted() const { return texture || !pending.empty(); }
    };

    struct AudioOpening {
        std::unique_ptr<SdlAudioDevice> device;
        std::string reason;
    };

    explicit SdlBackend(const Options& options);
    bool Start(std::string& reason);
    bool OpenRenderer();
    TextRenderer& Typesetter();  // started at its first use
    bool OpenRendererPreparing(Engine& engine);
    void UploadPrepared();
    void ShowFrame(Engine& engine, bool prepared);
    void PrepareFrame(Engine& engine);
    void StartAudioOpening();
    void AdoptAudio();
    void UpdateScreen();
    void HandleEvent(const SDL_Event& event, Engine& engine, Input& input);
    void SetPaused(Engine& engine, bool paused);
    Vec2 WindowToScreen(float x, float y) const;
    Vec2 OutputToScreen(float x, float y) const;
    bool OnGame(Vec2 screen) const;
    void SetGameViewport(bool game);

    // `newFrame` false: the frame PrepareFrame painted for, whose paint budget it has begun.
    void DrawFrame(Engine& engine, bool newFrame = true);
    // The frame's draw calls into record_, and then to the renderer.
    void RecordFrame(Engine& engine, bool newFrame);
    void IssueFrame();
    std::uint64_t RecordSignature() const;
    bool MayRest() const;
    void DrawBackground();
    void GatherWorld(Engine& engine);
    Vec2 WorldToWindow(Vec2 world) const;
    Cached* WorldSpriteTexture(const SpriteRenderer& sprite, std::array<Vec2, 4>& corners);
    std::optional<TextRequest> WorldTextRequest(const TextMesh& text, float& scale);
    void DrawWorld(Engine& engine);
    std::size_t CoveringUiItem();
    void DrawUi(std::size_t first);
    bool ImageTexture(const UiDrawItem& item, const Image& image, SDL_Texture*& texture, bool& opaque,
                      const Cached** cachedOut = nullptr);
    bool ClipOf(const UiDrawItem& item, SDL_Rect& clip) const;
    void DrawBatch();
    void DrawImage(const UiDrawItem& item, const Image& image, const SDL_Rect* clip);
    void DrawText(const UiDrawItem& item, const Text& text, const SDL_Rect* clip);
    bool QueueOpaqueCore(const Cached& cached, const SDL_Vertex (&v)[4], const SDL_Rect* clip);
    Cached* SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel);
    Cached* TextTexture(const TextRequest& request);
    void Upload(Cached& cached, const std::vector<std::uint8_t>& rgba);
    std::optional<TextRequest> DrawnTextRequest(const UiDrawItem& item, const Text& text, float* toRest = nullptr,
                                                float* scale = nullptr);
    static TextRequest LayoutRequest(const Text& text, int size, float pixelScale, Rect rect);
    int BestFitSize(const Text& text, float pixelScale, Rect rect);
    void Evict();
    void ClearTextures();
    std::optional<std::string> ReadPixels(Capture& out);

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    std::string drawProblem_;
    // Set while the first frame's painting thread runs beside the renderer's opening (OpenRendererPreparing).
    bool preparing_ = false;
    // Set while the first frame runs on another thread beside the renderer's opening (OpenRendererBeside),
    // and once that frame's pictures are painted.
    bool openingBeside_ = false;
    bool paintedBeside_ = false;
    void (*finishFrame_)() = nullptr;  // glFinish, where frames are never swapped to a display
    bool vsyncActive_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    ScreenArea area_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool textInput_ = false;
    std::uint64_t lastCounter_ = 0;
    std::uint64_t frameStart_ = 0;
    std::uint64_t frame_ = 0;
    Engine* lastEngine_ = nullptr;
    HeldInput held_;  // mouse in slot 0, touches from slot 1 (their SDL finger ids)

    SpritePainter painter_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::future<AudioOpening> audioOpening_;
    bool audioStarted_ = false;
    std::unique_ptr<SdlHapticsDevice> haptics_;
    std::unique_ptr<SystemUrlOpener> urlOpener_;
    TextureKeyMap<Cached> sprites_;
    TextureKeyMap<Cached> texts_;
    BestFitSizes bestFit_;
    std::size_t textureBytes_ = 0;
    struct WorldItem {
        int order;
        std::size_t seq;
        const SpriteRenderer* sprite;
        const TextMesh* text;
    };
    std::vector<WorldItem> worldItems_;  // reused every frame
    std::vector<UiDrawItem> uiItems_;
    std::unique_ptr<QuadBatch> uiBatch_;  // the UI quads of a frame, drawn in runs of one texture
    std::unique_ptr<FrameRecord> record_;  // the frame's draw calls
    // What the window shows (the signature of the record last presented, RecordSignature), whether it must
    // be drawn again anyway (shown again, uncovered, resized), and the time waited at rest since the last
    // FrameSeconds.
    ScreenRest rest_;
    bool atRest_ = false;
    long presentedFrames_ = 0;
    bool madeDo_ = false;  // a picture was drawn at another size for now (the paint budget)
    SettledScales settled_;
    std::vector<std::pair<std::uint64_t, TextureKeyMap<Cached>::iterator>> evictable_;
    std::vector<pictures::IdlePicture<Cached>> idle_;
    std::set<std::string> unknownSprites_;
    bool textWarned_ = false;
    long spritePaints_ = 0;
    long paintedThisFrame_ = 0;  // pixels
    long textLayouts_ = 0;
};

}  // namespace engine
