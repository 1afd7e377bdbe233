#pragma once

#include "app/lib/Options.h"

// Starts the game: in a window where one can be opened, headless otherwise. Answers the exit status.
int RunGame(const Options& options);
// A subcommand ("levels ..."). Answers the exit status.
int RunCommand(const Options& options);
