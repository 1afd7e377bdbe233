#include "tests/ads/AdsFixture.h"

using namespace adtest;
using engine::Time;

namespace {

class AdPauseTest : public AdsFixture {};

// While a full-screen ad is on screen the game clock stands: play time does not grow, and it is given back
// at the scale the game had.
TEST_F(AdPauseTest, PlayTimeStandsWhileAnAdIsShownAndRestartsFromZeroAfter) {
    Build();
    gamePlay->isGamePlay = true;
    engine.RunFor(3.05);
    ASSERT_EQ(gamePlay->gamePlayTime, 3);

    rewarded().loaded = true;
    ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue");
    rewarded().Displayed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ads->firstAdShown);
    const double gameTime = Time::time();
    engine.RunFor(30.0);
    EXPECT_DOUBLE_EQ(Time::time(), gameTime);
    EXPECT_EQ(gamePlay->gamePlayTime, 3);

    rewarded().Hidden();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(gamePlay->gamePlayTime, 0) << "a hidden ad restarts the interval";
    engine.RunFor(2.0);
    EXPECT_EQ(gamePlay->gamePlayTime, 2);
}

TEST_F(AdPauseTest, TheManagerHearsTheDisplayAfterTheClockHasStopped) {
    Build();
    ASSERT_EQ(pod->_adDisplayReaction->_listeners.size(), 2u);
    EXPECT_EQ(pod->_adDisplayReaction->_listeners[1].get(), static_cast<RookGamePod::IAdDisplayListener*>(ads));

    // A manager that goes away takes itself out of the pod's listeners.
    engine.Destroy(ads->gameObject());
    engine.Step();
    EXPECT_EQ(pod->_adDisplayReaction->_listeners.size(), 1u);
    EXPECT_NO_THROW(interstitial().Displayed());
    interstitial().Hidden();
}

}  // namespace
