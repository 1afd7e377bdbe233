#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Singleton.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "gameplay/Level.h"
#include "gameplay/LevelPack.h"

// Which level record belongs to a level number, and how far the player has come. Numbers up to the pack's
// length are the designed levels; beyond it an endless run maps each number onto designed levels 11 and up,
// following a shuffle that is the same for everyone for the first 1000 numbers and seeded per player after.
// The progress is the highest level number completed, stored scrambled.
class GameProgressManager : public Singleton<GameProgressManager> {
public:
    int totalLevels = 240;
    // Set by the scene, or loaded from resources when left empty.
    std::shared_ptr<const LevelPack> levelPack;
    std::vector<int> shuffledLevels;            // endless positions 1 to 1000
    std::vector<int> shuffledLevels_Post1000;   // endless positions beyond 1000

    // Own creation step: no duplicate check.
    void Awake() override;

    void InitializeProgressController();
    void PrepareShuffledLevels();

    int GetTotalLevels() const { return totalLevels; }
    // The record to play for this level number; nullptr when there is none (no level pack, a number below 1).
    const Level* GetLevel(int levelId);
    int GetTechnicalLevelId(int levelId) const;
    bool IsRandomLevel(int levelId) const;

    int GetLevelsCompleted() const;
    // The progress kept in `store` (another copy of the player's store, such as another tab's); 0 when none.
    static int LevelsCompletedIn(const engine::PrefsStore& store);
    // Raises the stored progress, never lowers it.
    void SetLevelsCompleted(std::int64_t completedLevels);
    // Stores the value, also when it is lower.
    void SetLevelsCompletedForced(std::int64_t completedLevels);

private:
    bool LevelPackAlive() const;
    bool LoadPack(const char* loadPath);
    // Endless-run position within the cycle (1 .. list length) and the list it comes from; 0 when empty.
    int CyclePosition(int levelId, const std::vector<int>** list) const;

    // The asset a pack loaded here was read from, to notice when it has been unloaded.
    engine::JsonAsset packSource_;
    const LevelPack* packFromSource_ = nullptr;
    // Packs replaced after an unload stay alive: a record handed out earlier must not dangle.
    std::vector<std::shared_ptr<const LevelPack>> retiredPacks_;
};
