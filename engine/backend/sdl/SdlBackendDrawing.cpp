#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/UiDrawList.h"
#include "engine/backend/core/DrawnSizes.h"
#include "engine/backend/sdl/FrameRecord.h"
#include "engine/backend/sdl/QuadBatch.h"
#include "engine/backend/sdl/TextFitting.h"
#include "engine/backend/sdl/TextRenderer.h"

// The window's drawing: a frame's draw calls recorded (the backdrop, the world by sorting order, the UI
// canvases over it in runs of one texture) and then issued to the renderer.

namespace engine {
namespace {

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Vertex Vertex(Vec2 position, SDL_Color color, Vec2 uv = {}) {
    SDL_Vertex v;
    v.position = {position.x, position.y};
    v.color = color;
    v.tex_coord = {uv.x, uv.y};
    return v;
}

}  // namespace

void SdlBackend::DrawFrame(Engine& engine, bool newFrame) {
    RecordFrame(engine, newFrame);
    IssueFrame();
}

void SdlBackend::RecordFrame(Engine& engine, bool newFrame) {
    if (newFrame) paintedThisFrame_ = 0;
    record_->Clear();
    UiDrawList::Collect(engine, uiItems_);
    const std::size_t first = CoveringUiItem();
    if (first == uiItems_.size()) {
        DrawBackground();
        DrawWorld(engine);
    }
    DrawUi(first < uiItems_.size() ? first : 0);
}

void SdlBackend::IssueFrame() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SetGameViewport(false);
    SDL_RenderClear(renderer_);
    SetGameViewport(true);
    record_->Issue(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SetGameViewport(false);
}

std::uint64_t SdlBackend::RecordSignature() const {
    // Where the game lies in the window too: the bars and the viewport are drawn from it.
    std::uint64_t signature = record_->Signature();
    for (int v : {area_.x, area_.y, area_.width, area_.height, outputWidth_, outputHeight_})
        signature = (signature ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))) * 1099511628211ull;
    return signature;
}

void SdlBackend::SetGameViewport(bool game) {
    // The game draws in its part of the window; clears, reads and the bars take the whole of it.
    const bool bars = area_.width != outputWidth_ || area_.height != outputHeight_;
    const SDL_Rect rect{area_.x, area_.y, area_.width, area_.height};
    SDL_RenderSetViewport(renderer_, game && bars ? &rect : nullptr);
}

void SdlBackend::DrawBackground() {
    // Opaque over the cleared window: the same pixels as blending, without reading back every pixel of the
    // window (most of a frame's cost on a software GL driver).
    const float w = static_cast<float>(drawableWidth_), h = static_cast<float>(drawableHeight_);
    const SDL_Color top = ToSdl(options_.backgroundTop), bottom = ToSdl(options_.backgroundBottom);
    const SDL_Vertex v[4] = {Vertex({0, 0}, top), Vertex({w, 0}, top), Vertex({w, h}, bottom), Vertex({0, h}, bottom)};
    record_->Add(nullptr, SDL_BLENDMODE_NONE, nullptr, v, 4);
}

void SdlBackend::GatherWorld(Engine& engine) {
    using Item = WorldItem;
    std::vector<Item>& items = worldItems_;
    items.clear();
    engine.ForEachObject(
        [&items](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
                    if (s->sprite && s->color.a > 0) items.push_back({s->sortingOrder, items.size(), s, nullptr});
                } else if (const auto* t = dynamic_cast<const TextMesh*>(c.get())) {
                    if (!t->text.empty() && t->color.a > 0) items.push_back({t->sortingOrder, items.size(), nullptr, t});
                }
            }
        },
        false);
    // By sorting order, then the walk's order (std::stable_sort would take a buffer every frame).
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.order < b.order || (a.order == b.order && a.seq < b.seq); });
}

Vec2 SdlBackend::WorldToWindow(Vec2 world) const {
    const Vec2 s = Camera::main().WorldToScreenPoint(world);
    return Vec2{s.x, static_cast<float>(drawableHeight_) - s.y};
}

SdlBackend::Cached* SdlBackend::WorldSpriteTexture(const SpriteRenderer& s, std::array<Vec2, 4>& p) {
    const std::array<Vec2, 4> corners = s.worldCorners();  // lower-left, upper-left, upper-right, lower-right
    for (std::size_t i = 0; i < 4; ++i) p[i] = WorldToWindow(corners[i]);
    const std::optional<pictures::PaintSize> size = pictures::WorldSpriteSize(settled_, frame_, s, p);
    if (!size) return nullptr;
    return SpriteTexture(*s.sprite, size->width, size->height, size->perSpritePixel);
}

std::optional<TextRequest> SdlBackend::WorldTextRequest(const TextMesh& t, float& scale) {
    const std::optional<float> rest = pictures::WorldTextScale(settled_, frame_, t);
    if (!rest) return std::nullopt;
    scale = *rest;
    const float pixelsPerUnit = 1.0f / Camera::main().unitsPerPixel();
    const int pixelSize = static_cast<int>(std::lround(t.lineHeight() * scale * pixelsPerUnit));
    if (pixelSize < 1 || !Typesetter().ready()) return std::nullopt;
    TextRequest request;
    request.text = t.text;
    request.family = t.font;
    request.pixelSize = pixelSize;
    request.style = t.fontStyle;
    request.lineSpacing = t.lineSpacing;
    request.alignX = t.alignment == TextMesh::Alignment::Left ? 0.0f : (t.alignment == TextMesh::Alignment::Center ? 0.5f : 1.0f);
    return request;
}

void SdlBackend::DrawWorld(Engine& engine) {
    GatherWorld(engine);
    const float pixelsPerUnit = 1.0f / Camera::main().unitsPerPixel();
    for (const WorldItem& item : worldItems_) {
        if (item.sprite) {
            const SpriteRenderer& s = *item.sprite;
            std::array<Vec2, 4> p{};
            Cached* texture = WorldSpriteTexture(s, p);
            if (!texture || !texture->texture) continue;
            float u0 = 0, u1 = 1, v0 = 1, v1 = 0;  // v0 at the bottom edge
            if (s.flipX) std::swap(u0, u1);
            if (s.flipY) std::swap(v0, v1);
            const SDL_Color color = ToSdl(s.color);
            const SDL_Vertex v[4] = {Vertex(p[0], color, {u0, v0}), Vertex(p[1], color, {u0, v1}),
                                     Vertex(p[2], color, {u1, v1}), Vertex(p[3], color, {u1, v0})};
            // The texture's blend mode is the draw's (the UI draws opaque pictures without blending).
            record_->Add(texture->texture, texture->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                        nullptr, v, 4);
            continue;
        }
        const TextMesh& t = *item.text;
        float scale = 1;
        const std::optional<TextRequest> request = WorldTextRequest(t, scale);
        if (!request) continue;
        Cached* texture = TextTexture(*request);
        if (!texture || !texture->texture) continue;
        std::array<Vec2, 4> p = pictures::WorldTextCorners(t, texture->width, texture->height, scale * pixelsPerUnit);
        for (Vec2& corner : p) corner = WorldToWindow(corner);
        const SDL_Color color = ToSdl(t.color);
        const SDL_Vertex v[4] = {Vertex(p[0], color, {0, 1}), Vertex(p[1], color, {0, 0}), Vertex(p[2], color, {1, 0}),
                                 Vertex(p[3], color, {1, 1})};
        record_->Add(texture->texture, SDL_BLENDMODE_BLEND, nullptr, v, 4);
    }
}

std::size_t SdlBackend::CoveringUiItem() {
    // The last item drawn that covers the whole window with opaque pixels (a menu's backdrop): nothing
    // before it can show.
    const float w = static_cast<float>(drawableWidth_), h = static_cast<float>(drawableHeight_);
    for (std::size_t i = uiItems_.size(); i-- > 0;) {
        const UiDrawItem& item = uiItems_[i];
        if (!item.image || item.clipped || item.image->type == Image::Type::Filled) continue;
        if (ToSdl(item.color).a != 255) continue;
        const Affine2D& m = item.localToScreen;
        if (std::abs(m.b) > 1e-6f || std::abs(m.c) > 1e-6f) continue;
        const Rect r = item.drawRect;
        const Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.xMax(), r.yMax()});
        if (std::min(a.x, b.x) > 0 || std::max(a.x, b.x) < w || std::min(a.y, b.y) > 0 || std::max(a.y, b.y) < h) continue;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        if (ImageTexture(item, *item.image, texture, opaque) && opaque) return i;
    }
    return uiItems_.size();
}

void SdlBackend::DrawUi(std::size_t first) {
    const std::vector<UiDrawItem>& items = uiItems_;
    QuadBatch& batch = *uiBatch_;
    batch.Clear();
    for (std::size_t i = first; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        SDL_Rect clip{};
        if (!ClipOf(item, clip)) continue;
        const SDL_Rect* clipOrNull = item.clipped ? &clip : nullptr;
        if (item.image) {
            DrawImage(item, *item.image, clipOrNull);
        } else if (item.text) {
            DrawText(item, *item.text, clipOrNull);
        }
    }
    DrawBatch();
}

bool SdlBackend::ClipOf(const UiDrawItem& item, SDL_Rect& clip) const {
    if (!item.clipped) return true;
    const Rect c = item.clipRect;
    const int x0 = static_cast<int>(std::floor(c.x)), x1 = static_cast<int>(std::ceil(c.xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(drawableHeight_) - c.yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(drawableHeight_) - c.y));
    clip = {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    return clip.w > 0 && clip.h > 0;
}

void SdlBackend::DrawBatch() {
    QuadBatch& batch = *uiBatch_;
    if (batch.size() == 0) return;
    for (std::uint32_t i : batch.Order()) {
        const QuadBatch::Quad& q = batch[i];
        record_->Add(q.texture, q.blend, q.clipped ? &q.clip : nullptr, q.vertices, 4);
    }
    batch.Clear();
}

bool SdlBackend::ImageTexture(const UiDrawItem& item, const Image& image, SDL_Texture*& texture, bool& opaque,
                              const Cached** cachedOut) {
    texture = nullptr;
    if (cachedOut) *cachedOut = nullptr;
    opaque = true;  // a plain colour, opaque when its colour is
    if (!image.sprite) return true;
    const std::optional<pictures::PaintSize> size = pictures::UiImageSize(settled_, frame_, item, image);
    if (!size) return false;
    Cached* cached = SpriteTexture(*image.sprite, size->width, size->height, size->perSpritePixel);
    // (Before the renderer opens, a picture painted for it counts: PrepareFrame.)
    if (!cached || !cached->painted()) return false;
    texture = cached->texture;
    opaque = cached->opaque;
    if (cachedOut) *cachedOut = cached;
    return true;
}

void SdlBackend::DrawImage(const UiDrawItem& item, const Image& image, const SDL_Rect* clip) {
    const Rect rect = item.drawRect;
    if (rect.width <= 0 || rect.height <= 0) return;
    const Affine2D& m = item.localToScreen;
    const float screenH = static_cast<float>(drawableHeight_);
    auto toSdl = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenH - s.y};
    };
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    const Cached* cached = nullptr;
    if (!ImageTexture(item, image, texture, opaque, &cached)) return;
    const SDL_Color color = ToSdl(item.color);
    auto uv = [&](Vec2 p) { return Vec2{(p.x - rect.x) / rect.width, 1 - (p.y - rect.y) / rect.height}; };
    if (image.type == Image::Type::Filled) {
        // A fan of its own: what was gathered before it is drawn first, and nothing moves past it.
        const std::vector<Vec2> fan = image.FillFan(rect);
        if (fan.size() < 3) return;
        std::vector<SDL_Vertex> v;
        v.reserve(fan.size());
        for (Vec2 p : fan) v.push_back(Vertex(toSdl(p), color, uv(p)));
        std::vector<int> index;
        index.reserve((fan.size() - 2) * 3);
        for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
            index.push_back(0);
            index.push_back(static_cast<int>(i));
            index.push_back(static_cast<int>(i + 1));
        }
        DrawBatch();
        record_->Add(texture, SDL_BLENDMODE_BLEND, clip, v.data(), static_cast<int>(v.size()), index.data(),
                    static_cast<int>(index.size()));
        return;
    }
    const Vec2 corners[4] = {{rect.x, rect.y}, {rect.x, rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex(toSdl(corners[i]), color, uv(corners[i]));
    // Opaque pixels in an opaque colour replace what lies under them: no blending, which would read every
    // pixel under the quad back for nothing (and lets the GL driver drop what lies under a covering picture).
    if (opaque || color.a != 255 || !cached || !QueueOpaqueCore(*cached, v, clip))
        uiBatch_->Add(texture, opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, clip, v);
}

// A large upright picture whose middle is opaque (a panel) is drawn as the same quad four times more, each
// cut to a part of the window: its opaque middle without blending, and the band around it blended. Every
// pixel is the same (each is drawn once, from the same triangles); the middle reads nothing back, and the GL
// driver drops whatever was drawn before it in the screen tiles it covers (the dimmer and the world under a
// result screen's panel).
bool SdlBackend::QueueOpaqueCore(const Cached& cached, const SDL_Vertex (&v)[4], const SDL_Rect* clip) {
    if (clip || cached.coreW <= 0 || cached.coreH <= 0 || cached.width <= 0 || cached.height <= 0) return false;
    // Upright: v[0] lower left, v[1] upper left, v[2] upper right, v[3] lower right, in window pixels (y down).
    if (v[0].position.x != v[1].position.x || v[2].position.x != v[3].position.x || v[1].position.y != v[2].position.y ||
        v[0].position.y != v[3].position.y || !(v[2].position.x > v[1].position.x) || !(v[0].position.y > v[1].position.y))
        return false;
    const float left = v[1].position.x, top = v[1].position.y;
    const float sx = (v[2].position.x - left) / static_cast<float>(cached.width);
    const float sy = (v[0].position.y - top) / static_cast<float>(cached.height);
    // The pixels whose centre samples only opaque texels (a texel of margin beyond the filter's reach).
    auto first = [](float origin, float scale, int texel) {
        return static_cast<int>(std::ceil(origin + (static_cast<float>(texel) + 1.5f) * scale - 0.5f));
    };
    auto last = [](float origin, float scale, int texel) {
        return static_cast<int>(std::floor(origin + (static_cast<float>(texel) - 1.5f) * scale - 0.5f));
    };
    const int x0 = std::max(first(left, sx, cached.coreX), 0);
    const int x1 = std::min(last(left, sx, cached.coreX + cached.coreW) + 1, drawableWidth_);
    const int y0 = std::max(first(top, sy, cached.coreY), 0);
    const int y1 = std::min(last(top, sy, cached.coreY + cached.coreH) + 1, drawableHeight_);
    // Worth four more draws only when the middle holds whole tiles of the GL driver (64 pixels square).
    constexpr int kLeast = 128;
    if (x1 - x0 < kLeast || y1 - y0 < kLeast) return false;
    const int bx0 = static_cast<int>(std::floor(left)) - 1, bx1 = static_cast<int>(std::ceil(v[2].position.x)) + 1;
    const int by0 = static_cast<int>(std::floor(top)) - 1, by1 = static_cast<int>(std::ceil(v[0].position.y)) + 1;
    const SDL_Rect middle{x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect band[4] = {{bx0, by0, bx1 - bx0, y0 - by0},
                              {bx0, y1, bx1 - bx0, by1 - y1},
                              {bx0, y0, x0 - bx0, y1 - y0},
                              {x1, y0, bx1 - x1, y1 - y0}};
    SDL_Texture* texture = cached.texture;
    uiBatch_->Add(texture, SDL_BLENDMODE_NONE, &middle, v);
    for (const SDL_Rect& part : band)
        if (part.w > 0 && part.h > 0) uiBatch_->Add(texture, SDL_BLENDMODE_BLEND, &part, v);
    return true;
}

TextRequest SdlBackend::LayoutRequest(const Text& text, int size, float pixelScale, Rect rect) {
    return TextFitting::Request(text, size, pixelScale, rect);
}

int SdlBackend::BestFitSize(const Text& text, float pixelScale, Rect rect) {
    return bestFit_.Size(text, pixelScale, rect, [&](int size) {
        ++textLayouts_;
        return TextFitting::Fits(Typesetter(), text, size, pixelScale, rect);
    });
}

std::optional<TextRequest> SdlBackend::DrawnTextRequest(const UiDrawItem& item, const Text& text, float* toRestOut,
                                                        float* scaleOut) {
    if (text.text.empty() || !Typesetter().ready()) return std::nullopt;
    const std::optional<pictures::TextScale> scaled = pictures::UiTextScale(settled_, frame_, item);
    if (!scaled) return std::nullopt;
    const float toRest = scaled->toRest, scale = scaled->scale;
    const Rect rect = item.localRect;
    const int size = text.resizeTextForBestFit ? BestFitSize(text, scale, rect) : text.fontSize;
    TextRequest request = TextFitting::Drawn(text, size, scale, rect);
    if (toRestOut) *toRestOut = toRest;
    if (scaleOut) *scaleOut = scale;
    return request;
}

void SdlBackend::DrawText(const UiDrawItem& item, const Text& text, const SDL_Rect* clip) {
    if (text.text.empty()) return;
    if (!Typesetter().ready()) {
        if (!textWarned_) Log::Warning("a text is not drawn: " + Typesetter().problem());
        textWarned_ = true;
        return;
    }
    float toRest = 1, scale = 1;
    const std::optional<TextRequest> request = DrawnTextRequest(item, text, &toRest, &scale);
    if (!request) return;
    Cached* cached = TextTexture(*request);
    if (!cached || !cached->texture) return;
    const std::array<Vec2, 4> p = pictures::UiTextCorners(item, text, cached->width, cached->height, scale, toRest == 1,
                                                          static_cast<float>(drawableHeight_));
    const SDL_Color color = ToSdl(item.color);
    const SDL_Vertex v[4] = {Vertex(p[0], color, {0, 1}), Vertex(p[1], color, {0, 0}), Vertex(p[2], color, {1, 0}),
                             Vertex(p[3], color, {1, 1})};
    uiBatch_->Add(cached->texture, SDL_BLENDMODE_BLEND, clip, v);
}

}  // namespace engine
