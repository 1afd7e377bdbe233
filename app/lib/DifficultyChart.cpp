/*
 * Builds a complete SVG document from the bars, then writes it to disk on request. ToSvg first
 * scans the bars for the highest difficulty and the last level, because those two numbers fix the
 * scales through which the grid, bars, mean line and level ticks are placed. Elements are then
 * emitted from back to front, since SVG paints later ones over earlier ones. Write calls ToSvg and
 * reports whether the stream took the text.
 */
#include "app/lib/DifficultyChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
// The margins leave a plot area of 1200 - 70 - 20 = 1110 by 520 - 50 - 60 = 410 units.
constexpr double kWidth = 1200;
constexpr double kHeight = 520;
constexpr double kLeft = 70;
constexpr double kRight = 20;
constexpr double kTop = 50;
constexpr double kBottom = 60;
// The legend spells this number out in its own text, so the two have to change together.
constexpr int kMeanSpan = 10;

// Needed for free text such as the title: a bare & or < would make the SVG malformed. Each input
// character is replaced once, so the & of an entity just written is not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// A round step that divides [0, top] into about five parts.
double NiceStep(double top) {
    // The top must be above zero for the logarithm; ToSvg passes at least 1. For a top of 7.3, raw
    // is 1.46 and the magnitude 1, so 1 is too small and the step is 2.
    const double raw = top / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= raw) return m * magnitude;
    return 10 * magnitude;
}
}  // namespace

std::string DifficultyChart::ToSvg() const {
    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom;
    // Starting both at 1 keeps the scales finite when there are no bars or all difficulties are
    // zero.
    double top = 1;
    int lastLevel = 1;
    for (const Bar& b : bars) {
        top = std::max(top, b.difficulty);
        lastLevel = std::max(lastLevel, b.level);
    }
    const double step = NiceStep(top);
    // Rounded up to a whole step, so the highest grid line is the plot's upper edge: 7.3 with step
    // 2 gives 8.
    top = std::ceil(top / step) * step;
    // Slots go by level number, not by position in the list, so a level without a bar leaves a
    // gap.
    const double slot = plotW / lastLevel;
    const auto x = [&](double level) { return kLeft + (level - 1) * slot; };
    // SVG's y grows downwards: value 0 lands at 460 and the top value at 50.
    const auto y = [&](double value) { return kTop + plotH * (1 - value / top); };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg << "<text x=\"" << kWidth / 2 << "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">" << Escape(title)
        << "</text>\n";

    // Grid and the difficulty axis.
    for (double v = 0; v <= top + 1e-9; v += step) {
        // The loop's small slack keeps the top line when repeated addition ends a hair above it.
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << Num(y(v)) << "\" x2=\"" << kLeft + plotW << "\" y2=\""
            << Num(y(v)) << "\" stroke=\"#e0e0e0\"/>\n";
        svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(y(v) + 4) << "\" text-anchor=\"end\">" << v
            << "</text>\n";
    }
    svg << "<text transform=\"translate(18," << Num(kTop + plotH / 2)
        << ") rotate(-90)\" text-anchor=\"middle\">difficulty (timing bits)</text>\n";

    // Bars.
    for (const Bar& b : bars) {
        // The first match wins: invalid, then lost, then wall. A lost wall is therefore red, and
        // just its tooltip still says wall.
        const char* fill = !b.valid ? "#9e9e9e" : !b.won ? "#c0392b" : b.spike ? "#8e44ad" : "#3b6ea8";
        // An invalid level fills the whole height, whatever its difficulty says.
        const double value = b.valid ? b.difficulty : top;
        svg << "<rect x=\"" << Num(x(b.level) + slot * 0.1) << "\" y=\"" << Num(y(value)) << "\" width=\""
            << Num(slot * 0.8) << "\" height=\"" << Num(plotH - (y(value) - kTop)) << "\" fill=\"" << fill
            << "\"><title>level " << b.level << ": " << Num(b.difficulty) << (b.valid ? (b.won ? "" : " (lost)") : " (invalid)")
            << (b.spike ? " (wall)" : "") << "</title></rect>\n";
    }

    // Running mean over the last ten levels.
    if (!bars.empty()) {
        svg << "<polyline fill=\"none\" stroke=\"#f39c12\" stroke-width=\"2\" points=\"";
        double sum = 0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            sum += bars[i].difficulty;
            // A sliding sum: at index 10 the bar at index 0 drops out, leaving ten. Before that
            // the mean divides by the bars so far. Lost and invalid bars count too.
            if (i >= static_cast<std::size_t>(kMeanSpan)) sum -= bars[i - kMeanSpan].difficulty;
            const double n = static_cast<double>(std::min<std::size_t>(i + 1, kMeanSpan));
            svg << Num(x(bars[i].level) + slot / 2) << ',' << Num(y(sum / n)) << ' ';
        }
        svg << "\"/>\n";
    }

    // The level axis.
    const double base = kTop + plotH;
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << base << "\" x2=\"" << kLeft + plotW << "\" y2=\"" << base
        << "\" stroke=\"black\"/>\n";
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\"" << base
        << "\" stroke=\"black\"/>\n";
    const int tick = lastLevel > 100 ? 20 : lastLevel > 20 ? 10 : 1;
    // The first stride is one shorter, so the labels run 1, 10, 20 rather than 1, 11, 21.
    for (int level = 1; level <= lastLevel; level += (level == 1 && tick > 1 ? tick - 1 : tick)) {
        const double cx = x(level) + slot / 2;
        svg << "<line x1=\"" << Num(cx) << "\" y1=\"" << base << "\" x2=\"" << Num(cx) << "\" y2=\"" << base + 5
            << "\" stroke=\"black\"/>\n";
        svg << "<text x=\"" << Num(cx) << "\" y=\"" << base + 19 << "\" text-anchor=\"middle\">" << level
            << "</text>\n";
    }
    svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 14 << "\" text-anchor=\"middle\">level</text>\n";

    // Legend.
    const double lx = kLeft + plotW - 385;
    // These colours repeat the ones chosen for the bars and the mean line, and must be kept equal
    // to them.
    svg << "<rect x=\"" << lx << "\" y=\"36\" width=\"10\" height=\"10\" fill=\"#3b6ea8\"/><text x=\"" << lx + 14
        << "\" y=\"45\">won</text>\n";
    svg << "<rect x=\"" << lx + 55 << "\" y=\"36\" width=\"10\" height=\"10\" fill=\"#c0392b\"/><text x=\"" << lx + 69
        << "\" y=\"45\">lost</text>\n";
    svg << "<rect x=\"" << lx + 105 << "\" y=\"36\" width=\"10\" height=\"10\" fill=\"#9e9e9e\"/><text x=\""
        << lx + 119 << "\" y=\"45\">invalid</text>\n";
    svg << "<rect x=\"" << lx + 175 << "\" y=\"36\" width=\"10\" height=\"10\" fill=\"#8e44ad\"/><text x=\""
        << lx + 189 << "\" y=\"45\">wall</text>\n";
    svg << "<line x1=\"" << lx + 230 << "\" y1=\"41\" x2=\"" << lx + 250
        << "\" y2=\"41\" stroke=\"#f39c12\" stroke-width=\"2\"/><text x=\"" << lx + 254
        << "\" y=\"45\">mean of 10 levels</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

bool DifficultyChart::Write(const std::string& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << ToSvg();
    // Flushed before the check, since a full disk may show itself just when the buffered text is
    // written out.
    out.flush();
    return static_cast<bool>(out);
}
