#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A frame's UI quads, gathered in draw order and handed back in an order that draws the same pixels with
// fewer draw calls: the renderer sends a run of quads of one texture, blend mode and clip as one call, so a
// quad is moved up beside the last one of its kind when it overlaps none of the quads it would pass (a row
// of buttons of one picture, with a label on each, becomes one call for the buttons and one per label).
// Quads that overlap keep their order, so every pixel is blended in the same sequence as before.
//
// The storage only grows: once a screen has been shown its frames allocate nothing.
class QuadBatch {
public:
    struct Quad {
        SDL_Texture* texture = nullptr;  // null: a plain colour
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
        SDL_Vertex vertices[4]{};
        // The vertices' bounds, in window pixels.
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    // How far ahead a quad is looked for to join a run (a bound on the work, not on the result's truth).
    static constexpr std::size_t kLookAhead = 48;

    void Clear() { quads_.clear(); }
    void Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip, const SDL_Vertex (&vertices)[4]);
    std::size_t size() const { return quads_.size(); }
    const Quad& operator[](std::size_t i) const { return quads_[i]; }
    // The quads' indices in the order to draw them.
    const std::vector<std::uint32_t>& Order();
    // Runs of one texture, blend mode and clip in `order` (what the renderer makes its draw calls of).
    static std::size_t Runs(const std::vector<Quad>& quads, const std::vector<std::uint32_t>& order);

    // A rectangle of a picture's texels (RGBA, top row first) that are all fully opaque, about its centre:
    // the rows whose opaque run through the centre column is nearly as wide as the centre row's, and the
    // columns all of those rows share. Empty when the centre texel is not opaque.
    static SDL_Rect OpaqueCore(const std::uint8_t* rgba, int width, int height);
    const std::vector<Quad>& quads() const { return quads_; }

private:
    static bool SameKind(const Quad& a, const Quad& b);
    static bool Overlap(const Quad& a, const Quad& b);

    std::vector<Quad> quads_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint8_t> placed_;
};

}  // namespace engine
