#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/backend/sdl/QuadBatch.h"
#include "engine/backend/sdl/TextRenderer.h"

// The window's textures: pictures painted and texts laid out, uploaded to the renderer (or held until it
// opens), kept while they are used and let go by age and by bytes.

namespace engine {

using pictures::kKeepFrames;
using pictures::kMaxTextureSide;

SdlBackend::Cached* SdlBackend::SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel) {
    const std::optional<pictures::SpriteSize> size = pictures::SizeOf(sprite, width, height, pixelsPerSpritePixel);
    if (!size) return nullptr;
    if (Cached* found = pictures::Find(sprites_, size->key, frame_)) return found;
    if (Cached* standIn = pictures::StandIn(sprites_, sprite.name(), size->pixels, paintedThisFrame_, frame_)) {
        madeDo_ = true;
        return standIn;
    }
    paintedThisFrame_ += size->pixels;
    // The raster goes before the texture is made, so the two are never held at once.
    std::vector<std::uint8_t> rgba = pictures::Paint(painter_, sprite, *size, pixelsPerSpritePixel, unknownSprites_);
    ++spritePaints_;
    const int w = size->width, h = size->height;
    Cached cached;
    cached.width = w;
    cached.height = h;
    cached.lastUsed = frame_;
    cached.opaque = true;
    for (std::size_t i = 3; i < rgba.size() && cached.opaque; i += 4) cached.opaque = rgba[i] == 255;
    if (!cached.opaque) {
        const SDL_Rect core = QuadBatch::OpaqueCore(rgba.data(), w, h);
        cached.coreX = core.x;
        cached.coreY = core.y;
        cached.coreW = core.w;
        cached.coreH = core.h;
    }
    // While the renderer opens, the painting thread keeps the bytes (it must not touch the renderer).
    if (preparing_) {
        cached.pending = std::move(rgba);
    } else {
        Upload(cached, rgba);
    }
    return &sprites_.emplace(TextureKey(size->key), std::move(cached)).first->second;
}

SdlBackend::Cached* SdlBackend::TextTexture(const TextRequest& request) {
    const TextureKey::View key{request.text,
                               request.family,
                               {request.pixelSize, static_cast<long>(request.style), TextureKey::Hundredths(request.lineSpacing),
                                TextureKey::Hundredths(request.alignX), request.wrapWidth, request.maxHeight,
                                request.inDisplayOrder ? 1 : 0}};
    if (Cached* found = pictures::Find(texts_, key, frame_)) return found;
    const TextBlock block = Typesetter().Layout(request, true);
    ++textLayouts_;
    Cached cached;
    cached.lastUsed = frame_;
    if (!block.alpha.empty() && block.width <= kMaxTextureSide && block.height <= kMaxTextureSide) {
        cached.width = block.width;
        cached.height = block.height;
        // White, with the coverage as alpha: the colour comes from the vertices, so a fading or recoloured
        // label keeps its texture.
        std::vector<std::uint8_t> pixels(block.alpha.size() * 4, 255);
        for (std::size_t i = 0; i < block.alpha.size(); ++i) pixels[i * 4 + 3] = block.alpha[i];
        if (preparing_) {
            cached.pending = std::move(pixels);
        } else {
            Upload(cached, pixels);
        }
    }
    return &texts_.emplace(TextureKey(key), std::move(cached)).first->second;
}

void SdlBackend::Upload(Cached& cached, const std::vector<std::uint8_t>& rgba) {
    cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, cached.width, cached.height);
    if (!cached.texture) return;
    textureBytes_ += static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4;
    SDL_UpdateTexture(cached.texture, nullptr, rgba.data(), cached.width * 4);
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
}

void SdlBackend::Evict() {
    const auto drop = [this](Cached& cached) {
        if (!cached.texture)
            return;
        textureBytes_ -= std::min(textureBytes_,
                                  static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4);
        SDL_DestroyTexture(cached.texture);
    };
    if (frame_ % kKeepFrames == 0 && frame_ > kKeepFrames) {
        settled_.ForgetOlderThan(frame_ - kKeepFrames);
        // What the screens on show draw stays in the driver's memory, and a little of what they drew before.
        pictures::EvictIdle({&sprites_, &texts_}, frame_, pictures::IdleBudget(drawableWidth_, drawableHeight_), idle_,
                            drop);
    }
    pictures::Evict({&sprites_, &texts_}, frame_, textureBytes_,
                    pictures::TextureBudget(drawableWidth_, drawableHeight_), evictable_, drop);
}

void SdlBackend::ClearTextures() {
    for (auto* cache : {&sprites_, &texts_}) {
        for (auto& entry : *cache)
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        cache->clear();
    }
    textureBytes_ = 0;
}

}  // namespace engine
