#pragma once

#include <string>
#include <vector>

// The difficulty of a pack's levels as an SVG bar chart: one bar per level (lost or unplayable levels, and
// walls, in their own colours), a running mean over ten levels, axes with ticks and labels, a title.
struct DifficultyChart {
    struct Bar {
        int level = 0;
        double difficulty = 0;
        bool won = true;
        bool valid = true;
        bool spike = false;  // a wall over the levels before it (DifficultySpikes)
    };

    std::string title;
    std::vector<Bar> bars;

    std::string ToSvg() const;
    // Answers false when the file cannot be written.
    bool Write(const std::string& file) const;
};
