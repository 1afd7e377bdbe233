#pragma once

#include <cstdio>

// A short game without a window: the level bot plays the first levels of the designed pack through the real
// game on the headless engine, and each level's throws and outcome are printed. Plays on a store of its own,
// so the player's progress is untouched. Answers the exit status.
int RunHeadlessDemo(int levels, std::FILE* out);
