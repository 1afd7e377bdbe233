/*
 * Packs a frame's draw calls into flat arrays and replays them later. Add copies the caller's
 * vertices and indices to the end of the shared arrays and notes in the call where its part
 * begins. Signature hashes the whole record, and Issue walks the calls in order, handing SDL
 * pointers into the arrays. Clear empties the arrays but keeps their memory for the next frame.
 */
#include "engine/backend/sdl/FrameRecord.h"

#include <cstring>

#include "engine/backend/core/Signature.h"

namespace engine {
namespace {

// Two triangles that share the diagonal from vertex 0 to vertex 2.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

void FrameRecord::Clear() {
    calls_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecord::Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip, const SDL_Vertex* vertices,
                      int vertexCount, const int* indices, int indexCount) {
    if (vertexCount <= 0) return;
    Call call;
    call.texture = texture;
    call.blend = blend;
    call.clipped = clip != nullptr;
    if (clip) call.clip = *clip;
    // Positions are kept as offsets because the arrays may move as they grow. Indices stay
    // relative to the call's own first vertex: a second quad starts at vertex 4 and still uses 0
    // to 3.
    call.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    call.vertexCount = static_cast<std::uint32_t>(vertexCount);
    call.firstIndex = static_cast<std::uint32_t>(indices_.size());
    // A count of zero marks the call as a plain quad, for which Issue supplies the indices.
    call.indexCount = indices ? static_cast<std::uint32_t>(indexCount) : 0;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices) indices_.insert(indices_.end(), indices, indices + indexCount);
    calls_.push_back(call);
}

std::uint64_t FrameRecord::Signature() const {
    engine::Signature hash;
    hash.Value(calls_.size());
    for (const Call& call : calls_) {
        // Field by field: the struct's padding says nothing.
        hash.Value(call.texture);
        hash.Value(call.blend);
        hash.Value(call.clipped);
        if (call.clipped) {
            hash.Value(call.clip.x);
            hash.Value(call.clip.y);
            hash.Value(call.clip.w);
            hash.Value(call.clip.h);
        }
        // The counts mark where one call ends and the next begins: calls of 4 and 8 vertices
        // differ from calls of 8 and 4 over the same vertices.
        hash.Value(call.vertexCount);
        hash.Value(call.indexCount);
    }
    for (const SDL_Vertex& v : vertices_) {
        hash.Value(v.position.x);
        hash.Value(v.position.y);
        hash.Value(v.color.r);
        hash.Value(v.color.g);
        hash.Value(v.color.b);
        hash.Value(v.color.a);
        hash.Value(v.tex_coord.x);
        hash.Value(v.tex_coord.y);
    }
    if (!indices_.empty()) hash.Bytes(indices_.data(), indices_.size() * sizeof(int));
    return hash.value;
}

void FrameRecord::Issue(SDL_Renderer* renderer) const {
    bool clipping = false;
    SDL_Rect clip{};
    for (const Call& call : calls_) {
        // The clip is set only when it changes, which relies on the renderer having none when the
        // replay starts.
        if (call.clipped != clipping || (call.clipped && std::memcmp(&call.clip, &clip, sizeof clip) != 0)) {
            SDL_RenderSetClipRect(renderer, call.clipped ? &call.clip : nullptr);
            clipping = call.clipped;
            clip = call.clip;
        }
        // SDL takes the blend mode from the texture when there is one, and from the renderer's
        // draw state when there is none.
        if (call.texture) SDL_SetTextureBlendMode(call.texture, call.blend);
        else SDL_SetRenderDrawBlendMode(renderer, call.blend);
        const int* indices = call.indexCount ? indices_.data() + call.firstIndex : kQuadIndices;
        const int indexCount = call.indexCount ? static_cast<int>(call.indexCount) : 6;
        SDL_RenderGeometry(renderer, call.texture, vertices_.data() + call.firstVertex, static_cast<int>(call.vertexCount),
                           indices, indexCount);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (clipping) SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine
