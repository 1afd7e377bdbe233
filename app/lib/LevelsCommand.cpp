/*
 * Runs the `levels` subcommands: the first argument picks one, its options are read, a level pack
 * is loaded, and results go to `out` as JSON lines while complaints go to `err`. `show` asks the
 * game's own progression which record a level plays, on a preference store kept in memory.
 * `validate` has a LevelBot play the pack's valid records, one new PlayRig per record, and gathers
 * the results into a summary, warnings and an optional chart. `play` steps one rig frame by frame,
 * feeding the given taps while EventWriter turns the game's callbacks into lines. Records are
 * handled as pointers into the pack's `allLevels`, so a record's number comes from its distance to
 * the first one. Bad arguments end with status 2, failed work with 1.
 */
#include "app/lib/LevelsCommand.h"


#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/lib/DifficultyChart.h"
#include "app/lib/DifficultySpikes.h"
#include "app/lib/LevelBot.h"
#include "app/lib/Options.h"
#include "app/lib/PlayRig.h"
#include "app/lib/ScratchDataDirectory.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/GamePlay.h"
#include "gameplay/Level.h"
#include "gameplay/LevelPack.h"
#include "progress/GameProgressManager.h"
#include "screens/GamePlayUI.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The player's store and the in-memory store in Show use this same key; that is how a seed read
// from one reaches the progression running on the other.
constexpr const char* kPlayerSeedKey = "UniquePlayerSeed";
constexpr int kPlayerSeedMin = 1001;
// Both ends can be drawn, so StoredPlayerSeed passes this plus 1 as the upper bound.
constexpr int kPlayerSeedMax = 1999;
constexpr int kSharedShuffleSpan = 1000;  // endless positions served by the shuffle everyone shares
// How long `play` goes on after its last tap when the level is still open.
constexpr double kPlayAfterLastTap = 3.0;
// No level lasts an hour; a tap later than that would only make a run that never ends.
constexpr int kLongestTapSeconds = 3600;

// The numbers in this text are copies: 1001 to 1999 are kPlayerSeedMin and kPlayerSeedMax, the
// 1001st endless level is kSharedShuffleSpan plus one, and 0.2 s is the bot's `tau`. A change to
// one of them needs a change here too.
constexpr const char* kUsage = R"(usage: gyrelance levels show N [--player-seed S] [--pack PATH]
       gyrelance levels validate [--pack PATH] [--chart FILE.svg]
       gyrelance levels play N --taps T1,T2,... [--pack PATH] [--player-seed S]

  show      the record that level N plays, as one JSON object. Levels beyond the pack follow the endless
            run's shuffles; from the 1001st endless level on they depend on the player's seed: S, or else
            the seed stored under "UniquePlayerSeed" in the player's data (drawn from 1001 to 1999 and
            stored there first when there is none, as the game does at its first start).
  validate  checks every record of the pack, then a bot plays every level through the game, each in a
            fresh game; one JSON line per level, then a summary. Exit status 0 only when every level is
            valid and won. A level's difficulty sums, over its throws, log2(1 + 0.2 s / w), w the time a
            tap stays safe from the bot's tap on, plus 1 per throw timed across a reversal and 0.5 per
            throw timed across a speed switch. Its tapTimes replay the win with `play`. A warning names
            each wall: a level over twice the mean difficulty of the five before it, or over 1.5 times
            from two levels before a level the rate prompt may follow to the one after it.
  play      plays level N with taps at these game times (seconds after the level starts) and prints
            one JSON line per event: start, tap, throw, hit, settle, strike, complete, fail, end.

  --pack PATH   a level pack file, or a resource name such as LevelManager_relaunch_3a
                (default: AllLevels under the assets' Resources)
)";

// The short usage lines go with one command's help and argument errors; the long text above is for
// `levels` itself.
constexpr const char* kShowUsage = "usage: gyrelance levels show N [--player-seed S] [--pack PATH]\n";
constexpr const char* kValidateUsage = "usage: gyrelance levels validate [--pack PATH] [--chart FILE.svg]\n";
constexpr const char* kPlayUsage = "usage: gyrelance levels play N --taps T1,T2,... [--pack PATH] [--player-seed S]\n";

// `places` is a factor, not a count of digits: the default 1e4 keeps four decimals, 100 keeps two.
// Round(1.23456) goes through 12345.6 and 12346 to 1.2346.
double Round(double v, double places = 1e4) { return std::round(v * places) / places; }

// ---------------------------------------------------------------- arguments

struct Arguments {
    // Reading goes on after --help, so a bad option elsewhere on the line is still reported
    // instead of the help.
    bool help = false;
    std::vector<std::string> positional;
    // Keyed by the name with its dashes, as in "--pack".
    std::map<std::string, std::string> options;
};

// Reads `args` against the options this command takes (each with one value); answers an error text.
std::optional<std::string> ReadArguments(const std::vector<std::string>& args, std::size_t from,
                                         const std::vector<std::string>& known, Arguments& out) {
    // Callers start at 1, because args[0] is the command's own name.
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            // A dash followed by a digit does not come here: "-5" counts as positional, so it gets
            // the message about level numbers rather than "unknown option". A lone "-" is
            // positional too.
            std::string name = a;
            std::optional<std::string> value;
            // The split is at the first '=', so a value may hold more of them: "--pack=a=b" gives
            // "a=b". "--pack=" gives an empty value, which still counts as given.
            if (const auto eq = a.find('='); eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            // Tested before a value is looked for, so an unknown option at the end of the line is
            // called unknown, not short of a value.
            if (std::find(known.begin(), known.end(), name) == known.end()) return "unknown option '" + name + "'";
            if (!value) {
                if (i + 1 >= args.size()) return name + " needs a value";
                // The next argument is taken whatever it starts with, which lets `--player-seed
                // -5` work. Moving `i` on keeps it from being read again as an argument of its
                // own.
                value = args[++i];
            }
            // A repeated option is an error; neither value silently wins.
            if (out.options.count(name)) return name + " is given twice";
            out.options[name] = *value;
        } else {
            out.positional.push_back(a);
        }
    }
    return std::nullopt;
}

// The whole text must be one decimal integer. from_chars skips no blanks and takes no leading '+',
// reports empty text and overflow through `ec`, and stops at the first other character, so "12x"
// fails because `p` is short of `end`.
std::optional<long long> ReadInteger(const std::string& text) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<int> ReadLevelNumber(const std::string& text) {
    const auto v = ReadInteger(text);
    // The range is tested on the long long, before the cast: 4294967297 is refused here, where a
    // cast straight to int would turn it into level 1.
    if (!v || *v < 1 || *v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

// Any 32-bit value is taken, zero and negatives included; the range 1001 to 1999 binds only seeds
// that are drawn.
std::optional<int> ReadSeed(const std::string& text) {
    const auto v = ReadInteger(text);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// "0.5,1.25,2": seconds from 0 to kLongestTapSeconds, in increasing order once sorted.
std::optional<std::vector<double>> ReadTaps(const std::string& text) {
    std::vector<double> taps;
    std::size_t start = 0;
    // With `<=` the piece after a trailing comma is read as well: for "1," the second round starts
    // at 2, the text's size, and hands ReadDecimal an empty piece. The last piece ends at the
    // size, so `start` becomes size + 1 and the loop stops. At least one piece is read even from
    // empty text.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto v = ReadDecimal(std::string_view(text).substr(start, comma - start), 0, kLongestTapSeconds);
        if (!v) return std::nullopt;
        taps.push_back(*v);
        start = comma + 1;
    }
    // Play walks the taps with a single index and takes back() as the latest, so both depend on
    // this order.
    std::sort(taps.begin(), taps.end());
    return taps;
}

// The arguments of a command on one level (show, play): its options and the level number. Answers the exit
// status when the command ends here: help shown, or a bad argument already said.
std::optional<int> ReadLevelArguments(const std::vector<std::string>& args, const std::vector<std::string>& known,
                                      const char* usage, const std::string& who, std::ostream& out,
                                      std::ostream& err, Arguments& a, int& level) {
    // Problems come before help and help before the count of positionals, so `show --help` needs
    // no level number.
    if (auto problem = ReadArguments(args, 1, known, a)) {
        err << who << ": " << *problem << '\n' << usage;
        return 2;
    }
    if (a.help) {
        out << usage;
        return 0;
    }
    if (a.positional.size() != 1) {
        err << who << ": needs one level number\n" << usage;
        return 2;
    }
    const auto number = ReadLevelNumber(a.positional[0]);
    if (!number) {
        err << who << ": the level number must be a whole number from 1, not '" << a.positional[0] << "'\n";
        return 2;
    }
    // Written only when all checks have passed; an empty answer tells the caller to go on with it.
    level = *number;
    return std::nullopt;
}

// --player-seed into `seed` when given; false (said) when it is not a whole number.
bool ReadSeedOption(const Arguments& a, const std::string& who, std::ostream& err, std::optional<int>& seed) {
    const auto given = a.options.find("--player-seed");
    // Not given is no error: `seed` keeps what it held, and the caller sees from its being empty
    // that the option was absent.
    if (given == a.options.end()) return true;
    seed = ReadSeed(given->second);
    if (!seed) {
        err << who << ": --player-seed needs a whole number, not '" << given->second << "'\n";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the pack

// The file a --pack value names: the path itself, or a resource by its load path.
fs::path PackFile(const Arguments& a) {
    const auto given = a.options.find("--pack");
    if (given == a.options.end()) {
        // When the resource is not found, the path where it would be is returned all the same, so
        // that the failure to load it can name a file.
        if (auto found = engine::Resources::Find("AllLevels")) return *found;
        return engine::Resources::Root() / "AllLevels.json";
    }
    const fs::path path = given->second;
    // With an error code exists() does not throw on a path it cannot examine. An existing file
    // wins over a resource of the same name, and when neither is found the value comes back as
    // typed, for the error message.
    std::error_code ec;
    if (!fs::exists(path, ec))
        if (auto found = engine::Resources::Find(given->second)) return *found;
    return path;
}

// Loads a pack; on failure writes the loader's own line (it names the file and the record) and answers null.
std::shared_ptr<const LevelPack> LoadPack(const fs::path& file, const std::string& who, std::ostream& err) {
    // Opened before Load, so that the lines the loader logs are caught.
    engine::LogCapture capture;
    std::shared_ptr<const LevelPack> pack = LevelPack::Load(file);
    if (pack) return pack;
    bool said = false;
    for (const auto& line : capture.lines()) {
        // Only the first error is passed on; other log lines are dropped, and the fallback below
        // speaks when there was no error line.
        if (line.level != engine::LogLevel::Error) continue;
        err << who << ": " << line.text << '\n';
        said = true;
        break;
    }
    if (!said) err << who << ": " << file.string() << ": cannot be read\n";
    return nullptr;
}

// A pack to look levels up in: as LoadPack, and one without levels is refused too.
std::shared_ptr<const LevelPack> LoadLevelsPack(const fs::path& file, const std::string& who, std::ostream& err) {
    auto pack = LoadPack(file, who, err);
    // Show and Play come through here. Validate calls LoadPack itself, so a pack without levels
    // goes on to its record checks.
    if (pack && pack->allLevels.empty()) {
        err << who << ": " << file.string() << ": the pack holds no levels\n";
        return nullptr;
    }
    return pack;
}

// The problems of one record (index from 0), as LevelPack::Validate words them.
std::vector<std::string> RecordProblems(const std::vector<std::string>& problems, const LevelPack& pack,
                                        std::size_t index) {
    // The match is at the start of the problem and includes the colon, so a name that is only the
    // beginning of a longer one, say one ending in 1 beside one ending in 10, does not collect the
    // other's problems.
    const std::string name = LevelPack::RecordName(index, pack.allLevels[index].levelIndex);
    std::vector<std::string> found;
    for (const std::string& p : problems)
        if (p.rfind(name + ":", 0) == 0) found.push_back(p);
    return found;
}

// ---------------------------------------------------------------- the player's data

// The engine's log stays off the standard streams while a command runs (they carry its results); errors
// are still seen through captures.
class QuietLog {
public:
    // The destructor ends the quiet on whichever return RunLevelsCommand takes.
    QuietLog() { engine::Log::SetQuiet(true); }
    ~QuietLog() { engine::Log::SetQuiet(false); }
};

// `seed` stays empty while nobody has given or needed one; `source` is the wording that Show
// prints as seedSource.
struct PlayerSeed {
    std::optional<int> seed;
    std::string source;
};

// The player's seed as the game keeps it: stored under "UniquePlayerSeed", or drawn from 1001 to 1999 and
// stored the first time it is needed.
PlayerSeed StoredPlayerSeed() {
    // This opens the player's own data and may write to it, so callers come here only when the
    // level depends on the seed and none was given.
    engine::SqlitePrefs store(engine::DataDirectory());
    if (store.HasKey(kPlayerSeedKey)) return {store.GetInt(kPlayerSeedKey), "stored"};
    const int seed = engine::Random::Range(kPlayerSeedMin, kPlayerSeedMax + 1);
    store.SetInt(kPlayerSeedKey, seed);
    store.Save();
    // persistent() is asked after the save: when it is false the drawn seed serves this run, and
    // the text says that it was not kept.
    return {seed, store.persistent() ? "drawn and stored" : "drawn (the player's data could not be written)"};
}

// ---------------------------------------------------------------- show

int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string who = "gyrelance levels show";
    Arguments a;
    int level = 0;
    if (auto status = ReadLevelArguments(args, {"--player-seed", "--pack"}, kShowUsage, who, out, err, a, level))
        return *status;
    PlayerSeed seed;
    if (!ReadSeedOption(a, who, err, seed.seed)) return 2;
    if (seed.seed) seed.source = "--player-seed";

    const fs::path file = PackFile(a);
    const auto pack = LoadLevelsPack(file, who, err);
    if (!pack) return 1;
    const int total = static_cast<int>(pack->allLevels.size());
    const bool endless = level > total;
    // With a pack of 300 levels, level 1300 is endless position 1000 and still shared; level 1301
    // is position 1001 and needs the seed.
    const bool seedMatters = endless && static_cast<long long>(level) - total > kSharedShuffleSpan;
    if (seedMatters && !seed.seed) seed = StoredPlayerSeed();

    // The progression itself answers, on a store of its own holding the seed.
    engine::MemoryPrefs prefs;
    // The store is shared by the whole process, so the old one is remembered and put back once the
    // engine below is gone. In between, the progression reads and writes memory only. No return
    // may be added between the two SetStore calls without restoring it, as `prefs` dies with this
    // function.
    engine::PrefsStore* previousStore = &engine::Prefs::store();
    engine::Prefs::SetStore(&prefs);
    // The key stays absent only when the level does not depend on a seed.
    if (seed.seed) prefs.SetInt(kPlayerSeedKey, *seed.seed);
    const Level* record = nullptr;
    int position = 0;
    {
        engine::Engine engine;
        engine::GameObject& holder = engine.CreateObject("GameProgressManager");
        // The object is inactive while the component is added and handed its pack, so the pack is
        // already in place when activation starts the component.
        holder.SetActive(false);
        auto& progress = holder.AddComponent<GameProgressManager>();
        progress.levelPack = pack;
        holder.SetActive(true);
        // The pointer leads into the pack's own vector, which `pack` keeps alive after the engine
        // has gone.
        record = progress.GetLevel(level);
        position = progress.GetTechnicalLevelId(level);
        engine.Clear();
    }
    engine::Prefs::SetStore(previousStore);
    if (!record) {
        err << who << ": " << file.string() << ": no record for level " << level << '\n';
        return 1;
    }
    // Distance from the first record, counted from 1: a pointer to data() + 2 is designed level 3.
    const auto designed = static_cast<int>(record - pack->allLevels.data()) + 1;

    // Json is the ordered kind, so the keys print in the order they are set here.
    Json o;
    o["level"] = level;
    o["designedLevel"] = designed;
    o["endless"] = endless;
    if (endless) {
        // Counted from 1: with 300 levels in the pack, level 301 has position 1.
        const long long k = static_cast<long long>(level) - total;
        o["endlessPosition"] = k;
        o["shuffle"] = k <= kSharedShuffleSpan ? "shuffledLevels" : "shuffledLevels_Post1000";
        o["cyclePosition"] = position;
    }
    // When the seed matters it has been filled by now, from the option or from the store, so
    // reading it is valid in both cases. A seed given without need is still shown, with a note.
    if (seedMatters || seed.seed) {
        o["playerSeed"] = *seed.seed;
        o["seedSource"] = seedMatters ? seed.source : seed.source + " (not needed for this level)";
    } else {
        o["playerSeed"] = nullptr;
        o["seedSource"] = "not needed for this level";
    }
    o["pack"] = file.string();
    o["record"] = record->ToJson();
    out << o.dump() << '\n';
    return 0;
}

// ---------------------------------------------------------------- validate

Json LevelLine(const LevelResult& r, const Level& level) {
    Json o;
    o["level"] = r.level;
    o["levelIndex"] = level.levelIndex;
    o["won"] = r.won;
    o["outcome"] = r.outcome;
    o["taps"] = r.taps;
    o["difficulty"] = Round(r.difficulty, 100);
    o["windowBits"] = Round(r.windowBits, 100);
    o["timerBits"] = Round(r.timerBits, 100);
    o["minWindow"] = Round(r.minWindow);
    o["seconds"] = Round(r.seconds);
    o["frames"] = r.frames;
    o["initialDot"] = level.initialDot;
    o["playingDot"] = level.playingDot;
    o["rotationalSpeed"] = level.rotationalSpeed;
    o["reversals"] = r.reversals;
    o["speedSwitches"] = r.speedSwitches;
    o["strikes"] = r.strikes;
    o["predictionMisses"] = r.predictionMisses;
    // Four decimals are 0.1 ms, far finer than the half frame by which Play matches a tap to a
    // frame, so rounding does not spoil a replay.
    Json taps = Json::array();
    for (double t : r.tapTimes) taps.push_back(Round(t));
    o["tapTimes"] = std::move(taps);
    return o;
}

int Validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string who = "gyrelance levels validate";
    Arguments a;
    // No seed option here: the levels played run from 1 to the pack's size, and the seed counts
    // only far beyond it.
    if (auto problem = ReadArguments(args, 1, {"--pack", "--chart"}, a)) {
        err << who << ": " << *problem << '\n' << kValidateUsage;
        return 2;
    }
    if (a.help) {
        out << kValidateUsage;
        return 0;
    }
    if (!a.positional.empty()) {
        err << who << ": unexpected argument '" << a.positional[0] << "'\n" << kValidateUsage;
        return 2;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    const fs::path file = PackFile(a);
    const auto pack = LoadPack(file, who, err);
    if (!pack) return 1;

    // The full list is said once, up front, and kept: the loop uses it to skip bad records, and a
    // problem tied to no record still fails the pack through `ok`.
    const std::vector<std::string> problems = pack->Validate();
    for (const std::string& p : problems) err << who << ": " << file.string() << ": " << p << '\n';

    DifficultyChart chart;
    chart.title = "Difficulty of " + file.filename().string() + ", " + std::to_string(pack->allLevels.size()) +
                  " levels (bot play)";
    int won = 0;
    int lost = 0;
    int skipped = 0;
    int misses = 0;
    int logErrors = 0;
    double gameSeconds = 0;
    long frames = 0;
    double hardest = 0;
    int hardestLevel = 0;
    {
        // One scratch directory serves the whole loop and outlives the rigs made in it.
        ScratchDataDirectory scratch;
        for (std::size_t i = 0; i < pack->allLevels.size(); ++i) {
            const Level& level = pack->allLevels[i];
            const int n = static_cast<int>(i) + 1;
            if (!RecordProblems(problems, *pack, i).empty()) {
                // Not played: the record itself is wrong, and said so above.
                ++skipped;
                Json o;
                o["level"] = n;
                o["levelIndex"] = level.levelIndex;
                o["won"] = false;
                o["outcome"] = "invalid record";
                out << o.dump() << '\n';
                // A skipped level gets a bar too, so that bar i is always level i + 1; the wall
                // marks below index by that.
                chart.bars.push_back({n, 0, false, false});
                continue;
            }
            // Made before the rig, so errors logged while the rig is being set up count against
            // the level too.
            engine::LogCapture capture;
            // Each level in a game of its own, opened from the level list as a player would after start-up:
            // its result depends on nothing played before, and `levels play` replays its taps exactly.
            PlayRig rig(pack);
            // The bot keeps a reference to the rig, so it must be declared after it and thus be
            // destroyed first.
            LevelBot bot(rig);
            const LevelResult r = bot.Play(n);
            Json line = LevelLine(r, level);
            const int errors = capture.Errors();
            if (errors > 0) {
                // The game complained while playing: the level is not clean even if it was won.
                logErrors += errors;
                line["logErrors"] = errors;
                for (const auto& l : capture.lines())
                    if (l.level == engine::LogLevel::Error) {
                        line["firstLogError"] = l.text;
                        break;
                    }
            }
            out << line.dump() << '\n';
            // Stricter than the `won` in the printed line: a level won with two logged errors
            // prints "won": true but is counted as lost and drawn as not won.
            const bool clean = r.won && errors == 0;
            (clean ? won : lost) += 1;
            misses += r.predictionMisses;
            gameSeconds += r.seconds;
            frames += r.frames;
            // Strictly greater, so the first of equally hard levels is named, and 0 remains when
            // no level played had a difficulty above 0.
            if (r.difficulty > hardest) {
                hardest = r.difficulty;
                hardestLevel = n;
            }
            chart.bars.push_back({n, r.difficulty, clean, true});
        }
    }

    // Walls are warned about; they do not fail the pack, which stays playable.
    std::vector<double> difficulties;
    // -1 stands in where no win gives a usable figure (invalid, lost or with logged errors). The
    // entry is kept rather than left out so that positions still match level numbers.
    for (const DifficultyChart::Bar& bar : chart.bars) difficulties.push_back(bar.valid && bar.won ? bar.difficulty : -1);
    const std::vector<DifficultySpikes::Spike> spikes = DifficultySpikes::Find(difficulties);
    for (const DifficultySpikes::Spike& spike : spikes) {
        err << who << ": warning: " << file.string() << ": " << spike.Describe() << '\n';
        // Spike levels count from 1 and bars from 0: level 7 is bars[6].
        chart.bars[static_cast<std::size_t>(spike.level - 1)].spike = true;
    }

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Logged errors count through `lost`. Walls and prediction misses are reported but do not
    // change the verdict.
    const bool ok = problems.empty() && lost == 0 && skipped == 0;
    Json s;
    s["summary"] = "validate";
    s["pack"] = file.string();
    s["levels"] = pack->allLevels.size();
    s["problems"] = problems.size();
    s["won"] = won;
    s["lost"] = lost;
    s["notPlayed"] = skipped;
    s["predictionMisses"] = misses;
    s["logErrors"] = logErrors;
    s["hardestLevel"] = hardestLevel;
    s["hardestDifficulty"] = Round(hardest, 100);
    Json walls = Json::array();
    for (const DifficultySpikes::Spike& spike : spikes) walls.push_back(spike.level);
    s["walls"] = std::move(walls);
    s["gameSeconds"] = Round(gameSeconds, 10);
    s["frames"] = frames;
    s["wallSeconds"] = Round(wall, 100);
    s["ok"] = ok;
    out << s.dump() << '\n';

    // The chart comes after the level lines and the summary, so those are already written if the
    // file cannot be. The status is then 1, even for a pack whose summary says ok.
    if (auto target = a.options.find("--chart"); target != a.options.end()) {
        if (!chart.Write(target->second)) {
            err << who << ": cannot write the chart to " << target->second << '\n';
            return 1;
        }
    }
    if (!ok) {
        err << who << ": " << file.string() << ": " << problems.size() << " problem(s), " << lost
            << " level(s) lost, " << skipped << " not played\n";
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- play

// Writes play's events as they happen, timed from the level's start.
class EventWriter : public GamePlay::Observer {
public:
    // Must be built before BeginLevel, or the start event is lost. The handlers hold `this` and
    // the destructor still uses the rig, so the writer has to stay where it is and be destroyed
    // before the rig.
    EventWriter(PlayRig& rig, int level, std::ostream& out) : rig_(rig), level_(level), out_(out) {
        rig_.gamePlay().observer = this;
        GamePlayUI::OnLevelStartedEvent.Add(this, [this](int n) {
            // Only the first start of the level asked for sets the zero of time; a later start
            // does not move it.
            if (started_ || n != level_) return;
            started_ = true;
            start_ = rig_.engine().clock().time;
            startFrame_ = rig_.engine().clock().frameCount;
            Json o = Event("start");
            o["level"] = n;
            const Level* record = rig_.gamePlay().currentLevel;
            if (record) o["designedLevel"] = static_cast<int>(record - rig_.pack().allLevels.data()) + 1;
            o["arrowsLeft"] = rig_.gamePlay().arrowRemaining;
            Write(o);
        });
        GamePlayUI::OnLevelCompletedEvent.Add(this, [this](int n) {
            completed_ = true;
            Json o = Event("complete");
            o["level"] = n;
            Write(o);
        });
        GamePlayUI::OnLevelFailEvent.Add(this, [this](int n) {
            failed_ = true;
            Json o = Event("fail");
            o["level"] = n;
            o["arrowsLeft"] = rig_.gamePlay().arrowRemaining;
            Write(o);
        });
    }
    ~EventWriter() override {
        GamePlayUI::OnLevelStartedEvent.Remove(this);
        GamePlayUI::OnLevelCompletedEvent.Remove(this);
        GamePlayUI::OnLevelFailEvent.Remove(this);
        // Cleared only while it is still this writer, so an observer set in its place since then
        // is kept.
        if (rig_.gamePlay().observer == this) rig_.gamePlay().observer = nullptr;
    }

    void OnArrowThrown(Arrow& arrow) override {
        flying_.push_back(&arrow);
        Json o = Event("throw");
        o["arrowsToThrow"] = rig_.bow().arrowsTobeThrown;
        Write(o);
    }
    void OnArrowHit() override {
        Json o = Event("hit");
        // The arrow that has just entered: thrown, in the disc, not yet reported.
        const engine::Transform* disc = &rig_.disc().transform();
        // Searched in order of throwing. The reported arrow is erased, so it is not matched again
        // by a later hit, and the loop must break because erase ends the iterator's validity. If
        // none matches, the line goes out without an angle.
        for (auto it = flying_.begin(); it != flying_.end(); ++it) {
            if ((*it)->transform().parent() != disc || !(*it)->hasThrown) continue;
            // The rotation is relative to the disc, so it tells where on the disc the arrow
            // stands, however far the disc has turned.
            o["angle"] = Round(engine::Mathf::Repeat360((*it)->transform().localRotation), 100);
            flying_.erase(it);
            break;
        }
        Write(o);
    }
    void OnArrowSettled() override {
        Json o = Event("settle");
        o["arrowsLeft"] = rig_.gamePlay().arrowRemaining;
        Write(o);
    }
    void OnArrowStruck() override {
        Json o = Event("strike");
        o["arrowsLeft"] = rig_.gamePlay().arrowRemaining;
        Write(o);
    }
    // A tap fed now is read in the coming frame.
    void Tap() {
        const engine::Clock& clock = rig_.engine().clock();
        Json o;
        o["event"] = "tap";
        // Play feeds the tap before it steps, so the time of the frame to come is worked out here
        // by the same formula as `upcoming`. With start 2.0, clock 3.0, 60 frames a second and
        // time scale 1, this prints 1.0167.
        o["time"] = Round(clock.time + rig_.frameSeconds() * clock.timeScale - start_);
        o["frame"] = clock.frameCount + 1 - startFrame_;
        Write(o);
    }
    void End() {
        Json o = Event("end");
        // "open" means that the level began but neither completed nor failed before the run
        // stopped; completion wins if both were seen.
        o["outcome"] = completed_ ? "complete" : failed_ ? "fail" : started_ ? "open" : "not started";
        o["arrowsLeft"] = rig_.gamePlay().arrowRemaining;
        Write(o);
    }

    bool started() const { return started_; }
    bool completed() const { return completed_; }
    bool failed() const { return failed_; }
    double start() const { return start_; }

private:
    Json Event(const char* name) const {
        const engine::Clock& clock = rig_.engine().clock();
        Json o;
        o["event"] = name;
        // Before the level starts there is no zero to count from, so time and frame are given as
        // 0.
        o["time"] = Round(started_ ? clock.time - start_ : 0);
        o["frame"] = started_ ? clock.frameCount - startFrame_ : 0;
        return o;
    }
    void Write(const Json& o) { out_ << o.dump() << '\n'; }

    PlayRig& rig_;
    int level_;
    std::ostream& out_;
    bool started_ = false;
    bool completed_ = false;
    bool failed_ = false;
    double start_ = 0;
    std::int64_t startFrame_ = 0;
    // Arrows thrown and not yet reported by a hit line, oldest first. The pointers are not owned.
    std::vector<Arrow*> flying_;
};

int Play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string who = "gyrelance levels play";
    Arguments a;
    int level = 0;
    if (auto status =
            ReadLevelArguments(args, {"--taps", "--pack", "--player-seed"}, kPlayUsage, who, out, err, a, level))
        return *status;
    // The arguments are checked before the pack is opened, so a bad one gives status 2 whatever
    // the state of the file.
    const auto tapsGiven = a.options.find("--taps");
    if (tapsGiven == a.options.end()) {
        err << who << ": needs --taps T1,T2,... (seconds after the level starts)\n" << kPlayUsage;
        return 2;
    }
    const auto taps = ReadTaps(tapsGiven->second);
    if (!taps) {
        err << who << ": --taps needs seconds from 0 to " << kLongestTapSeconds << " separated by commas, not '"
            << tapsGiven->second << "'\n";
        return 2;
    }
    std::optional<int> seed;
    if (!ReadSeedOption(a, who, err, seed)) return 2;

    const fs::path file = PackFile(a);
    const auto pack = LoadLevelsPack(file, who, err);
    if (!pack) return 1;
    const bool seedMatters = level > static_cast<long long>(pack->allLevels.size()) + kSharedShuffleSpan;
    // This has to stay above the scratch directory: StoredPlayerSeed opens
    // engine::DataDirectory(), which must still be the player's own.
    if (seedMatters && !seed) seed = StoredPlayerSeed().seed;

    ScratchDataDirectory scratch;
    PlayRig rig(pack, seed);
    // Asked of the rig's own progression, so an endless level resolves to its record with the same
    // seed that play will use.
    const Level* record = rig.progress().GetLevel(level);
    if (!record) {
        err << who << ": " << file.string() << ": no record for level " << level << '\n';
        return 1;
    }
    const auto index = static_cast<std::size_t>(record - pack->allLevels.data());
    // Only problems of the record about to be played stop the run; faults in other records do not.
    const auto problems = RecordProblems(pack->Validate(static_cast<int>(pack->allLevels.size())), *pack, index);
    if (!problems.empty()) {
        err << who << ": " << file.string() << ": " << problems.front() << '\n';
        return 1;
    }

    EventWriter events(rig, level, out);
    engine::Engine& engine = rig.engine();
    const double frame = rig.frameSeconds();
    const double last = taps->empty() ? 0 : taps->back();
    std::size_t next = 0;
    // The earliest frame that may read the next tap; 0 lets the first one through at once.
    std::int64_t fingerFreeAt = 0;
    rig.BeginLevel(level);
    const double begun = engine.clock().time;
    while (!events.completed() && !events.failed()) {
        const engine::Clock& clock = engine.clock();
        if (!events.started()) {
            // Gives the level five game seconds to start; after that the run ends as "not
            // started".
            if (clock.time - begun > 5) break;
        } else {
            // Time since the level's start at the frame about to be stepped, which is the one that
            // will read a tap fed now.
            const double upcoming = clock.time + frame * clock.timeScale - events.start();
            // Ends only when the taps are used up and the extra time has passed: with the last tap
            // at 2 s, play goes on until the coming frame lies beyond 5 s.
            if (next >= taps->size() && upcoming > last + kPlayAfterLastTap) break;
            // A tap is read in the frame nearest its time; one that falls on a finger still down waits.
            if (next < taps->size() && upcoming >= (*taps)[next] - frame / 2 && clock.frameCount + 1 >= fingerFreeAt) {
                // At 60 frames a second a tap for 1.0 s is fed once the coming frame is at 0.9917
                // s or later, half a frame early at most. The place is the screen's centre, as for
                // the bot's taps.
                engine.input().FeedTap(0, {static_cast<float>(engine::Screen::width()) / 2,
                                           static_cast<float>(engine::Screen::height()) / 2});
                // Fed at frame count 100, a tap is read in frame 101 and the next can be read in
                // frame 103 at the earliest. Two taps given for the same moment therefore land two
                // frames apart.
                fingerFreeAt = clock.frameCount + 3;
                ++next;
                events.Tap();
            }
        }
        // The game's callbacks run inside this step, so the loop's condition sees a completion or
        // failure right after the frame that caused it.
        engine.Step();
    }
    events.End();
    // Only a completed level gives 0; a failed, open or unstarted one gives 1.
    return events.completed() ? 0 : 1;
}

}  // namespace

// The form for the real program; the other takes its streams as arguments, so a caller can collect
// the output.
int RunLevelsCommand(const std::vector<std::string>& args) { return RunLevelsCommand(args, std::cout, std::cerr); }

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "gyrelance levels: needs a command: show, validate or play\n" << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    // Lives until the chosen command returns, so log lines do not mix with the JSON on the
    // standard streams.
    QuietLog quiet;
    if (command == "show") return Show(args, out, err);
    if (command == "validate") return Validate(args, out, err);
    if (command == "play") return Play(args, out, err);
    err << "gyrelance levels: unknown command '" << command << "' (show, validate or play)\n";
    return 2;
}
