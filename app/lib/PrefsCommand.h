#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `gyrelance prefs ...`, the testers' look into the player's store (prefs.sqlite3 in the data directory);
// `args` start after the word "prefs":
//   list                          every key, its kind and value; the progress also decoded
//   get KEY                       one key's value (and its kind on standard error when asked with list)
//   set KEY int|float|string VALUE
//   delete KEY
// Refuses to touch a directory whose game is running (the game's data directory lock). Answers the exit status: 0 done, 1 no such key or
// store, or the store could not be used, 2 bad arguments.
int RunPrefsCommand(const std::vector<std::string>& args);
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
