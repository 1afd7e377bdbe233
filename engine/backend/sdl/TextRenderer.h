#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/TextAnchor.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Writing systems that get a font of their own.
enum class Script { Latin, Arabic, Hebrew, Thai, Devanagari, Cjk };

// One block of text to lay out.
struct TextRequest {
    std::string_view text;
    std::string_view family = "default";
    int pixelSize = 14;           // font size in pixels (em)
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    float alignX = 0;             // lines inside the block: 0 left, 0.5 centre, 1 right
    int wrapWidth = 0;            // break lines to this many pixels (0: only at line breaks)
    int maxHeight = 0;            // drop the lines below this many pixels, keeping at least one (0: all)
    bool inDisplayOrder = false;  // drawn left to right as it stands (see below)
};

// Coverage of a laid-out block: white text is `alpha` (0..255, row by row), its colour is applied when drawn.
struct TextBlock {
    int width = 0;
    int height = 0;
    int lines = 0;
    int widestLine = 0;
    bool truncated = false;
    bool brokenWord = false;  // a word wider than the wrap width was broken between its characters
    bool loneCharacter = false;  // a wrapped line holds a single character
    std::vector<std::uint8_t> alpha;
};

// Text through SDL_ttf, which shapes with HarfBuzz. The font is chosen by script (DejaVu Sans for Latin,
// Greek and Cyrillic; Noto for Arabic, Hebrew, Thai and Devanagari; WenQuanYi Micro Hei for Chinese, Japanese and
// Korean) and, within a line, per character when
// a font lacks a glyph. Mixed directions are split into runs by the bidirectional algorithm (FriBidi);
// each run is shaped in its own direction and script, and the runs are placed in display order.
//
// Text that already comes laid out for display (marked so in the request, in Arabic presentation forms, or
// with a leading left-to-right override U+202D) is drawn left to right as it stands, so that it is not turned
// around a second time.
class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // SDL_ttf started and the Latin font opened; without it nothing is drawn.
    bool ready() const { return ready_; }
    const std::string& problem() const { return problem_; }

    // Lays out and, when `draw` is set, rasterises the block (otherwise only its size is found).
    TextBlock Layout(const TextRequest& request, bool draw);

    // Plain coverage of one line (the logo's lettering): 0..1 per pixel.
    bool Lettering(std::string_view text, int pixelHeight, bool bold, std::vector<float>& coverage, int& width,
                   int& height);

    static Script ScriptOf(char32_t codepoint);
    // The font file for a script and style (the file need not exist).
    static std::string FontFile(Script script, bool bold, bool italic);
    static std::vector<char32_t> Decode(std::string_view utf8);
    static std::string Encode(const std::vector<char32_t>& codepoints, std::size_t from, std::size_t to);

private:
    struct Run {
        std::string utf8;
        TTF_Font* font = nullptr;
        Script script = Script::Latin;
        bool rtl = false;
        int width = 0;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
        int ascent = 0;
        int height = 0;  // line skip
    };

    // A font file's bytes, mapped into memory once: its faces are opened from them, so that the font engine
    // reads memory instead of seeking and reading the file for every table and glyph.
    struct MappedFile {
        void* data = nullptr;
        std::size_t size = 0;
    };
    // The file's bytes, mapped on first use; nullptr when it cannot be opened or read (asked once).
    const MappedFile* Mapped(const std::string& file);

    TTF_Font* Font(Script script, bool bold, bool italic, int pixelSize);
    // Font and script for each character of a line.
    void Shape(const std::vector<char32_t>& text, std::size_t from, std::size_t to, const TextRequest& request,
               bool visualAlready, Line& line);
    int MeasureSpan(const std::vector<char32_t>& text, std::size_t from, std::size_t to, const TextRequest& request,
                    bool visualAlready);
    void Prepare(TTF_Font* font, Script script, bool rtl);

    bool ready_ = false;
    bool startedTtf_ = false;
    bool shaping_ = false;  // the font renderer can set direction and script
    std::string problem_;
    // One open face per file and synthetic style, set to the size last asked for: a face opened once per size
    // held its own copy of the file's tables and glyph caches (about 120 KB a size).
    struct OpenFont {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    std::map<std::string, OpenFont> fonts_;
    std::map<std::string, MappedFile> files_;  // a null mapping: the file could not be read
    std::map<std::string, bool> missingLogged_;
};

}  // namespace engine
