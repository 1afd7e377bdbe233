#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A frame's draw calls, gathered before any reaches the renderer: the window compares a frame's record with
// the one on screen and draws nothing when they are the same (the same textures, blend modes, clips and
// vertices give the same pixels). Issuing the calls makes the same renderer calls in the same order as
// drawing them at once would.
//
// The storage only grows: a steady frame allocates nothing.
class FrameRecord {
public:
    void Clear();
    // Triangles of one texture (null: a plain colour) under one blend mode and clip; without indices, the
    // vertices are one quad (lower left, upper left, upper right, lower right).
    void Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip, const SDL_Vertex* vertices,
             int vertexCount, const int* indices = nullptr, int indexCount = 0);
    std::size_t size() const { return calls_.size(); }
    // Stands for every call's texture, blend mode, clip, vertices and indices, in order.
    std::uint64_t Signature() const;
    // Makes the calls. The clip is left off and the renderer's blend mode blending, as it was before.
    void Issue(SDL_Renderer* renderer) const;

private:
    struct Call {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    std::vector<Call> calls_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
