#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "PlayFieldFixture.h"

namespace {

class SteadyPlayAllocationTest : public PlayFieldFixture {
protected:
    static constexpr int kThrows = 6;

    // A level start and every throw but the last, each arrow landing 20 degrees from the one before and
    // well away from the two starting arrows; the last throw would end the level.
    void PlayAllButTheLastThrow(int level) {
        disc->transform().localRotation = 0;
        StartLevel(level);
        for (int k = 0; k < kThrows; ++k) {
            disc->transform().localRotation = 30.0f + 20.0f * static_cast<float>(k);
            Throw();
        }
    }
};

TEST_F(SteadyPlayAllocationTest, LevelStartThrowsHitsAndSettlesAllocateNothingOnceWarm) {
    Level level = MakeLevel(2, kThrows + 1);
    level.isDirectionChange = true;
    level.timeAfterDirectionIsChange = 0.5f;
    level.isRotationalSpeedChange = true;
    level.timeAfterRotationalSpeedIsChange = 0.7f;
    const int n = AddLevel(level);
    Build();

    // The first play grows the pool, the tween records and the engine's lists to the level's needs.
    PlayAllButTheLastThrow(n);
    ASSERT_EQ(gamePlay->arrowRemaining, 1);
    lifecycle->ResetGame();
    engine.RunFor(0.5);

    AllocationCounter::Start();
    PlayAllButTheLastThrow(n);
    const AllocationCounter::Tally tally = AllocationCounter::Stop();
    ASSERT_EQ(gamePlay->arrowRemaining, 1) << "every throw landed";
    ASSERT_TRUE(gamePlay->isGamePlay);
    if (tally.total() != 0) AllocationCounter::PrintFirstStack();
    EXPECT_EQ(tally.total(), 0) << tally.news << " operator new, " << tally.cAllocs << " C allocations";
}

}  // namespace
