#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `gyrelance levels ...`, the designers' command; `args` start after the word "levels":
//   show N [--player-seed S] [--pack PATH]        the record level N plays, as one JSON object
//   validate [--pack PATH] [--chart FILE.svg]     checks the pack, then a bot plays every level
//   play N --taps T1,T2,... [--pack PATH] [--player-seed S]
//                                                 plays level N with taps at those game times
// Results go to standard output as JSON lines, errors to standard error as one line each. Answers the
// exit status: 0 done (every level valid and won; the played level completed), 1 a pack, a level or a
// file failed, 2 bad arguments.
int RunLevelsCommand(const std::vector<std::string>& args);
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
