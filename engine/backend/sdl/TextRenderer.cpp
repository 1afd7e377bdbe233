/*
 * Lays out text of mixed scripts and directions and draws it into a mask of 8-bit coverage. Layout
 * decodes the UTF-8, picks the line breaks by measuring spans, has Shape turn each line into runs
 * of one font, script and direction, and blends those runs into the block. Measuring goes through
 * Shape too, so a line is broken by the same width it is drawn with. Open fonts are shared, and
 * their size, direction and script are state on the font, so Prepare has to run right before a run
 * is measured or drawn.
 */
#include "engine/backend/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlLibraries.h"

namespace engine {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr std::size_t kMaxOpenFonts = 48;

// These steer the bidi algorithm but have no picture: Shape lets them set the levels and leaves
// them out of the runs.
bool IsBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000; }
// A line may break after a space, but not after a no-break one (French sets its « » off with them).
bool BreaksAfter(char32_t c) { return IsSpace(c) && c != 0x00A0; }

// Marks that sit on the character before them: never split from it.
bool IsCombining(char32_t c) {
    // The joiners 200C and 200D count as marks too, so that neither passes for a character of its
    // own when a word is split or a lone character is looked for.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05C7) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || c == 0x0E31 ||
           (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) || c == 0x200D || c == 0x200C;
}

// Arabic letters already in their joined shapes. A single one makes Layout take the whole text as
// being in display order.
bool IsPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

// Characters that belong to no script of their own (digits, spaces, punctuation): they take the script of
// their neighbours.
bool IsNeutral(char32_t c) {
    if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    // The ordinal signs 00AA and 00BA are left out because they are Latin letters, unlike the
    // signs around them.
    return (c >= 0x2000 && c <= 0x206F) || c == 0x00A0 || (c >= 0x00A1 && c <= 0x00BF && c != 0x00AA && c != 0x00BA) ||
           c == 0x00D7 || c == 0x00F7 || (c >= 0x3000 && c <= 0x303F);
}

// Four-letter ISO 15924 codes, the form TTF_SetFontScriptName takes. Kana and Hangul go under Hani
// with the rest of Cjk.
const char* ScriptTag(Script s) {
    switch (s) {
        case Script::Arabic: return "Arab";
        case Script::Hebrew: return "Hebr";
        case Script::Thai: return "Thai";
        case Script::Devanagari: return "Deva";
        case Script::Cjk: return "Hani";
        case Script::Latin: break;
    }
    return "Latn";
}

}  // namespace

// Each failure leaves its reason in problem_ and returns before ready_ is set, and Layout then
// answers with empty blocks. The library has to be opened first, since the TTF functions are
// reached through pointers found at that moment.
TextRenderer::TextRenderer() {
    if (const std::string& problem = OpenSdlLibrary(SdlLibrary::Text); !problem.empty()) {
        problem_ = problem;
        return;
    }
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            problem_ = std::string("SDL_ttf did not start: ") + TTF_GetError();
            return;
        }
        // Remembered so that the destructor shuts SDL_ttf down only when this object started it.
        startedTtf_ = true;
    }
    // The Latin font stands in for every other script and gives each line its basic height, so
    // nothing can be drawn without it.
    TTF_Font* latin = Font(Script::Latin, false, false, 16);
    if (!latin) {
        problem_ = "no font found at " + FontFile(Script::Latin, false, false);
        return;
    }
    // Both calls fail when SDL_ttf is built without HarfBuzz. Prepare then does nothing, and Shape
    // turns right-to-left runs round itself.
    shaping_ = TTF_SetFontDirection(latin, TTF_DIRECTION_LTR) == 0 && TTF_SetFontScriptName(latin, "Latn") == 0;
    ready_ = true;
}

// The order matters: an open font still reads from its mapped file, so fonts are closed before the
// files are unmapped, and both come before TTF_Quit.
TextRenderer::~TextRenderer() {
    for (auto& entry : fonts_)
        if (entry.second.font) TTF_CloseFont(entry.second.font);
    fonts_.clear();
    for (auto& entry : files_)
        if (entry.second.data) munmap(entry.second.data, entry.second.size);
    files_.clear();
    if (startedTtf_) TTF_Quit();
}

const TextRenderer::MappedFile* TextRenderer::Mapped(const std::string& file) {
    if (auto found = files_.find(file); found != files_.end()) return found->second.data ? &found->second : nullptr;
    // The entry is made before the file is opened, so a file that cannot be mapped stays recorded
    // without data and later calls answer null without trying again.
    MappedFile& mapped = files_[file];
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // An empty file cannot be mapped, and the upper bound is there because SDL_RWFromConstMem
    // takes the size as an int.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= INT_MAX) {
        void* data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            mapped.data = data;
            mapped.size = static_cast<std::size_t>(info.st_size);
        }
    }
    // The mapping outlives the descriptor, so this is right on success as well as on failure.
    close(fd);
    return mapped.data ? &mapped : nullptr;
}

// Chinese and Japanese text may break between any two of its characters, except before closing punctuation
// and small kana and after opening brackets. Korean breaks at its spaces, as Latin does.
static bool BreaksAnywhere(char32_t c) {
    // ScriptOf counts Hangul as Cjk because one font draws both, so it has to be taken out here by
    // its own ranges.
    const bool hangul = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
                        (c >= 0xAC00 && c <= 0xD7AF);
    return !hangul && TextRenderer::ScriptOf(c) == Script::Cjk;
}

static bool CjkBreakBetween(char32_t before, char32_t after) {
    // One such character on either side is enough: a line may break between a Han character and a
    // Latin word next to it.
    if (!BreaksAnywhere(before) && !BreaksAnywhere(after)) return false;
    // Breaks at spaces are left to BreaksAfter, which also keeps a no-break space from becoming a
    // break beside a Han character.
    if (IsSpace(before) || IsSpace(after)) return false;
    static constexpr std::u32string_view kNoBreakBefore =
        U"、。，．・：；？！」』）】〕〉》ーゝゞ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ”’,.!?:;)]}";
    static constexpr std::u32string_view kNoBreakAfter = U"「『（【〔〈《“‘([{";
    return kNoBreakBefore.find(after) == std::u32string_view::npos && kNoBreakAfter.find(before) == std::u32string_view::npos;
}

Script TextRenderer::ScriptOf(char32_t c) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        IsPresentationForm(c))
        return Script::Arabic;
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return Script::Hebrew;
    if (c >= 0x0E00 && c <= 0x0E7F) return Script::Thai;
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) return Script::Devanagari;
    // Han, kana, Hangul and their punctuation and full-width forms.
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
        (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F))
        return Script::Cjk;
    // Whatever is not listed above lands here, Greek and Cyrillic included: the answer serves to
    // choose a font, not to name the script exactly.
    return Script::Latin;
}

// Italic changes the file for Latin alone, and bold does not change it for Cjk. Several styles can
// therefore share one file, which is why Font keys its fonts by more than the path.
std::string TextRenderer::FontFile(Script script, bool bold, bool italic) {
    const std::string weight = bold ? "Bold" : "Regular";
    switch (script) {
        case Script::Arabic: return std::string(kNoto) + "NotoSansArabic-" + weight + ".ttf";
        case Script::Hebrew: return std::string(kNoto) + "NotoSansHebrew-" + weight + ".ttf";
        case Script::Thai: return std::string(kNoto) + "NotoSansThai-" + weight + ".ttf";
        case Script::Devanagari: return std::string(kNoto) + "NotoSansDevanagari-" + weight + ".ttf";
        // One face for Chinese, Japanese and Korean; bold is drawn by the renderer.
        case Script::Cjk: return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        case Script::Latin: break;
    }
    std::string name = "DejaVuSans";
    if (bold && italic) name += "-BoldOblique";
    else if (bold) name += "-Bold";
    else if (italic) name += "-Oblique";
    return std::string(kDejaVu) + name + ".ttf";
}

// Bad input does not fail but yields U+FFFD in place of what cannot be read. Each lead byte gives
// the top bits and the count of bytes to follow, and each of those adds six bits: C3 A9 starts as
// 3 and becomes 3 * 64 + 0x29 = 0xE9.
std::vector<char32_t> TextRenderer::Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) c = b;
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);  // cut off in the middle of a character
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (n & 0x3F);
        }
        // Only the lead byte is skipped, so a good character right behind a broken one is still
        // read: C3 41 gives U+FFFD and then A.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The reverse of Decode for the characters from `from` up to but not including `to`, cut at the
// end of the vector. 0xE9 needs two bytes: C0 | 3 and 80 | 0x29, that is C3 A9.
std::string TextRenderer::Encode(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Hands out a font that stays owned by the cache, at the size asked for. A later call for the same
// face at another size resizes that very font, so pointers may be kept together only while one
// size is in use, as within one Layout. Null means that neither the script's face nor the Latin
// one could be had.
TTF_Font* TextRenderer::Font(Script script, bool bold, bool italic, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    std::string file = FontFile(script, bold, italic);
    const MappedFile* bytes = Mapped(file);
    if (!bytes) {
        // Shape calls this for nearly every character, so each missing file is noted once to keep
        // the log readable.
        if (!missingLogged_[file]) {
            missingLogged_[file] = true;
            if (script != Script::Latin) Log::Warning("font missing: " + file + "; using the Latin font");
        }
        if (script == Script::Latin) return nullptr;
        file = FontFile(Script::Latin, bold, italic);
        // The script changes along with the file, so that the lean and thickening below are not
        // put on a Latin face that has its own.
        script = Script::Latin;
        bytes = Mapped(file);
    }
    // Only the Latin family has an oblique face; the others lean by the renderer.
    const bool synthetic = italic && script != Script::Latin;
    // The CJK face has no bold of its own: the renderer thickens it.
    const bool syntheticBold = bold && script == Script::Cjk;
    // The style is set on the font itself, so a leaning or thickened version needs its own open
    // font even though it reads the same file as the plain one.
    const std::string key = file + (synthetic ? "#italic" : "") + (syntheticBold ? "#bold" : "");
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        OpenFont& open = found->second;
        if (open.pixelSize != pixelSize) {
            if (TTF_SetFontSize(open.font, pixelSize) != 0) {
                Log::Warning("cannot set font " + file + " to " + std::to_string(pixelSize) + " pixels: " + TTF_GetError());
                return nullptr;
            }
            open.pixelSize = pixelSize;
        }
        return open.font;
    }
    // Closing fonts breaks every pointer handed out before, including those in the pieces and runs
    // of a layout in progress, so the limit has to stay above the number of possible keys. Six
    // scripts in four styles give at most 24.
    if (fonts_.size() >= kMaxOpenFonts) {
        for (auto& entry : fonts_)
            if (entry.second.font) TTF_CloseFont(entry.second.font);
        fonts_.clear();
    }
    TTF_Font* font = nullptr;
    if (bytes) {
        // The stream reads the mapping in place; SDL_ttf closes it with the font.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data, static_cast<int>(bytes->size));
        if (stream) font = TTF_OpenFontRW(stream, 1, pixelSize);
    }
    if (!font) {
        if (!missingLogged_[file]) {
            missingLogged_[file] = true;
            Log::Warning("cannot open font " + file + ": " + TTF_GetError());
        }
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (synthetic || syntheticBold)
        TTF_SetFontStyle(font, (synthetic ? TTF_STYLE_ITALIC : 0) | (syntheticBold ? TTF_STYLE_BOLD : 0));
    fonts_.emplace(key, OpenFont{font, pixelSize});
    return font;
}

// Runs that share a font may differ in direction or script, and the font remembers only the last
// setting.
void TextRenderer::Prepare(TTF_Font* font, Script script, bool rtl) {
    if (!shaping_) return;
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptTag(script));
}

// Builds one line from the characters `from` up to `to`: bidi levels, a script for each character,
// pieces alike in level, font and script, those pieces in display order, and a measured run for
// each. Ascent and height start from the Latin font, so an empty line still has its height. If
// that font is missing the line keeps no height, which Layout takes as nothing to show.
void TextRenderer::Shape(const std::vector<char32_t>& text, std::size_t from, std::size_t to, const TextRequest& request,
                         bool visualAlready, Line& line) {
    line = Line{};
    const bool bold = IsBold(request.style);
    const bool italic = request.style == FontStyle::Italic || request.style == FontStyle::BoldAndItalic;
    TTF_Font* latin = Font(Script::Latin, bold, italic, request.pixelSize);
    if (!latin) return;
    line.ascent = TTF_FontAscent(latin);
    line.height = TTF_FontLineSkip(latin);
    if (from >= to) return;

    // Embedding levels of this line (lines are reordered on their own, as the algorithm has it).
    const auto count = static_cast<FriBidiStrIndex>(to - from);
    // Level 0 means left to right. Text already in display order keeps it throughout, so nothing
    // below turns it round.
    std::vector<FriBidiLevel> levels(static_cast<std::size_t>(count), 0);
    if (!visualAlready) {
        std::vector<FriBidiChar> chars(text.begin() + static_cast<std::ptrdiff_t>(from),
                                       text.begin() + static_cast<std::ptrdiff_t>(to));
        std::vector<FriBidiCharType> types(chars.size());
        std::vector<FriBidiBracketType> brackets(chars.size());
        fribidi_get_bidi_types(chars.data(), count, types.data());
        fribidi_get_bracket_types(chars.data(), count, types.data(), brackets.data());
        // ON leaves the base direction open, so fribidi takes it from the first strongly directed
        // character of this line.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()))
            std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    }

    // Script of each character; neutral ones take the script before them (or after, at the start).
    std::vector<Script> scripts(to - from, Script::Latin);
    Script last = Script::Latin;
    bool seen = false;
    for (std::size_t i = from; i < to; ++i) {
        if (IsNeutral(text[i]) || IsCombining(text[i])) {
            scripts[i - from] = last;
            continue;
        }
        last = ScriptOf(text[i]);
        scripts[i - from] = last;
        if (!seen) {
            // The first character with a script of its own also settles the neutral ones before
            // it: in "3 漢" the digit and the space become Cjk. A line of neutral characters alone
            // stays Latin.
            for (std::size_t j = from; j < i; ++j) scripts[j - from] = last;
            seen = true;
        }
    }

    // A stretch that can be drawn in one call. Its bounds are positions in the whole text, not in
    // the line.
    struct Piece {
        std::size_t from, to;
        FriBidiLevel level;
        TTF_Font* font;
        Script script;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = from; i < to; ++i) {
        const char32_t c = text[i];
        // Skipping a control leaves a gap, so the character after it fails the `to == i` test
        // below and starts a new piece.
        if (IsBidiControl(c)) continue;
        Script script = scripts[i - from];
        TTF_Font* font = Font(script, bold, italic, request.pixelSize);
        // A character its script's font lacks is looked for in the Latin font.
        if (font && font != latin && !IsSpace(c) && !IsCombining(c) && !TTF_GlyphIsProvided32(font, c) &&
            TTF_GlyphIsProvided32(latin, c)) {
            // Spaces and marks do not come here even if the script's font lacks them: a space
            // would cut the run in two, and a mark has to be shaped together with its letter.
            font = latin;
            script = Script::Latin;
        }
        if (!font) font = latin;
        const FriBidiLevel level = levels[i - from];
        if (!pieces.empty() && pieces.back().to == i && pieces.back().level == level && pieces.back().font == font &&
            (pieces.back().script == script || IsCombining(c))) {
            pieces.back().to = i + 1;
        } else {
            pieces.push_back({i, i + 1, level, font, script});
        }
    }
    if (pieces.empty()) return;

    // Display order: from the highest level down to the lowest odd one, turn round every stretch at or
    // above that level.
    int highest = 0, lowestOdd = 1000;
    for (const Piece& p : pieces) {
        highest = std::max(highest, static_cast<int>(p.level));
        if (p.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(p.level));
    }
    // Whole pieces change places while their characters keep reading order. With pieces A B C D at
    // levels 0 1 2 1, level 2 turns C alone and changes nothing, then level 1 turns B C D into D C
    // B, and the line is drawn as A D C B.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) ++j;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }

    for (const Piece& p : pieces) {
        Run run;
        run.font = p.font;
        run.script = p.script;
        run.rtl = p.level % 2 == 1;
        std::vector<char32_t> chars;
        for (std::size_t i = p.from; i < p.to; ++i)
            if (!IsBidiControl(text[i])) chars.push_back(text[i]);
        // Without a shaper the renderer lays every run left to right: hand it a turned-round run.
        if (run.rtl && !shaping_) std::reverse(chars.begin(), chars.end());
        run.utf8 = Encode(chars, 0, chars.size());
        if (run.utf8.empty()) continue;
        // Direction and script affect the shaping and so the width, which is why they are set
        // before measuring.
        Prepare(run.font, run.script, run.rtl);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) != 0) continue;
        run.width = w;
        line.width += w;
        // A taller font raises the whole line, so that runs of different fonts can stand on one
        // baseline.
        line.ascent = std::max(line.ascent, TTF_FontAscent(run.font));
        line.height = std::max(line.height, TTF_FontLineSkip(run.font));
        line.runs.push_back(std::move(run));
    }
}

// Shapes the span in full instead of adding up characters, since joined letters, kerning and the
// choice of font change the width. That makes every call as costly as laying out a line.
int TextRenderer::MeasureSpan(const std::vector<char32_t>& text, std::size_t from, std::size_t to,
                              const TextRequest& request, bool visualAlready) {
    Line line;
    Shape(text, from, to, request, visualAlready, line);
    return line.width;
}

// Without `draw` only the measurements are filled in, which is enough for a fitting search. The
// block comes back unfilled when the renderer is not ready, the size is not positive or no line
// has a height.
TextBlock TextRenderer::Layout(const TextRequest& request, bool draw) {
    TextBlock block;
    if (!ready_ || request.pixelSize <= 0) return block;
    // The notes about families share the map with those about font files, and the prefix keeps the
    // two kinds of key apart.
    if (request.family != "default" && !request.family.empty() && !missingLogged_["family:" + std::string(request.family)]) {
        missingLogged_["family:" + std::string(request.family)] = true;
        if (Application::isDevelopmentBuild())
            Log::Dev("font family '" + std::string(request.family) + "' is drawn with the default fonts");
    }
    const std::vector<char32_t> text = Decode(request.text);
    // Any one of three signs settles it for the whole text: the request says so, it opens with the
    // left-to-right override 202D, or it holds a presentation form.
    const bool visualAlready = request.inDisplayOrder || (!text.empty() && text[0] == 0x202D) ||
                               std::any_of(text.begin(), text.end(), IsPresentationForm);

    // Lines as ranges of the text: paragraphs, then greedy breaks after spaces.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    // Spaces at the end do not count towards a line's width or its alignment. The carriage return
    // is dropped too, so lines ending in \r\n leave no stray character.
    auto trimEnd = [&](std::size_t from, std::size_t to) {
        while (to > from && (IsSpace(text[to - 1]) || text[to - 1] == '\r')) --to;
        return to;
    };
    std::size_t start = 0;
    bool wordBroken = false;
    // The loop runs one step past the end to close the last paragraph. An empty text therefore
    // gives one empty line, and "a\n" gives two.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        const std::size_t p0 = start, p1 = i;
        start = i + 1;
        if (request.wrapWidth <= 0) {
            ranges.emplace_back(p0, trimEnd(p0, p1));
            continue;
        }
        std::size_t from = p0;
        if (from == p1) ranges.emplace_back(from, from);
        while (from < p1) {
            // `best` equal to `from` means that no break has fitted yet.
            std::size_t best = from;
            for (std::size_t c = from + 1; c <= p1; ++c) {
                const bool breakable = c == p1 || (BreaksAfter(text[c - 1]) && !IsSpace(text[c])) ||
                                       CjkBreakBetween(text[c - 1], text[c]);
                if (!breakable) continue;
                // Each later break is tried until one is too wide, and the last that fitted wins.
                // In "one two three" with room for "one two", `best` ends at 8, the start of
                // "three", and the line kept is 0 to 7 without its space.
                if (MeasureSpan(text, from, trimEnd(from, c), request, visualAlready) <= request.wrapWidth) best = c;
                else break;
            }
            if (best == from) {
                // One word wider than the line: break it between characters.
                wordBroken = true;
                // The first character goes on the line with its marks even if it is wider than the
                // line, so each pass moves forward and the loop ends.
                std::size_t end = from + 1;
                while (end < p1 && IsCombining(text[end])) ++end;
                for (std::size_t c = end + 1; c <= p1; ++c) {
                    // A cut here would part a mark from its letter, so the position is passed
                    // over.
                    if (c < p1 && IsCombining(text[c])) continue;
                    if (MeasureSpan(text, from, c, request, visualAlready) > request.wrapWidth) break;
                    end = c;
                }
                best = end;
            }
            ranges.emplace_back(from, trimEnd(from, best));
            // Spaces at the break belong to neither line: they were trimmed from the end of this
            // one and are skipped before the next.
            from = best;
            while (from < p1 && IsSpace(text[from])) ++from;
        }
    }

    // A text that has just one line is not flagged, however short. Lines ended by a newline do
    // count, so "A\nlong" sets the flag when wrapping is on.
    if (request.wrapWidth > 0 && ranges.size() > 1) {
        for (const auto& [from, to] : ranges) {
            int characters = 0;
            for (std::size_t i = from; i < to; ++i) characters += !IsCombining(text[i]);
            if (characters == 1) block.loneCharacter = true;
        }
    }

    std::vector<Line> lines(ranges.size());
    // The tallest line sets the pitch and the ascent for the whole block, so the lines stay evenly
    // spaced when just one of them uses a taller font.
    int lineSkip = 0, ascent = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        Shape(text, ranges[i].first, ranges[i].second, request, visualAlready, lines[i]);
        lineSkip = std::max(lineSkip, lines[i].height);
        ascent = std::max(ascent, lines[i].ascent);
    }
    if (lines.empty() || lineSkip <= 0) return block;
    const float pitch = static_cast<float>(lineSkip) * std::max(request.lineSpacing, 0.0f);
    std::size_t kept = lines.size();
    if (request.maxHeight > 0) {
        // The first line is kept even if it is too tall. The test asks whether one more line would
        // fit, with half a pixel to spare: at a pitch and skip of 20 and a limit of 50, two lines
        // need 40 and pass, three need 60 and do not.
        kept = 1;
        while (kept < lines.size() && pitch * static_cast<float>(kept) + static_cast<float>(lineSkip) <=
                                          static_cast<float>(request.maxHeight) + 0.5f)
            ++kept;
        block.truncated = kept < lines.size();
    }
    for (std::size_t i = 0; i < kept; ++i) block.widestLine = std::max(block.widestLine, lines[i].width);
    block.lines = static_cast<int>(kept);
    block.brokenWord = wordBroken;
    // At least one pixel, so an empty text still gives a mask of some size, while widestLine stays
    // 0 for those who check the fit.
    block.width = std::max(block.widestLine, 1);
    // Only the steps between lines are scaled by the spacing; the last line keeps its full height.
    // Rounding up leaves room for its rounded top position.
    block.height = static_cast<int>(std::ceil(pitch * static_cast<float>(kept - 1))) + lineSkip;
    if (!draw) return block;

    block.alpha.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < kept; ++i) {
        const Line& line = lines[i];
        const int top = static_cast<int>(std::lround(pitch * static_cast<float>(i)));
        // Shares out the spare width: a line of 60 in a block of 100 starts at 20 with alignX 0.5,
        // at 0 with 0 and at 40 with 1.
        float x = static_cast<float>(block.width - line.width) * request.alignX;
        for (const Run& run : line.runs) {
            // Needed again although Shape did it already, as runs shaped since then may have left
            // the font with another direction or script.
            Prepare(run.font, run.script, run.rtl);
            SDL_Surface* drawn = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
            if (drawn) {
                // The shift by 24 below finds the alpha only in ARGB8888. A conversion makes a
                // second surface, so both have to be freed.
                SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                                        ? drawn
                                        : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
                if (argb && SDL_LockSurface(argb) == 0) {
                    const int ox = static_cast<int>(std::lround(x));
                    // Puts all runs on one baseline: with a block ascent of 30, a font whose
                    // ascent is 24 starts 6 pixels lower.
                    const int oy = top + ascent - TTF_FontAscent(run.font);
                    for (int y = 0; y < argb->h; ++y) {
                        const int by = oy + y;
                        if (by < 0 || by >= block.height) continue;
                        // The pitch counts bytes and may exceed four per pixel, so rows are
                        // stepped as bytes before the cast.
                        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                          static_cast<std::ptrdiff_t>(y) * argb->pitch);
                        for (int px = 0; px < argb->w; ++px) {
                            const int bx = ox + px;
                            // Glyphs may reach past the measured width, as leaning ones do, and
                            // what falls outside the block is cut off.
                            if (bx < 0 || bx >= block.width) continue;
                            const auto a = static_cast<std::uint8_t>(row[px] >> 24);
                            std::uint8_t& dst = block.alpha[static_cast<std::size_t>(by) * static_cast<std::size_t>(block.width) +
                                                            static_cast<std::size_t>(bx)];
                            // The larger value stays where the pictures of two runs or lines
                            // overlap, so the empty edge of one does not erase the other.
                            dst = std::max(dst, a);
                        }
                    }
                    SDL_UnlockSurface(argb);
                }
                if (argb && argb != drawn) SDL_FreeSurface(argb);
                SDL_FreeSurface(drawn);
            }
            // Advances by the width measured in Shape, not by that of the surface, so positions
            // agree with the line width used for wrapping and alignment.
            x += static_cast<float>(run.width);
        }
    }
    return block;
}

// Lays the text out without setting a wrap width and gives the coverage as floats from 0 to 1, row
// by row. When it answers false, the three outputs are left untouched. An empty text still
// succeeds, with a blank picture one pixel wide.
bool TextRenderer::Lettering(std::string_view text, int pixelHeight, bool bold, std::vector<float>& coverage, int& width,
                             int& height) {
    TextRequest request;
    request.text = text;
    request.pixelSize = pixelHeight;
    request.style = bold ? FontStyle::Bold : FontStyle::Normal;
    const TextBlock block = Layout(request, true);
    if (block.alpha.empty()) return false;
    width = block.width;
    height = block.height;
    coverage.resize(block.alpha.size());
    for (std::size_t i = 0; i < block.alpha.size(); ++i) coverage[i] = static_cast<float>(block.alpha[i]) / 255.0f;
    return true;
}

}  // namespace engine
