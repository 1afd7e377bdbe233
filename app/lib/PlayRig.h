#pragma once

#include <memory>
#include <optional>

#include "engine/Prefs.h"
#include "scene/GameScene.h"

class ArrowPool;
class BowControl;
class DotRotator;
class GamePlay;
class GamePlayUI;
class GameProgressManager;
class UIController;
class LevelPack;

namespace engine {
class Backend;
class Engine;
class HeadlessBackend;
}  // namespace engine

// The whole game scene on a headless engine at the real frame time (1/60 s), with a preference store of its
// own so that nothing the tools play reaches the player's progress. Levels are started the way the screens
// start them, through the level lifecycle, and their records come from the given pack through the level
// progression, endless run included (the player seed is stored in the rig's own store before start-up).
class PlayRig {
public:
    // `window`, when given, takes the place of the headless backend (it must step 1/60 s a frame).
    explicit PlayRig(std::shared_ptr<const LevelPack> pack, std::optional<int> playerSeed = std::nullopt,
                     engine::Backend* window = nullptr);
    ~PlayRig();
    PlayRig(const PlayRig&) = delete;
    PlayRig& operator=(const PlayRig&) = delete;

    // Starts level n: from the level list the first time, afterwards as the level-complete screen's next
    // button does (reset, then the controller's level start). The level's start is the moment GamePlay
    // announces it (GamePlayUI::OnLevelStartedEvent), possibly a few frames later. A level that ended is
    // given time for its result screen first, so that nothing of it runs into the next one.
    void BeginLevel(int n);
    // Runs frames until the result of the level that ended has been shown (its screen opens 0.3 s later).
    void FinishLevel();

    engine::Engine& engine() { return *engine_; }
    const GameScene& scene() const { return scene_; }
    GamePlay& gamePlay() const;
    DotRotator& disc() const;
    BowControl& bow() const;
    ArrowPool& pool() const;
    GamePlayUI& lifecycle() const;
    GameProgressManager& progress() const;
    UIController& ui() const;
    const LevelPack& pack() const { return *pack_; }
    // Real (and game) seconds of one frame.
    double frameSeconds() const;

private:
    static void ResetProcessState();

    std::shared_ptr<const LevelPack> pack_;
    engine::PrefsStore* previousStore_ = nullptr;  // put back when the rig goes
    engine::MemoryPrefs prefs_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::unique_ptr<engine::Engine> engine_;
    GameScene scene_;
    bool levelOpen_ = false;  // a level has been started on this rig
};
