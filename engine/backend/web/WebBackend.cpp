/*
 * Connects the engine to a web page: it reads the page's queued events as input, keeps the screen
 * size current and draws each frame on the page's canvas. Drawing goes through a record: the world
 * and then the interface are written into it, and it is issued to the canvas only when its
 * signature says the picture differs from what is shown. A frame that changed nothing lets Rest
 * ask the page for a pause, and the next FrameSeconds accounts for the time waited. Sprites and
 * text blocks become page textures kept in two caches, and the frame counter and byte total steer
 * when they are given up. Input must be polled before presenting, because polling refreshes the
 * canvas size and notices lost textures.
 */
#include "engine/backend/web/WebBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Rumble.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/UiDrawList.h"
#include "engine/WorldDrawList.h"
#include "engine/backend/core/DrawnSizes.h"
#include "engine/backend/sdl/SystemUrlOpener.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/backend/web/WebHapticsDevice.h"

// The page's side, in web.js.
extern "C" {
void gyre_web_start();
// Takes one event off the page's queue and returns its kind, kNone when the queue is empty. For
// pointers `out` holds the id and the canvas position; for keys it holds the key number and a
// non-zero second value when the key is repeating.
int gyre_web_next_event(float* out, char* text, int capacity);
void gyre_web_canvas_size(void* out);
double gyre_web_now();
void gyre_web_begin_frame(unsigned top, unsigned bottom);
void gyre_web_end_frame(int drawn, double stepMs, int standIns, double textureBytes, double paints);
void gyre_web_rest(double ms);
int gyre_web_texture_create(int width, int height, const std::uint8_t* rgba);
void gyre_web_texture_destroy(int id);
void gyre_web_draw(int id, float a, float b, float c, float d, float e, float f, int r, int g, int bl, float alpha);
void gyre_web_draw_polygon(int id, const float* points, int count, float a, float b, float c, float d, float e,
                           float f, int r, int g, int bl, float alpha);
void gyre_web_clip(int on, float left, float top, float width, float height);
// Lays out a block and, when `draw` is 1, also makes a texture whose id it returns, 0 meaning
// there is none. Callers must give `out` room for five ints; here out[0] and out[1] are read as
// width and height, and out[3] is what best fit compares with the available width.
int gyre_web_text(const char* text, const char* family, int pixelSize, int style, float lineSpacing, float alignX,
                  int wrapWidth, int maxHeight, int draw, int* out);
int gyre_web_lettering(const char* text, int pixelHeight, int bold, std::uint8_t* out, int capacity, int* size);
void gyre_web_open_tab(const char* url);
}

namespace engine {
namespace {

using pictures::kKeepFrames;

// Kinds of the page's queued events (web.js).
enum EventKind { kNone, kPointerDown, kPointerMove, kPointerUp, kKeyDown, kKeyUp, kKeyPress, kHidden, kText, kShown };
// Key numbers of the page's events.
enum PageKey { kBack = 1, kEnter = 2, kSpaceKey = 3, kBackspace = 4 };

// Added to a text's style for the page: the text is already in display order, drawn left to right as it stands.
constexpr int kInDisplayOrder = 4;

int Byte(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Packs red, green and blue from high to low and drops alpha: (1, 0.5, 0) becomes 0xFF8000.
unsigned Rgb(Color c) {
    return static_cast<unsigned>(Byte(c.r)) << 16 | static_cast<unsigned>(Byte(c.g)) << 8 | static_cast<unsigned>(Byte(c.b));
}

// The affine map that takes a picture's pixel (0, 0) to `origin`, (w, 0) to `xEnd` and (0, h) to `yEnd`.
std::array<float, 6> PictureMap(Vec2 origin, Vec2 xEnd, Vec2 yEnd, int w, int h) {
    // The six numbers are the x step, the y step and the origin, so pixel (x, y) lands at x *
    // first pair + y * second pair + origin. A picture 100 pixels wide drawn from x = 20 to x = 70
    // gets a step of 0.5, and its pixel 40 lands at 40. A size of 0 counts as 1 to avoid dividing
    // by zero.
    const float iw = 1.0f / static_cast<float>(std::max(w, 1)), ih = 1.0f / static_cast<float>(std::max(h, 1));
    return {(xEnd.x - origin.x) * iw, (xEnd.y - origin.y) * iw, (yEnd.x - origin.x) * ih, (yEnd.y - origin.y) * ih,
            origin.x, origin.y};
}

// The page takes C strings, which need a terminator that a string_view does not promise, hence the
// copy. False means the text holds a zero byte, at which the page would cut it short; `out` is
// filled in either case.
bool CopyUtf8(std::string_view s, std::string& out) {
    out.assign(s);
    return out.find('\0') == std::string::npos;
}

}  // namespace

WebBackend::WebBackend(const Options& options) : options_(options) {
    gyre_web_start();
    UpdateScreen();
    // Asks the page twice: first without a buffer for the size, then with one of exactly width *
    // height bytes. On failure it returns false before touching the caller's coverage, width or
    // height.
    painter_.SetLettering([](std::string_view word, int pixelHeight, bool bold, std::vector<float>& coverage, int& w,
                             int& h) {
        const std::string text(word);
        int size[2] = {0, 0};
        gyre_web_lettering(text.c_str(), pixelHeight, bold ? 1 : 0, nullptr, 0, size);
        if (size[0] <= 0 || size[1] <= 0) return false;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
        if (!gyre_web_lettering(text.c_str(), pixelHeight, bold ? 1 : 0, alpha.data(), static_cast<int>(alpha.size()), size))
            return false;
        w = size[0];
        h = size[1];
        coverage.resize(alpha.size());
        for (std::size_t i = 0; i < alpha.size(); ++i) coverage[i] = static_cast<float>(alpha[i]) / 255.0f;
        return true;
    });
    // Audio and Rumble are handed plain pointers while this object owns the devices, so the
    // destructor has to take them back before the devices go.
    if (options_.audio) {
        audio_ = std::make_unique<WebAudioDevice>();
        Audio::SetDevice(audio_.get());
    }
    if (options_.haptics) {
        haptics_ = std::make_unique<WebHapticsDevice>();
        Rumble::SetDevice(haptics_.get());
    }
    if (options_.installUrlOpener) {
        // A new tab, for web addresses only: anything else is refused with a line naming it.
        Application::SetUrlOpener([](const std::string& url) {
            if (!SystemUrlOpener::IsWebAddress(url)) {
                Log::Error("not opened: '" + url + "' is not an http or https address");
                return;
            }
            gyre_web_open_tab(url.c_str());
        });
    }
}

WebBackend::~WebBackend() {
    if (options_.installUrlOpener) Application::SetUrlOpener({});
    // A device is unregistered only if it is still the current one, so one installed later by
    // someone else stays in place.
    if (haptics_ && Rumble::device() == haptics_.get()) Rumble::SetDevice(nullptr);
    if (audio_ && Audio::device() == audio_.get()) Audio::SetDevice(nullptr);
    ClearTextures();
}

// ---------------------------------------------------------------- frame time and screen

double WebBackend::FrameSeconds() {
    // The page's clock counts milliseconds and the engine wants seconds. The rest has to be
    // reported to rest_ before it is asked for this frame's time, because the interval since
    // lastNow_ includes the time waited.
    const double now = gyre_web_now();
    if (resting_) {
        // Woken by input or by the timer: what was waited is covered, never more than was planned (a timer
        // of a page in the background comes late).
        resting_ = false;
        // With a rest of 0.5 s planned, waking after 0.2 s reports 0.2, and a timer that comes
        // after 2 s still reports 0.5.
        rest_.Rested(std::min((now - restStart_) / 1000.0, restPlanned_));
    }
    // Zero marks that no frame has been timed yet; the first one has nothing to measure from and
    // gets a sixtieth of a second.
    if (lastNow_ == 0) {
        lastNow_ = now;
        return 1.0 / 60.0;
    }
    const double seconds = (now - lastNow_) / 1000.0;
    lastNow_ = now;
    // A page that was in the background hands the game no quarter-minute frame.
    return rest_.FrameSeconds(seconds);
}

// Returns true when the page has been asked to wait. It relies on atRest_ from the last Present,
// so it belongs after it. The start and the planned length are kept for FrameSeconds, in
// milliseconds and seconds respectively.
bool WebBackend::Rest(Engine& engine) {
    if (!atRest_) return false;
    const double wait = ScreenRest::Wait(engine.SecondsToNextChange());
    // Written as a negation so that a NaN is refused along with zero and negative waits.
    if (!(wait > 0)) return false;
    resting_ = true;
    restStart_ = gyre_web_now();
    restPlanned_ = wait;
    gyre_web_rest(wait * 1000.0);
    return true;
}

bool WebBackend::MayRest() const {
    // Typing is the player at work; a hidden page gets no animation frame anyway.
    if (paused_ || typing_) return false;
    return !held_.AnyDown();
}

// Runs once at construction, so that the engine has a screen size from the start, and again at the
// top of each input poll, so that a resize applies to that poll's pointer positions and to the
// drawing after it.
void WebBackend::UpdateScreen() {
    // The page fills this through an untyped pointer, so the order and types of the fields are an
    // agreement with web.js: changing one side alone makes the values land in the wrong fields.
    struct {
        int width;
        int height;
        float ratio;
        int cleared;  // the canvas was resized (and so cleared) since the last frame
        int lost;  // the page's pictures were lost since (a WebGL context given back without them)
    } size{1, 1, 1, 0, 0};
    gyre_web_canvas_size(&size);
    // The cached ids mean nothing once the page has lost its pictures, so they are dropped before
    // anything can draw with them. The redraw is needed in both cases because an unchanged record
    // would otherwise leave the emptied canvas as it is.
    if (size.lost) ForgetTextures();
    if (size.cleared || size.lost) rest_.Redraw();
    // At least one pixel each way, so that a collapsed canvas never gives a zero size to the code
    // that uses it.
    width_ = std::max(size.width, 1);
    height_ = std::max(size.height, 1);
    pixelRatio_ = size.ratio > 0 ? size.ratio : 1.0f;
    Screen::SetSize(width_, height_);
    Screen::SetSafeArea({0, 0, static_cast<float>(width_), static_cast<float>(height_)});
    // Web pages count 96 pixels to the inch at ratio 1, so a ratio of 2 gives 192.
    Screen::SetDpi(96.0f * pixelRatio_);
}

// The canvas counts y downwards and the engine upwards: on a canvas 600 high, y = 100 becomes 500.
Vec2 WebBackend::CanvasToScreen(float x, float y) const { return {x, static_cast<float>(height_) - y}; }

// ---------------------------------------------------------------- input

void WebBackend::PollInput(Engine& engine, Input& input) {
    // The size comes first because pointer positions are turned over with height_, and BeginPoll
    // comes before any release or event is passed to held_.
    UpdateScreen();
    held_.BeginPoll();
    if (releaseHeld_) {
        releaseHeld_ = false;
        // A page sent away never hears the finger or key come up.
        held_.ReleaseHeld(input);
    }
    const EventSystem* events = EventSystem::current();
    // Decided once for the whole poll, so one batch of events is handled by one rule; MayRest
    // reads it again after the frame. The event system itself is looked up anew for each event.
    typing_ = events && events->textInputActive();

    float e[3] = {0, 0, 0};
    char text[16] = {};
    for (int kind; (kind = gyre_web_next_event(e, text, sizeof text)) != kNone;) {
        const int id = static_cast<int>(e[0]);
        EventSystem* typing = typing_ ? EventSystem::current() : nullptr;
        switch (kind) {
            case kPointerDown:
                if (!paused_) PointerDown(input, id, CanvasToScreen(e[1], e[2]));
                break;
            case kPointerMove:
                // Moves and releases of a pointer that was never given a slot are dropped here.
                // Unlike presses they are still followed while paused.
                if (const int slot = held_.SlotOf(id); slot >= 0) held_.Move(input, slot, CanvasToScreen(e[1], e[2]));
                break;
            case kPointerUp:
                if (const int slot = held_.SlotOf(id); slot >= 0) held_.Up(input, slot, CanvasToScreen(e[1], e[2]));
                break;
            case kKeyDown:
            case kKeyUp: {
                const bool down = kind == kKeyDown;
                // The order of these branches matters. Backspace in a text field is taken before
                // the repeat check, so holding it keeps deleting; repeats of other keys stop at
                // that check. Outside a field Backspace acts as Escape, just as Back does.
                if (id == kBackspace && typing) {
                    if (down) typing->FeedBackspace();
                } else if (e[1] != 0) {
                    break;  // a held key repeats only in a text field
                } else if (id == kBack || id == kBackspace) {
                    held_.Key(input, KeyCode::Escape, down);
                } else if (id == kEnter) {
                    // While typing, Enter submits on the press and its release does nothing. Space
                    // is not passed on as a key then, since characters reach the field through
                    // kText.
                    if (typing && down) typing->FeedSubmit();
                    else if (!typing) held_.Key(input, KeyCode::Return, down);
                } else if (id == kSpaceKey && !typing) {
                    held_.Key(input, KeyCode::Space, down);
                }
                break;
            }
            case kKeyPress:
                // This event stands for a whole keystroke, so press and release are both given in
                // the same poll and Escape is not left held.
                held_.Key(input, KeyCode::Escape, true);
                held_.Key(input, KeyCode::Escape, false);
                break;
            case kText:
                if (typing) typing->FeedText(text);
                break;
            case kHidden:
                SetPaused(engine, true);
                break;
            case kShown:
                SetPaused(engine, false);
                break;
            default:
                break;
        }
    }
}

// Gives the pointer the first free slot. When all are taken the press is ignored, and so are its
// later moves and release, because SlotOf finds no slot for it.
void WebBackend::PointerDown(Input& input, int pointer, Vec2 position) {
    // While multi-touch is off only the first finger counts: the others are not followed at all.
    if (held_.AnyDown() && !Input::multiTouchEnabled()) return;
    for (int slot = 0; slot < Input::kMaxFingers; ++slot) {
        HeldInput::Finger& f = held_.finger(slot);
        if (f.down) continue;
        // The id has to be stored in the slot, since it is how SlotOf matches the later move and
        // release to this finger.
        f.id = pointer;
        held_.Down(input, slot, position);
        return;
    }
}

// Handles the page being hidden outside the event queue. There is no release of held input here; a
// flag leaves that to the next PollInput. If a kHidden event follows for the same hiding, the
// paused_ check in SetPaused keeps the engine from being told twice.
void WebBackend::PageHidden(Engine& engine) {
    releaseHeld_ = true;
    // A rest the page is hidden in is no wait for a change: the frame after the return covers no more than
    // after a stall.
    resting_ = false;
    rest_.ForgetRest();
    if (paused_) return;
    paused_ = true;
    if (audio_) audio_->SetSuspended(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
}

// The releases and the redraw happen even when the state is already the requested one, because
// PageHidden may have set paused_ first. Only an actual change reaches the audio and the engine,
// focus before pause in both directions.
void WebBackend::SetPaused(Engine& engine, bool paused) {
    if (paused) {
        held_.ReleaseHeld(engine.input());
        resting_ = false;
        rest_.ForgetRest();
    } else {
        // What the canvas showed may not have been kept while the page was hidden.
        rest_.Redraw();
    }
    if (paused_ == paused) return;
    paused_ = paused;
    if (audio_) audio_->SetSuspended(paused);
    engine.SendApplicationFocus(!paused);
    engine.SendApplicationPause(paused);
}

// ---------------------------------------------------------------- drawing

namespace {

// The record's calls made on the page's canvas.
struct PageCanvas {
    // CanvasRecord::Issue is handed this object and makes its calls through it, so the method
    // names and parameters here must fit what the record calls.
    void Draw(int texture, const CanvasRecord::Map& m, int r, int g, int b, float alpha) {
        gyre_web_draw(texture, m[0], m[1], m[2], m[3], m[4], m[5], r, g, b, alpha);
    }
    void Polygon(int texture, const float* points, int count, const CanvasRecord::Map& m, int r, int g, int b,
                 float alpha) {
        gyre_web_draw_polygon(texture, points, count, m[0], m[1], m[2], m[3], m[4], m[5], r, g, b, alpha);
    }
    void Clip(float left, float top, float width, float height) { gyre_web_clip(1, left, top, width, height); }
    void Unclip() { gyre_web_clip(0, 0, 0, 0, 0); }
};

}  // namespace

// Both caches may be filled while the record is built, and the canvas is touched only after that,
// once the signature is known.
void WebBackend::Present(Engine& engine) {
    paintedThisFrame_ = 0;
    standInsThisFrame_ = 0;
    // Taken before drawing, so that a later difference tells whether this frame painted a sprite
    // or laid out text, best-fit measuring included.
    const long paints = spritePaints_, layouts = textLayouts_;
    record_.Clear();
    DrawWorld(engine);
    DrawUi(engine);
    // A frame that would show what the canvas shows already makes no canvas call. One that drew a picture
    // from a copy of another size is drawn again once its own is painted.
    const std::uint64_t signature = RecordSignature();
    const bool same = rest_.Shows(signature, spritePaints_ != paints || textLayouts_ != layouts || standInsThisFrame_ > 0);
    if (!same) {
        gyre_web_begin_frame(Rgb(options_.backgroundTop), Rgb(options_.backgroundBottom));
        PageCanvas canvas;
        record_.Issue(canvas);
        rest_.Presented(signature);
    }
    // Called for unchanged frames too, with 0 for drawn, so the page gets the figures of every
    // presented frame.
    gyre_web_end_frame(same ? 0 : 1, stepMs_, standInsThisFrame_, static_cast<double>(textureBytes_),
                       static_cast<double>(spritePaints_ + textPaints_));
    // Resting needs both: a frame that showed nothing new, and no typing, pause or held input. The
    // counter moves on before Evict, so a picture made in this frame is already one frame old
    // there.
    atRest_ = same && MayRest();
    ++frame_;
    Evict();
}

std::uint64_t WebBackend::RecordSignature() const {
    // The canvas's size too: the backdrop fills it.
    std::uint64_t signature = record_.Signature();
    for (int v : {width_, height_})
        signature = (signature ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))) * 1099511628211ull;
    return signature;
}

// Corners run lower left, upper left, upper right, lower right. Unflipped, the picture starts at
// corner 1, with its x axis towards 2 and its y axis towards 0. Flipping x starts it at 2 with x
// towards 1 and y towards 3, which mirrors it without touching the pixels. The fourth corner is
// not needed, as the map is affine.
void WebBackend::DrawQuad(const Cached& picture, const std::array<Vec2, 4>& p, Color color, bool flipX, bool flipY) {
    // The picture's top-left pixel goes to the upper-left corner, unless flipped.
    const std::size_t origin = flipX ? (flipY ? 3 : 2) : (flipY ? 0 : 1);
    const std::size_t xEnd = flipX ? (flipY ? 0 : 1) : (flipY ? 3 : 2);
    const std::size_t yEnd = flipX ? (flipY ? 2 : 3) : (flipY ? 1 : 0);
    record_.Draw(picture.texture, PictureMap(p[origin], p[xEnd], p[yEnd], picture.width, picture.height), Byte(color.r),
                 Byte(color.g), Byte(color.b), Mathf::Clamp01(color.a));
}

void WebBackend::DrawWorld(Engine& engine) {
    const Camera& camera = Camera::main();
    const float screenH = static_cast<float>(height_);
    auto toCanvas = [&](Vec2 world) {
        const Vec2 s = camera.WorldToScreenPoint(world);
        return Vec2{s.x, screenH - s.y};
    };
    const float pixelsPerUnit = 1.0f / camera.unitsPerPixel();

    WorldDrawList::Collect(engine, camera, worldItems_);
    for (const WorldDrawItem& item : worldItems_) {
        if (item.sprite) {
            const SpriteRenderer& s = *item.sprite;
            std::array<Vec2, 4> p{};
            for (std::size_t i = 0; i < 4; ++i) p[i] = Vec2{item.screenCorners[i].x, screenH - item.screenCorners[i].y};
            const std::optional<pictures::PaintSize> size = pictures::WorldSpriteSize(settled_, frame_, s, p);
            // No size means the sprite is not drawn. A cached picture may also carry texture 0
            // when the page could not make one, which is why the id is tested as well as the
            // pointer.
            if (!size) continue;
            Cached* picture = SpriteTexture(*s.sprite, size->width, size->height, size->perSpritePixel);
            if (picture && picture->texture) DrawQuad(*picture, p, s.color, s.flipX, s.flipY);
            continue;
        }
        const TextMesh& t = *item.text;
        if (t.text.empty()) continue;
        const std::optional<float> rest = pictures::WorldTextScale(settled_, frame_, t);
        if (!rest) continue;
        const float scale = *rest;
        // Text is laid out at its size on screen instead of being stretched: a line height of 0.5
        // units at scale 1 and 100 pixels per unit gives 50 pixels. Anything that rounds below one
        // pixel is skipped.
        const int pixelSize = static_cast<int>(std::lround(t.lineHeight() * scale * pixelsPerUnit));
        if (pixelSize < 1) continue;
        TextSpec spec;
        spec.text = t.text;
        spec.family = t.font;
        spec.pixelSize = pixelSize;
        spec.style = static_cast<int>(t.fontStyle);
        spec.lineSpacing = t.lineSpacing;
        spec.alignX = t.alignment == TextMesh::Alignment::Left ? 0.0f : (t.alignment == TextMesh::Alignment::Center ? 0.5f : 1.0f);
        Cached* picture = TextTexture(spec);
        if (!picture || !picture->texture) continue;
        std::array<Vec2, 4> p = pictures::WorldTextCorners(t, picture->width, picture->height, scale * pixelsPerUnit);
        for (Vec2& corner : p) corner = toCanvas(corner);
        DrawQuad(*picture, p, t.color);
    }
}

void WebBackend::DrawUi(Engine& engine) {
    UiDrawList::Collect(engine, uiItems_);
    // Clips do not nest: each clipped item sets its own rectangle, and a single Unclip ends the
    // series before the next unclipped item or after the loop.
    bool clipping = false;
    for (const UiDrawItem& item : uiItems_) {
        if (item.clipped) {
            const Rect c = item.clipRect;
            // Edges are rounded outwards so that partly covered pixels stay visible: 10.4 to 20.2
            // becomes 10 to 21. Turning y over makes yMax the top edge. An item whose clip is
            // empty is skipped altogether.
            const float x0 = std::floor(c.x), x1 = std::ceil(c.xMax());
            const float top = std::floor(static_cast<float>(height_) - c.yMax());
            const float bottom = std::ceil(static_cast<float>(height_) - c.y);
            if (x1 <= x0 || bottom <= top) continue;
            record_.Clip(x0, top, x1 - x0, bottom - top);
            clipping = true;
        } else if (clipping) {
            record_.Unclip();
            clipping = false;
        }
        if (item.image) DrawImage(item, *item.image);
        else if (item.text) DrawText(item, *item.text);
    }
    if (clipping) record_.Unclip();
}

void WebBackend::DrawImage(const UiDrawItem& item, const Image& image) {
    const Rect rect = item.drawRect;
    if (rect.width <= 0 || rect.height <= 0) return;
    const Affine2D& m = item.localToScreen;
    const float screenH = static_cast<float>(height_);
    auto toCanvas = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenH - s.y};
    };
    Cached* picture = nullptr;
    if (image.sprite) {
        const std::optional<pictures::PaintSize> size = pictures::UiImageSize(settled_, frame_, item, image);
        if (!size) return;
        picture = SpriteTexture(*image.sprite, size->width, size->height, size->perSpritePixel);
        // Leaving here when a sprite has no picture means that further down a null `picture` can
        // only stand for an image without a sprite, drawn as a plain coloured shape with texture
        // 0.
        if (!picture || !picture->texture) return;
    }
    const std::array<Vec2, 4> p{toCanvas({rect.x, rect.y}), toCanvas({rect.x, rect.yMax()}),
                                toCanvas({rect.xMax(), rect.yMax()}), toCanvas({rect.xMax(), rect.y})};
    const Color color = item.color;
    if (image.type == Image::Type::Filled || !picture) {
        // The buffer is a member reused from image to image to spare an allocation for each, so it
        // must be cleared before it is filled.
        std::vector<float>& points = polygon_;
        points.clear();
        if (image.type == Image::Type::Filled) {
            const std::vector<Vec2> fan = image.FillFan(rect);
            if (fan.size() < 3) return;
            for (Vec2 local : fan) {
                const Vec2 at = toCanvas(local);
                points.push_back(at.x);
                points.push_back(at.y);
            }
        } else {
            for (Vec2 at : p) {
                points.push_back(at.x);
                points.push_back(at.y);
            }
        }
        CanvasRecord::Map map{1, 0, 0, 1, 0, 0};
        // The picture is mapped to the whole rectangle and not to the fan, so a partial fill
        // uncovers part of the picture instead of squeezing it into the filled area.
        if (picture) map = PictureMap(p[1], p[2], p[0], picture->width, picture->height);
        record_.Polygon(picture ? picture->texture : 0, points.data(), static_cast<int>(points.size() / 2), map,
                        Byte(color.r), Byte(color.g), Byte(color.b), Mathf::Clamp01(color.a));
        return;
    }
    DrawQuad(*picture, p, color);
}

// Finds the font size, in unscaled units, at which the text fits the rectangle. bestFit_ picks the
// sizes to try and the callback answers whether one fits, measuring through the page without
// drawing.
int WebBackend::BestFitSize(const Text& text, float pixelScale, Rect rect) {
    const int width = static_cast<int>(std::floor(rect.width * pixelScale + 0.5f));
    const int height = static_cast<int>(std::floor(rect.height * pixelScale + 0.5f));
    const bool wrap = text.horizontalOverflow == Text::HorizontalWrap::Wrap;
    // The page's strings are copied once the size is not known already.
    std::string utf8, family;
    bool copied = false, copyable = false;
    return bestFit_.Size(text, pixelScale, rect, [&](int size) {
        if (!copied) {
            copied = true;
            copyable = CopyUtf8(text.text, utf8) && CopyUtf8(text.font, family);
        }
        // Text that cannot be passed as a C string is reported as not fitting at any size.
        if (!copyable) return false;
        int block[5] = {};
        // Same rounding as in DrawText, so the size measured is the size drawn: 20 at scale 1.5 is
        // 30 pixels in both.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixelScale)));
        // No height limit is passed, so that the block reports its full height for the comparison.
        // When wrapping, the width is at least 1, since 0 stands for no wrapping.
        gyre_web_text(utf8.c_str(), family.c_str(), pixelSize, static_cast<int>(text.fontStyle), text.lineSpacing, 0,
                      wrap ? std::max(1, width) : 0, 0, 0, block);
        ++textLayouts_;
        return block[1] <= height && block[3] <= width;
    });
}

void WebBackend::DrawText(const UiDrawItem& item, const Text& text) {
    if (text.text.empty()) return;
    const std::optional<pictures::TextScale> scaled = pictures::UiTextScale(settled_, frame_, item);
    if (!scaled) return;
    const float toRest = scaled->toRest, scale = scaled->scale;
    const Rect rect = item.localRect;
    const int size = text.resizeTextForBestFit ? BestFitSize(text, scale, rect) : text.fontSize;
    TextSpec spec;
    spec.text = text.text;
    spec.family = text.font;
    spec.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    // The display-order mark travels in the same number as the font style: style 1 with the mark
    // is sent as 5. It is part of the cache key too, so marked and unmarked text never share a
    // picture.
    spec.style = static_cast<int>(text.fontStyle) | (text.inDisplayOrder ? kInDisplayOrder : 0);
    spec.lineSpacing = text.lineSpacing;
    spec.alignX = AnchorX(text.alignment);
    if (text.horizontalOverflow == Text::HorizontalWrap::Wrap)
        spec.wrapWidth = std::max(1, static_cast<int>(std::floor(rect.width * scale + 0.5f)));
    if (text.verticalOverflow == Text::VerticalWrap::Truncate)
        spec.maxHeight = std::max(1, static_cast<int>(std::floor(rect.height * scale + 0.5f)));
    Cached* picture = TextTexture(spec);
    if (!picture || !picture->texture) return;

    const std::array<Vec2, 4> p = pictures::UiTextCorners(item, text, picture->width, picture->height, scale,
                                                          std::abs(toRest - 1) < 1e-3f, static_cast<float>(height_));
    DrawQuad(*picture, p, item.color);
}

// ---------------------------------------------------------------- pictures

WebBackend::Cached* WebBackend::SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel) {
    // Looks for a picture of this exact size, then for a copy of another size to stand in, and
    // paints only when neither is found. The pixels painted so far this frame are passed to
    // StandIn and grow with each new painting. The returned pointer is into the cache and must not
    // be kept past the frame, as Evict may remove the entry.
    const std::optional<pictures::SpriteSize> size = pictures::SizeOf(sprite, width, height, pixelsPerSpritePixel);
    if (!size) return nullptr;
    if (Cached* found = pictures::Find(sprites_, size->key, frame_)) return found;
    if (Cached* standIn = pictures::StandIn(sprites_, sprite.name(), size->pixels, paintedThisFrame_, frame_)) {
        ++standInsThisFrame_;
        return standIn;
    }
    paintedThisFrame_ += size->pixels;
    const std::vector<std::uint8_t> rgba = pictures::Paint(painter_, sprite, *size, pixelsPerSpritePixel, unknownSprites_);
    ++spritePaints_;
    const Cached cached = MakeTexture(size->width, size->height, rgba.data());
    return &sprites_.emplace(TextureKey(size->key), cached).first->second;
}

WebBackend::Cached* WebBackend::TextTexture(const TextSpec& spec) {
    // The key only views the strings, so a hit copies nothing; an owning key is built when the
    // entry is stored. Whatever changes the block's look must be in it, or different texts would
    // share a picture.
    const TextureKey::View key{spec.text,
                               spec.family,
                               {spec.pixelSize, spec.style, TextureKey::Hundredths(spec.lineSpacing),
                                TextureKey::Hundredths(spec.alignX), spec.wrapWidth, spec.maxHeight}};
    if (Cached* found = pictures::Find(texts_, key, frame_)) return found;
    Cached cached;
    cached.lastUsed = frame_;
    std::string utf8, family;
    if (CopyUtf8(spec.text, utf8) && CopyUtf8(spec.family, family)) {
        int block[5] = {};
        cached.texture = gyre_web_text(utf8.c_str(), family.c_str(), spec.pixelSize, spec.style, spec.lineSpacing,
                                       spec.alignX, spec.wrapWidth, spec.maxHeight, 1, block);
        cached.width = block[0];
        cached.height = block[1];
        if (cached.texture) textureBytes_ += static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4;
        ++textLayouts_;
        ++textPaints_;
    }
    // Stored even when there is no texture, so that text the page cannot draw is not tried again
    // each frame while the entry lasts.
    return &texts_.emplace(TextureKey(key), cached).first->second;
}

WebBackend::Cached WebBackend::MakeTexture(int width, int height, const std::uint8_t* rgba) {
    Cached cached;
    cached.width = width;
    cached.height = height;
    cached.lastUsed = frame_;
    cached.texture = gyre_web_texture_create(width, height, rgba);
    // Four bytes a pixel, so 200 by 40 counts as 32000. DropTexture must subtract by the same
    // formula for the total to stay true.
    if (cached.texture) textureBytes_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return cached;
}

// Frees the page's texture but leaves the cache entry to the caller. The subtraction is capped at
// the current total, because the unsigned count would otherwise wrap round to a huge number.
void WebBackend::DropTexture(const Cached& picture) {
    if (!picture.texture) return;
    gyre_web_texture_destroy(picture.texture);
    textureBytes_ -= std::min(textureBytes_, static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
}

void WebBackend::Evict() {
    // The settled sizes are swept once every kKeepFrames frames, first at twice that count, so the
    // age limit passed is always above zero.
    if (frame_ % kKeepFrames == 0 && frame_ > kKeepFrames) settled_.ForgetOlderThan(frame_ - kKeepFrames);
    pictures::Evict({&sprites_, &texts_}, frame_, textureBytes_, pictures::TextureBudget(width_, height_), evictable_,
                    [this](const Cached& picture) { DropTexture(picture); });
}

void WebBackend::ForgetTextures() {
    // The page has none of them any more: nothing to give back.
    for (auto* cache : {&sprites_, &texts_}) cache->clear();
    textureBytes_ = 0;
}

void WebBackend::ClearTextures() {
    // Used at destruction, when the page still holds the textures: each one is given back before
    // its entry goes, since the id is known only from there.
    for (auto* cache : {&sprites_, &texts_}) {
        for (auto& entry : *cache) DropTexture(entry.second);
        cache->clear();
    }
    textureBytes_ = 0;
}

}  // namespace engine
