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
#include "engine/backend/sdl/SystemUrlOpener.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/backend/web/WebHapticsDevice.h"

// The page's side, in web.js.
extern "C" {
void gyre_web_start();
int gyre_web_next_event(float* out, char* text, int capacity);
void gyre_web_canvas_size(void* out);
double gyre_web_now();
void gyre_web_begin_frame(unsigned top, unsigned bottom);
void gyre_web_end_frame(double stepMs, int standIns, double textureBytes);
int gyre_web_texture_create(int width, int height, const std::uint8_t* rgba);
void gyre_web_texture_destroy(int id);
void gyre_web_draw(int id, float a, float b, float c, float d, float e, float f, int r, int g, int bl, float alpha);
void gyre_web_draw_polygon(int id, const float* points, int count, float a, float b, float c, float d, float e,
                           float f, int r, int g, int bl, float alpha);
void gyre_web_clip(int on, float left, float top, float width, float height);
int gyre_web_text(const char* text, const char* family, int pixelSize, int style, float lineSpacing, float alignX,
                  int wrapWidth, int maxHeight, int draw, int* out);
int gyre_web_lettering(const char* text, int pixelHeight, int bold, std::uint8_t* out, int capacity, int* size);
void gyre_web_open_tab(const char* url);
}

namespace engine {
namespace {

// As in the window: pictures unused this many frames go once there are many, and a frame paints at most
// this many pixels before a sprite makes do with another size of its picture (but always paints one, so
// that a picture larger than the budget is painted at the next frame that has painted nothing before it).
// The pictures together keep to a budget of bytes, at least three screenfuls.
constexpr std::uint64_t kKeepFrames = 90;
constexpr std::size_t kSoftTextureLimit = 160;
constexpr int kMaxTextureSide = 4096;
constexpr long kPaintBudgetPixels = 300000;
constexpr std::size_t kTextureBudgetBytes = 32u << 20;
constexpr float kTinyScale = 1e-4f;

// Kinds of the page's queued events (web.js).
enum EventKind { kNone, kPointerDown, kPointerMove, kPointerUp, kKeyDown, kKeyUp, kKeyPress, kHidden, kText, kShown };
// Key numbers of the page's events.
enum PageKey { kBack = 1, kEnter = 2, kSpaceKey = 3, kBackspace = 4 };

// Added to a text's style for the page: the text is already in display order, drawn left to right as it stands.
constexpr int kInDisplayOrder = 4;

int Byte(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

unsigned Rgb(Color c) {
    return static_cast<unsigned>(Byte(c.r)) << 16 | static_cast<unsigned>(Byte(c.g)) << 8 | static_cast<unsigned>(Byte(c.b));
}

std::string Number(float v) { return std::to_string(static_cast<long>(std::lround(v * 100.0f))); }

// The affine map that takes a picture's pixel (0, 0) to `origin`, (w, 0) to `xEnd` and (0, h) to `yEnd`.
std::array<float, 6> PictureMap(Vec2 origin, Vec2 xEnd, Vec2 yEnd, int w, int h) {
    const float iw = 1.0f / static_cast<float>(std::max(w, 1)), ih = 1.0f / static_cast<float>(std::max(h, 1));
    return {(xEnd.x - origin.x) * iw, (xEnd.y - origin.y) * iw, (yEnd.x - origin.x) * ih, (yEnd.y - origin.y) * ih,
            origin.x, origin.y};
}

bool CopyUtf8(std::string_view s, std::string& out) {
    out.assign(s);
    return out.find('\0') == std::string::npos;
}

}  // namespace

WebBackend::WebBackend(const Options& options) : options_(options) {
    gyre_web_start();
    UpdateScreen();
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
    if (haptics_ && Rumble::device() == haptics_.get()) Rumble::SetDevice(nullptr);
    if (audio_ && Audio::device() == audio_.get()) Audio::SetDevice(nullptr);
    ClearTextures();
}

// ---------------------------------------------------------------- frame time and screen

double WebBackend::FrameSeconds() {
    const double now = gyre_web_now();
    if (lastNow_ == 0) {
        lastNow_ = now;
        return 1.0 / 60.0;
    }
    const double seconds = (now - lastNow_) / 1000.0;
    lastNow_ = now;
    // A page that was in the background hands the game no quarter-minute frame.
    return std::clamp(seconds, 0.0, 0.25);
}

void WebBackend::UpdateScreen() {
    struct {
        int width;
        int height;
        float ratio;
    } size{1, 1, 1};
    gyre_web_canvas_size(&size);
    width_ = std::max(size.width, 1);
    height_ = std::max(size.height, 1);
    pixelRatio_ = size.ratio > 0 ? size.ratio : 1.0f;
    Screen::SetSize(width_, height_);
    Screen::SetSafeArea({0, 0, static_cast<float>(width_), static_cast<float>(height_)});
    Screen::SetDpi(96.0f * pixelRatio_);
}

Vec2 WebBackend::CanvasToScreen(float x, float y) const { return {x, static_cast<float>(height_) - y}; }

// ---------------------------------------------------------------- input

void WebBackend::PollInput(Engine& engine, Input& input) {
    UpdateScreen();
    for (Finger& f : fingers_) f.wentDownThisPoll = false;
    keyPressedThisPoll_.fill(false);
    if (releaseHeld_) {
        releaseHeld_ = false;
        ReleaseHeld(input);
    }
    const EventSystem* events = EventSystem::current();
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
                PointerMove(input, id, CanvasToScreen(e[1], e[2]));
                break;
            case kPointerUp:
                PointerUp(input, id, CanvasToScreen(e[1], e[2]));
                break;
            case kKeyDown:
            case kKeyUp: {
                const bool down = kind == kKeyDown;
                if (id == kBackspace && typing) {
                    if (down) typing->FeedBackspace();
                } else if (e[1] != 0) {
                    break;  // a held key repeats only in a text field
                } else if (id == kBack || id == kBackspace) {
                    Key(input, KeyCode::Escape, down);
                } else if (id == kEnter) {
                    if (typing && down) typing->FeedSubmit();
                    else if (!typing) Key(input, KeyCode::Return, down);
                } else if (id == kSpaceKey && !typing) {
                    Key(input, KeyCode::Space, down);
                }
                break;
            }
            case kKeyPress:
                Key(input, KeyCode::Escape, true);
                Key(input, KeyCode::Escape, false);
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

void WebBackend::PointerDown(Input& input, int pointer, Vec2 position) {
    // While multi-touch is off only the first finger counts: the others are not followed at all.
    const bool anyDown = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; });
    if (anyDown && !Input::multiTouchEnabled()) return;
    for (int slot = 0; slot < Input::kMaxFingers; ++slot) {
        Finger& f = fingers_[static_cast<std::size_t>(slot)];
        if (f.down) continue;
        f.down = true;
        f.wentDownThisPoll = true;
        f.pointer = pointer;
        f.position = position;
        input.FeedFinger(slot, position, true);
        return;
    }
}

void WebBackend::PointerMove(Input& input, int pointer, Vec2 position) {
    for (int slot = 0; slot < Input::kMaxFingers; ++slot) {
        Finger& f = fingers_[static_cast<std::size_t>(slot)];
        if (!f.down || f.pointer != pointer) continue;
        f.position = position;
        input.FeedFinger(slot, position, true);
        return;
    }
}

void WebBackend::PointerUp(Input& input, int pointer, Vec2 position) {
    for (int slot = 0; slot < Input::kMaxFingers; ++slot) {
        Finger& f = fingers_[static_cast<std::size_t>(slot)];
        if (!f.down || f.pointer != pointer) continue;
        f.down = false;
        f.position = position;
        // Down and up between two frames: the frame still sees the press, and its end one frame later.
        if (f.wentDownThisPoll) input.FeedTap(slot, position);
        else input.FeedFinger(slot, position, false);
        return;
    }
}

void WebBackend::Key(Input& input, KeyCode key, bool down) {
    const auto k = static_cast<std::size_t>(key);
    if (down) {
        if (keyDown_[k]) return;
        keyDown_[k] = true;
        keyPressedThisPoll_[k] = true;
        input.FeedKey(key, true);
        return;
    }
    if (!keyDown_[k]) return;
    keyDown_[k] = false;
    if (keyPressedThisPoll_[k]) input.FeedKeyPress(key);
    else input.FeedKey(key, false);
}

void WebBackend::ReleaseHeld(Input& input) {
    // A page sent away never hears the finger or key come up.
    for (Finger& f : fingers_)
        if (f.down) PointerUp(input, f.pointer, f.position);
    for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key) Key(input, static_cast<KeyCode>(key), false);
}

void WebBackend::PageHidden(Engine& engine) {
    releaseHeld_ = true;
    if (paused_) return;
    paused_ = true;
    if (audio_) audio_->SetSuspended(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
}

void WebBackend::SetPaused(Engine& engine, bool paused) {
    if (paused) ReleaseHeld(engine.input());
    if (paused_ == paused) return;
    paused_ = paused;
    if (audio_) audio_->SetSuspended(paused);
    engine.SendApplicationFocus(!paused);
    engine.SendApplicationPause(paused);
}

// ---------------------------------------------------------------- drawing

void WebBackend::Present(Engine& engine) {
    paintedThisFrame_ = 0;
    standInsThisFrame_ = 0;
    gyre_web_begin_frame(Rgb(options_.backgroundTop), Rgb(options_.backgroundBottom));
    DrawWorld(engine);
    DrawUi(engine);
    gyre_web_end_frame(stepMs_, standInsThisFrame_, static_cast<double>(textureBytes_));
    ++frame_;
    Evict();
}

void WebBackend::DrawQuad(const Cached& picture, const std::array<Vec2, 4>& p, Color color, bool flipX, bool flipY) {
    // The picture's top-left pixel goes to the upper-left corner, unless flipped.
    const std::size_t origin = flipX ? (flipY ? 3 : 2) : (flipY ? 0 : 1);
    const std::size_t xEnd = flipX ? (flipY ? 0 : 1) : (flipY ? 3 : 2);
    const std::size_t yEnd = flipX ? (flipY ? 2 : 3) : (flipY ? 1 : 0);
    const auto m = PictureMap(p[origin], p[xEnd], p[yEnd], picture.width, picture.height);
    gyre_web_draw(picture.texture, m[0], m[1], m[2], m[3], m[4], m[5], Byte(color.r), Byte(color.g), Byte(color.b),
                  Mathf::Clamp01(color.a));
}

void WebBackend::DrawWorld(Engine& engine) {
    const Camera& camera = Camera::main();
    const float screenH = static_cast<float>(height_);
    auto toCanvas = [&](Vec2 world) {
        const Vec2 s = camera.WorldToScreenPoint(world);
        return Vec2{s.x, screenH - s.y};
    };
    const float pixelsPerUnit = 1.0f / camera.unitsPerPixel();

    for (const WorldDrawItem& item : WorldDrawList::Collect(engine, camera)) {
        if (item.sprite) {
            const SpriteRenderer& s = *item.sprite;
            std::array<Vec2, 4> p{};
            for (std::size_t i = 0; i < 4; ++i) p[i] = Vec2{item.screenCorners[i].x, screenH - item.screenCorners[i].y};
            const Vec3 lossy = s.transform().lossyScale();
            const Vec2 drawn{std::abs(lossy.x), std::abs(lossy.y)};
            if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) continue;
            // A pulse paints the picture at the size it rests at; the quad scales it meanwhile.
            const Vec2 rest = settled_.PaintScale(&s, drawn, frame_, drawn);
            const float w = (p[2] - p[1]).Length() * rest.x / drawn.x, h = (p[1] - p[0]).Length() * rest.y / drawn.y;
            Cached* picture = SpriteTexture(*s.sprite, w, h, w / std::max(1.0f, s.sprite->pixelSize().x));
            if (picture && picture->texture) DrawQuad(*picture, p, s.color, s.flipX, s.flipY);
            continue;
        }
        const TextMesh& t = *item.text;
        if (t.text.empty()) continue;
        const Transform& transform = t.transform();
        const float drawnScale = std::abs(transform.lossyScale().y);
        if (!(drawnScale > kTinyScale)) continue;
        // Laid out at the scale it rests at; the transform scales the block to the one it has now.
        const float scale = settled_.PaintScale(&t, {drawnScale, drawnScale}, frame_, {drawnScale, drawnScale}).y;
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
        const float unit = scale * pixelsPerUnit;
        const float bw = static_cast<float>(picture->width) / unit, bh = static_cast<float>(picture->height) / unit;
        const float x0 = -bw * AnchorX(t.anchor), y0 = -bh * AnchorY(t.anchor);
        const Vec3 local[4] = {{x0, y0}, {x0, y0 + bh}, {x0 + bw, y0 + bh}, {x0 + bw, y0}};
        std::array<Vec2, 4> p{};
        for (std::size_t i = 0; i < 4; ++i) p[i] = toCanvas(transform.TransformPoint(local[i]).xy());
        DrawQuad(*picture, p, t.color);
    }
}

void WebBackend::DrawUi(Engine& engine) {
    const std::vector<UiDrawItem> items = UiDrawList::Collect(engine);
    bool clipping = false;
    for (const UiDrawItem& item : items) {
        if (item.clipped) {
            const Rect c = item.clipRect;
            const float x0 = std::floor(c.x), x1 = std::ceil(c.xMax());
            const float top = std::floor(static_cast<float>(height_) - c.yMax());
            const float bottom = std::ceil(static_cast<float>(height_) - c.y);
            if (x1 <= x0 || bottom <= top) continue;
            gyre_web_clip(1, x0, top, x1 - x0, bottom - top);
            clipping = true;
        } else if (clipping) {
            gyre_web_clip(0, 0, 0, 0, 0);
            clipping = false;
        }
        if (item.image) DrawImage(item, *item.image);
        else if (item.text) DrawText(item, *item.text);
    }
    if (clipping) gyre_web_clip(0, 0, 0, 0, 0);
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
        const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
        if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return;
        // A pop-in paints the picture at the size it comes to rest at; the quad scales it meanwhile.
        const Vec2 rest = settled_.PaintScale(item.graphic, drawn, frame_, {1, 1});
        const Vec2 toRest{rest.x / drawn.x, rest.y / drawn.y};
        const Sprite& sprite = *image.sprite;
        const float w = rect.width * m.ScaleX() * toRest.x, h = rect.height * m.ScaleY() * toRest.y;
        float perSpritePixel = w / std::max(1.0f, sprite.pixelSize().x);
        if (image.type == Image::Type::Sliced) {
            const Canvas* canvas = item.graphic ? item.graphic->canvas() : nullptr;
            const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
            const float reference = root ? root->referencePixelsPerUnit() : 100.0f;
            perSpritePixel = item.pixelScale * (toRest.x + toRest.y) / 2 * reference / std::max(sprite.pixelsPerUnit(), 1e-3f);
        }
        picture = SpriteTexture(sprite, w, h, perSpritePixel);
        if (!picture || !picture->texture) return;
    }
    const std::array<Vec2, 4> p{toCanvas({rect.x, rect.y}), toCanvas({rect.x, rect.yMax()}),
                                toCanvas({rect.xMax(), rect.yMax()}), toCanvas({rect.xMax(), rect.y})};
    const Color color = item.color;
    if (image.type == Image::Type::Filled || !picture) {
        std::vector<float> points;
        if (image.type == Image::Type::Filled) {
            const std::vector<Vec2> fan = image.FillFan(rect);
            if (fan.size() < 3) return;
            points.reserve(fan.size() * 2);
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
        std::array<float, 6> map{1, 0, 0, 1, 0, 0};
        if (picture) map = PictureMap(p[1], p[2], p[0], picture->width, picture->height);
        gyre_web_draw_polygon(picture ? picture->texture : 0, points.data(), static_cast<int>(points.size() / 2), map[0],
                              map[1], map[2], map[3], map[4], map[5], Byte(color.r), Byte(color.g), Byte(color.b),
                              Mathf::Clamp01(color.a));
        return;
    }
    DrawQuad(*picture, p, color);
}

int WebBackend::BestFitSize(const Text& text, float pixelScale, Rect rect) {
    const int lo = std::max(1, std::min(text.resizeTextMinSize, text.resizeTextMaxSize));
    const int hi = std::max(lo, text.resizeTextMaxSize);
    const int width = static_cast<int>(std::floor(rect.width * pixelScale + 0.5f));
    const int height = static_cast<int>(std::floor(rect.height * pixelScale + 0.5f));
    const bool wrap = text.horizontalOverflow == Text::HorizontalWrap::Wrap;
    std::string key = text.text;
    key += '\x1f' + text.font + '\x1f' + std::to_string(static_cast<int>(text.fontStyle)) + ':' + std::to_string(lo) + ':' +
           std::to_string(hi) + ':' + std::to_string(width) + 'x' + std::to_string(height) + ':' + Number(pixelScale) + ':' +
           Number(text.lineSpacing) + (wrap ? "w" : "o");
    if (auto found = bestFit_.find(key); found != bestFit_.end()) return found->second;
    if (bestFit_.size() > 512) bestFit_.clear();
    std::string utf8, family;
    if (!CopyUtf8(text.text, utf8) || !CopyUtf8(text.font, family)) return lo;
    auto fits = [&](int size) {
        int block[5] = {};
        const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixelScale)));
        gyre_web_text(utf8.c_str(), family.c_str(), pixelSize, static_cast<int>(text.fontStyle), text.lineSpacing, 0,
                      wrap ? std::max(1, width) : 0, 0, 0, block);
        ++textLayouts_;
        return block[1] <= height && block[3] <= width;
    };
    int best = lo, a = lo, b = hi;
    while (a <= b) {
        const int mid = (a + b) / 2;
        if (fits(mid)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    bestFit_.emplace(std::move(key), best);
    return best;
}

void WebBackend::DrawText(const UiDrawItem& item, const Text& text) {
    if (text.text.empty()) return;
    const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return;
    // A popping label is laid out at the size it comes to rest at and scaled by the quad meanwhile.
    const Vec2 rest = settled_.PaintScale(item.graphic, drawn, frame_, {1, 1});
    const float toRest = (rest.x / drawn.x + rest.y / drawn.y) / 2;
    const float scale = item.pixelScale * toRest;
    if (scale <= 0) return;
    const Rect rect = item.localRect;
    const int size = text.resizeTextForBestFit ? BestFitSize(text, scale, rect) : text.fontSize;
    TextSpec spec;
    spec.text = text.text;
    spec.family = text.font;
    spec.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    spec.style = static_cast<int>(text.fontStyle) | (text.inDisplayOrder ? kInDisplayOrder : 0);
    spec.lineSpacing = text.lineSpacing;
    spec.alignX = AnchorX(text.alignment);
    if (text.horizontalOverflow == Text::HorizontalWrap::Wrap)
        spec.wrapWidth = std::max(1, static_cast<int>(std::floor(rect.width * scale + 0.5f)));
    if (text.verticalOverflow == Text::VerticalWrap::Truncate)
        spec.maxHeight = std::max(1, static_cast<int>(std::floor(rect.height * scale + 0.5f)));
    Cached* picture = TextTexture(spec);
    if (!picture || !picture->texture) return;

    const float bw = static_cast<float>(picture->width) / scale, bh = static_cast<float>(picture->height) / scale;
    const float x0 = rect.x + (rect.width - bw) * AnchorX(text.alignment);
    const float y0 = rect.y + (rect.height - bh) * AnchorY(text.alignment);
    const Affine2D& m = item.localToScreen;
    const float screenH = static_cast<float>(height_);
    auto toCanvas = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenH - s.y};
    };
    std::array<Vec2, 4> p{toCanvas({x0, y0}), toCanvas({x0, y0 + bh}), toCanvas({x0 + bw, y0 + bh}), toCanvas({x0 + bw, y0})};
    // Upright text at its own size lands on whole pixels, so that its glyphs stay sharp.
    const bool upright = std::abs(toRest - 1) < 1e-3f && std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f && m.a > 0 && m.d > 0 &&
                         std::abs(m.a - m.d) < 1e-3f * m.a;
    if (upright) {
        const Vec2 topLeft{std::round(p[1].x), std::round(p[1].y)};
        const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
        p = {Vec2{topLeft.x, topLeft.y + h}, topLeft, Vec2{topLeft.x + w, topLeft.y}, Vec2{topLeft.x + w, topLeft.y + h}};
    }
    DrawQuad(*picture, p, item.color);
}

// ---------------------------------------------------------------- pictures

WebBackend::Cached* WebBackend::SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel) {
    if (!(width >= 0.5f) || !(height >= 0.5f)) return nullptr;  // also turns away NaN
    const int w = std::clamp(static_cast<int>(std::ceil(width - 0.01f)), 1, kMaxTextureSide);
    const int h = std::clamp(static_cast<int>(std::ceil(height - 0.01f)), 1, kMaxTextureSide);
    const SpriteBorder& border = sprite.border();
    const bool bordered = border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0;
    std::string key = sprite.name();
    key += '#' + std::to_string(w) + 'x' + std::to_string(h);
    if (bordered) key += '@' + Number(pixelsPerSpritePixel);
    if (auto found = sprites_.find(key); found != sprites_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    const long pixels = static_cast<long>(w) * h;
    if (paintedThisFrame_ > 0 && paintedThisFrame_ + pixels > kPaintBudgetPixels) {
        const std::string prefix = sprite.name() + '#';
        Cached* nearest = nullptr;
        long nearestGap = 0;
        for (auto& [other, cached] : sprites_) {
            if (other.compare(0, prefix.size(), prefix) != 0 || !cached.texture) continue;
            const long gap = std::abs(static_cast<long>(cached.width) * cached.height - pixels);
            if (!nearest || gap < nearestGap) {
                nearest = &cached;
                nearestGap = gap;
            }
        }
        if (nearest) {
            nearest->lastUsed = frame_;
            ++standInsThisFrame_;
            return nearest;
        }
    }
    paintedThisFrame_ += pixels;
    Raster raster;
    const bool known = painter_.Paint({sprite.name(), w, h, pixelsPerSpritePixel, border}, raster);
    ++spritePaints_;
    if (!known && unknownSprites_.insert(sprite.name()).second)
        Log::Dev("no painter for sprite '" + sprite.name() + "': drawn as a plain rounded rectangle");
    Cached cached;
    {
        const std::vector<std::uint8_t> rgba = raster.ToRgba8();
        raster = Raster();
        cached = MakeTexture(w, h, rgba.data());
    }
    return &sprites_.emplace(std::move(key), cached).first->second;
}

WebBackend::Cached* WebBackend::TextTexture(const TextSpec& spec) {
    std::string key(spec.text);
    key += '\x1f';
    key += spec.family;
    key += '\x1f' + std::to_string(spec.pixelSize) + ':' + std::to_string(spec.style) + ':' + Number(spec.lineSpacing) +
           ':' + Number(spec.alignX) + ':' + std::to_string(spec.wrapWidth) + ':' + std::to_string(spec.maxHeight);
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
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
    }
    return &texts_.emplace(std::move(key), cached).first->second;
}

WebBackend::Cached WebBackend::MakeTexture(int width, int height, const std::uint8_t* rgba) {
    Cached cached;
    cached.width = width;
    cached.height = height;
    cached.lastUsed = frame_;
    cached.texture = gyre_web_texture_create(width, height, rgba);
    if (cached.texture) textureBytes_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return cached;
}

void WebBackend::DropTexture(const Cached& picture) {
    if (!picture.texture) return;
    gyre_web_texture_destroy(picture.texture);
    textureBytes_ -= std::min(textureBytes_, static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
}

void WebBackend::Evict() {
    if (frame_ % kKeepFrames == 0 && frame_ > kKeepFrames) settled_.ForgetOlderThan(frame_ - kKeepFrames);
    for (auto* cache : {&sprites_, &texts_}) {
        if (cache->size() <= kSoftTextureLimit) continue;
        for (auto it = cache->begin(); it != cache->end();) {
            if ((it->second.lastUsed + kKeepFrames < frame_ || cache->size() > 4 * kSoftTextureLimit) &&
                it->second.lastUsed + 1 < frame_) {
                DropTexture(it->second);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
    const std::size_t budget = std::max(kTextureBudgetBytes, 3 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (textureBytes_ <= budget) return;
    // Over the budget (pop-ins, turns and resizes leave many sizes behind): the least recently used go first.
    for (auto* cache : {&sprites_, &texts_}) {
        evictable_.clear();
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.lastUsed + 1 < frame_) evictable_.emplace_back(it->second.lastUsed, it);
        std::sort(evictable_.begin(), evictable_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [used, it] : evictable_) {
            if (textureBytes_ <= budget / 2) break;
            DropTexture(it->second);
            cache->erase(it);
        }
    }
    evictable_.clear();
}

void WebBackend::ClearTextures() {
    for (auto* cache : {&sprites_, &texts_}) {
        for (auto& entry : *cache) DropTexture(entry.second);
        cache->clear();
    }
    textureBytes_ = 0;
}

}  // namespace engine
