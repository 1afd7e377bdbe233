#include "progress/GameProgressManager.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/Extensions.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "progress/EncryptionHandler.h"

namespace {

constexpr const char* kProgressKey = "LEVELS-CROSSED-NEW";
constexpr const char* kOlderProgressKey = "LEVELS-CROSSED";
constexpr const char* kPlayerSeedKey = "UniquePlayerSeed";
constexpr const char* kPackResource = "AllLevels";
constexpr const char* kFallbackPackResource = "LevelManager_relaunch_3a";

constexpr int kFirstEndlessLevel = 11;       // the first ten designed levels never come back
constexpr int kSharedShuffleSeed = 1000;
constexpr int kSharedShuffleSpan = 1000;     // endless positions served by the shared shuffle
constexpr int kPlayerSeedMin = 1001;
constexpr int kPlayerSeedMax = 1999;

std::vector<int> EndlessCandidates(int packLength) {
    std::vector<int> numbers;
    for (int n = kFirstEndlessLevel; n <= packLength; ++n) numbers.push_back(n);
    return numbers;
}

}  // namespace

void GameProgressManager::Awake() {
    RegisterInstance();
    if (!engine::Prefs::HasKey(kProgressKey)) engine::Prefs::SetString(kProgressKey, EncryptionHandler::Encrypt("0"));
    InitializeProgressController();
}

namespace {

// The last pack read from a loaded asset, and what its check found: each game (a level tool opens one for
// every level it plays) then copies the records instead of reading and checking them again. Kept only while
// that very asset stays loaded; a pack that does not read is never kept, so its error line comes each time.
struct ReadPack {
    engine::JsonAsset source;
    std::shared_ptr<const LevelPack> pack;
    std::vector<std::string> problems;
};

ReadPack& LastReadPack() {
    static ReadPack last;
    return last;
}

}  // namespace

bool GameProgressManager::LoadPack(const char* loadPath) {
    engine::JsonAsset asset = engine::Resources::LoadJson(loadPath);
    ReadPack& last = LastReadPack();
    std::shared_ptr<LevelPack> pack;
    std::vector<std::string> problems;
    if (asset && last.pack && last.source.IsAlive() && last.source.get() == asset.get() &&
        last.source.path() == asset.path()) {
        pack = std::make_shared<LevelPack>(*last.pack);
        problems = last.problems;
    } else if (asset && (pack = LevelPack::FromJson(*asset, asset.path()))) {
        // A record out of range can hang a level start (a disc of millions of arrows): checked as the level
        // tool checks it, and the pack refused as one that does not read.
        problems = pack->Validate(static_cast<int>(pack->allLevels.size()));
        last = ReadPack{asset, std::make_shared<const LevelPack>(*pack), problems};
    }
    if (pack) {
        if (!problems.empty()) {
            const auto file = engine::Resources::Find(asset.path());
            std::string line = "GameProgressManager: " + (file ? file->string() : asset.path()) + ": " + problems.front();
            if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more)";
            engine::Log::Error(line + "; the pack is not used");
            pack = nullptr;
        }
    }
    if (levelPack) retiredPacks_.push_back(levelPack);
    levelPack = pack;
    packFromSource_ = pack.get();
    packSource_ = pack ? std::move(asset) : engine::JsonAsset{};
    return pack != nullptr;
}

bool GameProgressManager::LevelPackAlive() const {
    if (!levelPack) return false;
    // A pack the scene handed over is alive while held; one read from an asset dies with the asset.
    if (levelPack.get() == packFromSource_) return packSource_.IsAlive();
    return true;
}

void GameProgressManager::InitializeProgressController() {
    if (!levelPack) LoadPack(kPackResource);
    if (!levelPack) {
        totalLevels = 0;
        engine::Log::Error("GameProgressManager: no level pack found; no level can be played");
    } else {
        totalLevels = static_cast<int>(levelPack->allLevels.size());
        // Without a pack every older value would look out of range; keep it for a start that has one.
        // An older value beyond the pack, or below zero, counts as none; a lower one never replaces the
        // newer progress (a store can hold both keys after a downgrade and an upgrade).
        if (engine::Prefs::HasKey(kOlderProgressKey)) {
            int older = engine::Prefs::GetInt(kOlderProgressKey);
            if (older < 0 || older > totalLevels) older = 0;
            if (older > GetLevelsCompleted())
                engine::Prefs::SetString(kProgressKey, EncryptionHandler::Encrypt(std::to_string(older)));
            engine::Prefs::DeleteKey(kOlderProgressKey);
        }
    }
    PrepareShuffledLevels();
}

void GameProgressManager::PrepareShuffledLevels() {
    const int packLength = levelPack ? static_cast<int>(levelPack->allLevels.size()) : 0;
    shuffledLevels = EndlessCandidates(packLength);
    Extensions::Shuffle(shuffledLevels, kSharedShuffleSeed);

    int seed;
    if (engine::Prefs::HasKey(kPlayerSeedKey)) {
        seed = engine::Prefs::GetInt(kPlayerSeedKey);
    } else {
        seed = engine::Random::Range(kPlayerSeedMin, kPlayerSeedMax + 1);
        engine::Prefs::SetInt(kPlayerSeedKey, seed);
    }
    shuffledLevels_Post1000 = EndlessCandidates(packLength);
    Extensions::Shuffle(shuffledLevels_Post1000, seed);
}

int GameProgressManager::CyclePosition(int levelId, const std::vector<int>** list) const {
    const long long k = static_cast<long long>(levelId) - totalLevels;
    const std::vector<int>& l = k <= kSharedShuffleSpan ? shuffledLevels : shuffledLevels_Post1000;
    if (list) *list = &l;
    const long long c = static_cast<long long>(l.size());
    if (c == 0) return 0;
    long long p = k % c;
    if (p == 0) p = c;
    return static_cast<int>(p);
}

const Level* GameProgressManager::GetLevel(int levelId) {
    if (!LevelPackAlive()) {
        const bool hadNoPack = !levelPack && totalLevels == 0;
        // A start without any pack has neither total nor lists yet: build them from the pack found now.
        if (LoadPack(kFallbackPackResource) && hadNoPack) InitializeProgressController();
    }
    if (!levelPack) {
        engine::Log::Error("GameProgressManager: no level pack; level " + std::to_string(levelId) +
                           " cannot be played");
        return nullptr;
    }
    if (levelId < 1) {
        engine::Log::Error("GameProgressManager: there is no level " + std::to_string(levelId));
        return nullptr;
    }
    const std::vector<Level>& all = levelPack->allLevels;
    long long designed = levelId;  // designed level number, from 1
    if (levelId > totalLevels) {
        const std::vector<int>* list = nullptr;
        const int p = CyclePosition(levelId, &list);
        designed = p > 0 ? (*list)[static_cast<std::size_t>(p - 1)] : 0;
    }
    // A pack read again after an unload may be shorter than the one the lists were built from.
    if (designed < 1 || designed > static_cast<long long>(all.size())) {
        engine::Log::Error("GameProgressManager: the level pack has no record for level " + std::to_string(levelId));
        return nullptr;
    }
    return &all[static_cast<std::size_t>(designed - 1)];
}

int GameProgressManager::GetTechnicalLevelId(int levelId) const {
    if (levelId <= totalLevels) return levelId;
    return CyclePosition(levelId, nullptr);
}

bool GameProgressManager::IsRandomLevel(int levelId) const {
    return levelId > totalLevels && GetLevelsCompleted() < levelId;
}

int GameProgressManager::GetLevelsCompleted() const { return LevelsCompletedIn(engine::Prefs::store()); }

int GameProgressManager::LevelsCompletedIn(const engine::PrefsStore& store) {
    const std::int64_t v = EncryptionHandler::Decrypt(store.GetString(kProgressKey, ""));
    if (v <= 0) return 0;
    if (v > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Warning(std::string("GameProgressManager: the progress stored under \"") + kProgressKey +
                             "\" is damaged (decodes to " + std::to_string(v) + "); read as 0");
        return 0;
    }
    return static_cast<int>(v);
}

void GameProgressManager::SetLevelsCompleted(std::int64_t completedLevels) {
    if (GetLevelsCompleted() < static_cast<std::int32_t>(completedLevels)) SetLevelsCompletedForced(completedLevels);
}

void GameProgressManager::SetLevelsCompletedForced(std::int64_t completedLevels) {
    engine::Prefs::SetString(kProgressKey, EncryptionHandler::Encrypt(std::to_string(completedLevels)));
}
