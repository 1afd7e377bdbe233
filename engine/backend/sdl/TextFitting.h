#pragma once

#include "engine/Math.h"
#include "engine/Text.h"
#include "engine/backend/sdl/TextRenderer.h"

namespace engine {

// How the window lays out a text widget in its rectangle: the request at a font size, the best-fit search and
// the request it is drawn from. The window's drawing and the tests that check what fits share it.
struct TextFitting {
    // The block's lines at a font size (canvas units), in pixels of `pixelScale` per unit: wrapped to the
    // rectangle's width when the text wraps.
    static TextRequest Request(const Text& text, int size, float pixelScale, Rect rect);
    // Whether the text's block at this size stays inside the rectangle with every word whole and no line of a
    // single character: a word is shrunk, not split, while a smaller size keeps it whole.
    static bool Fits(TextRenderer& renderer, const Text& text, int size, float pixelScale, Rect rect);
    // The largest size between the text's best-fit bounds that fits (the smallest when none does). `layouts`,
    // when given, counts the layouts it took.
    static int BestFitSize(TextRenderer& renderer, const Text& text, float pixelScale, Rect rect, long* layouts = nullptr);
    // What is drawn at a size: aligned as the text is, and cut at the rectangle's height when it truncates.
    static TextRequest Drawn(const Text& text, int size, float pixelScale, Rect rect);
};

}  // namespace engine
