#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/UiDrawList.h"
#include "engine/WorldDrawList.h"
#include "engine/backend/core/BestFitSizes.h"
#include "engine/backend/core/CanvasRecord.h"
#include "engine/backend/core/HeldInput.h"
#include "engine/backend/core/PictureCache.h"
#include "engine/backend/core/ScreenRest.h"
#include "engine/backend/core/SettledScales.h"
#include "engine/backend/core/SpritePainter.h"

namespace engine {

class Image;
class Text;
class WebAudioDevice;
class WebHapticsDevice;

// The game in a web page (Emscripten): the page's canvas fills the viewport at the device's pixel ratio and
// is drawn with WebGL where the browser has a GPU for it, with its 2D context elsewhere (web.js), world first
// (sprites and world text through the main camera, by sorting order), then the UI canvases. Pictures are painted by the backends' shared painter (SpritePainter) at the
// pixel size they cover (a pop-in or a pulse at the size it rests at, SettledScales) and kept as the page's
// images; text is laid out and drawn by the page, whose fonts shape every script. Pointers (mouse, pen, fingers) are touches, only the first while multi-touch is off;
// Escape, Backspace and the browser's back are the back key; a hidden page pauses the application. Sound
// goes to the page's audio, vibration to the device's, and web links open in a new tab.
//
// Everything the page reports between two frames is queued (web.js) and taken in PollInput, so a frame
// sees its input at its start as on every other backend.
//
// A frame's canvas calls are recorded before any is made (CanvasRecord): a frame that would show what the
// canvas shows already makes none, and the page is then at rest (ScreenRest, as the window): unless a
// finger is down, a text field takes typing or the page is hidden, it asks for no animation frame until
// input comes or the engine's next timed change is due (Rest). The page cannot wait inside a frame, so
// the engine's own wait (Backend::AtRest) is not used.
class WebBackend final : public Backend {
public:
    struct Options {
        bool audio = true;
        bool haptics = true;
        bool installUrlOpener = true;
        // The backdrop behind the world, top to bottom.
        Color backgroundTop = Color::Hex(0x22355A);
        Color backgroundBottom = Color::Hex(0x121D30);
    };

    explicit WebBackend(const Options& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double FrameSeconds() override;
    void PollInput(Engine& engine, Input& input) override;
    void Present(Engine& engine) override;

    // How long the last frame's game step took (ms), reported to the page with the frame.
    void SetStepMilliseconds(double ms) { stepMs_ = ms; }
    // After a frame: when it showed nothing new and nothing holds the page awake, the page stops asking for
    // animation frames until input comes or the engine's next timed change (at most
    // ScreenRest::kLongestRestSeconds); answers whether it rests. The first frame after covers the time
    // waited.
    bool Rest(Engine& engine);
    // Whether the last frame showed nothing new, and nothing holds the page awake.
    bool atRest() const { return atRest_; }
    // The page is being hidden or left, between two frames: the application goes to the background now (its
    // pause and loss of focus), and what is held is let go at the next frame's input.
    void PageHidden(Engine& engine);
    // Bytes of pixels the cached pictures hold.
    std::size_t textureBytes() const { return textureBytes_; }
    bool paused() const { return paused_; }
    long spritePaints() const { return spritePaints_; }
    long textLayouts() const { return textLayouts_; }

private:
    struct Cached {
        int texture = 0;  // the page's picture; 0 none
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        bool painted() const { return texture != 0; }
    };
    struct TextSpec {
        std::string_view text;
        std::string_view family;
        int pixelSize = 14;
        int style = 0;
        float lineSpacing = 1;
        float alignX = 0;
        int wrapWidth = 0;
        int maxHeight = 0;
    };

    void UpdateScreen();
    void SetPaused(Engine& engine, bool paused);
    bool MayRest() const;
    std::uint64_t RecordSignature() const;
    void PointerDown(Input& input, int pointer, Vec2 position);
    Vec2 CanvasToScreen(float x, float y) const;

    void DrawWorld(Engine& engine);
    void DrawUi(Engine& engine);
    void DrawImage(const UiDrawItem& item, const Image& image);
    void DrawText(const UiDrawItem& item, const Text& text);
    // Draws a picture whose corners (lower-left, upper-left, upper-right, lower-right) land on the screen points.
    void DrawQuad(const Cached& picture, const std::array<Vec2, 4>& corners, Color color, bool flipX = false,
                  bool flipY = false);
    Cached* SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel);
    Cached* TextTexture(const TextSpec& spec);
    int BestFitSize(const Text& text, float pixelScale, Rect rect);
    Cached MakeTexture(int width, int height, const std::uint8_t* rgba);
    void DropTexture(const Cached& picture);
    void Evict();
    void ClearTextures();
    // The page lost its pictures (a WebGL context given back): they are painted again as they are drawn.
    void ForgetTextures();

    Options options_;
    int width_ = 1;
    int height_ = 1;
    float pixelRatio_ = 1;
    bool paused_ = false;
    bool releaseHeld_ = false;
    bool typing_ = false;
    double lastNow_ = 0;
    double stepMs_ = 0;
    std::uint64_t frame_ = 0;
    HeldInput held_;  // the page's pointer ids

    // The frame's canvas calls; what the canvas shows and the time waited at rest.
    CanvasRecord record_;
    ScreenRest rest_;
    std::vector<UiDrawItem> uiItems_;  // reused every frame
    std::vector<WorldDrawItem> worldItems_;  // reused every frame
    std::vector<float> polygon_;
    bool atRest_ = false;
    bool resting_ = false;  // the page asked for no frame since restStart_ (ms)
    double restStart_ = 0;
    double restPlanned_ = 0;  // seconds

    SpritePainter painter_;
    SettledScales settled_;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<WebHapticsDevice> haptics_;
    TextureKeyMap<Cached> sprites_;
    TextureKeyMap<Cached> texts_;
    BestFitSizes bestFit_;
    std::set<std::string> unknownSprites_;
    long spritePaints_ = 0;
    long paintedThisFrame_ = 0;
    // Pictures drawn this frame from a cached copy of another size, their own waiting for the paint budget.
    int standInsThisFrame_ = 0;
    std::size_t textureBytes_ = 0;
    std::vector<std::pair<std::uint64_t, TextureKeyMap<Cached>::iterator>> evictable_;
    long textLayouts_ = 0;
    long textPaints_ = 0;  // texts drawn into a picture
};

}  // namespace engine
