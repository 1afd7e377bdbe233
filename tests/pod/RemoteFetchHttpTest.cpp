#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "platform/sdkcore/Answers.h"
#include "pod/RemoteConfigFirebase.h"
#include "tests/common/LoopbackServer.h"
#include "tests/pod/StandInFixture.h"

using namespace RookGamePod;

namespace {

class RemoteFetchHttpTest : public podtest::StandInFixture {
  protected:
    // The delay of -1000 means it was not read; it differs from the default of 10 and from the
    // served values.
    struct Answer {
        bool called = false;
        bool withReader = false;
        int delay = -1000;
    };
    Answer Fetch(const std::string& url, double timeout = 5) {
        firebase::FirebaseApp::Simulate({{"remote_source", url}, {"fetch_timeout", timeout}});
        auto config = std::make_shared<RemoteConfigFirebase>();
        // The default is 10 so that a served 0 can be told from a value that was not activated.
        config->SetDefaults({{"int_ad_delay", 10}});
        Answer answer;
        config->Fetch([&answer](IConfigReader* reader) {
            answer.called = true;
            answer.withReader = reader != nullptr;
            if (reader)
                answer.delay = reader->GetInt("int_ad_delay");
        });
        // Each frame sleeps at least 2 ms, so 5000 frames allow at least ten seconds of real time
        // for the request.
        EXPECT_TRUE(StepUntil([&] { return answer.called; }, 5000));
        return answer;
    }
};

TEST_F(RemoteFetchHttpTest, ValuesServedOverHttpAreActivated) {
    LoopbackServer server(LoopbackServer::Reply(200, R"({"int_ad_delay": 0, "app_open_ad_delay": 45})"));
    const Answer answer = Fetch(server.url("/remote-config.json"));
    EXPECT_TRUE(answer.withReader);
    EXPECT_EQ(answer.delay, 0);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteFetchHttpTest, AnErrorStatusNoAnswerOrARefusedConnectionIsAFailedFetch) {
    // One capture spans all three failures, so the warning count at the end must be 3, one for
    // each.
    engine::LogCapture log;
    {
        LoopbackServer server(LoopbackServer::Reply(500, R"({"int_ad_delay": 1})"));
        EXPECT_FALSE(Fetch(server.url("/remote-config.json")).withReader);
        EXPECT_TRUE(log.Contains("HTTP status 500"));
    }
    {
        // An empty reply stands for a server that takes the request and stays silent. The request
        // count of 1 shows it was reached, unlike the refused connection below, so the short
        // timeout is what ends this fetch.
        LoopbackServer silent("");
        EXPECT_FALSE(Fetch(silent.url("/remote-config.json"), 0.5).withReader);
        EXPECT_EQ(silent.requests(), 1);
    }
    EXPECT_FALSE(Fetch(LoopbackServer::RefusingUrl()).withReader);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Firebase Remote Config fetch failed"), 3);
}

// A person's run: the answer lands when it comes.
TEST_F(RemoteFetchHttpTest, FramesGoOnWhileTheServerIsSilentInALiveRun) {
    sdk::Answers::SetReplayable(false);
    LoopbackServer silent("");
    firebase::FirebaseApp::Simulate({{"remote_source", silent.url("/remote-config.json")}, {"fetch_timeout", 2.0}});
    auto config = std::make_shared<RemoteConfigFirebase>();
    bool called = false;
    config->Fetch([&](IConfigReader*) { called = true; });
    const std::int64_t before = engine.clock().frameCount;
    engine.StepFrames(20);  // no frame blocks on the request
    EXPECT_EQ(engine.clock().frameCount, before + 20);
    EXPECT_FALSE(called);
    EXPECT_TRUE(StepUntil([&] { return called; }, 5000));
    sdk::Answers::SetReplayable(true);
}

// A replay: the answer lands at the fetch's simulated latency, on the same frame however long the server took.
TEST_F(RemoteFetchHttpTest, AReplayTakesTheServersAnswerOnTheFrameTheFetchDelaySets) {
    for (const int serverMs : {0, 400}) {
        SCOPED_TRACE(serverMs);
        LoopbackServer server(LoopbackServer::Reply(200, R"({"int_ad_delay": 3})"), serverMs);
        firebase::FirebaseApp::Simulate({{"remote_source", server.url("/remote-config.json")}, {"fetch_delay", 0.5}});
        auto config = std::make_shared<RemoteConfigFirebase>();
        std::filesystem::remove(firebase::FirebaseRemoteConfig::KeptFile());  // a fresh device each time
        firebase::FirebaseRemoteConfig::Reset();
        std::int64_t landed = -1;
        int delay = -1;
        const std::int64_t asked = engine.clock().frameCount;
        config->Fetch([&](IConfigReader* reader) {
            landed = engine.clock().frameCount;
            if (reader) delay = reader->GetInt("int_ad_delay");
        });
        ASSERT_TRUE(StepUntil([&] { return landed >= 0; }, 200));
        // The fetch's answer, then the activation's frame and the callback's: the same count every time.
        EXPECT_EQ(landed - asked, 33);
        EXPECT_EQ(delay, 3);
    }
}

TEST_F(RemoteFetchHttpTest, ATimeOutOutsideItsBoundsKeepsTheDefault) {
    engine::LogCapture log;
    const struct {
        nlohmann::json value;
        double seconds;
    } cases[] = {
        {2.5, 2.5}, {0.1, 0.1}, {120, 120}, {0, 10}, {-3, 10}, {1e300, 10}, {121, 10}, {"30", 10}, {nullptr, 10},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_EQ(firebase::FirebaseRemoteConfig::FetchTimeout({{"fetch_timeout", c.value}}), c.seconds) << c.value;
        EXPECT_EQ(log.Errors(), c.seconds == 10 ? 1 : 0) << c.value;
    }
    EXPECT_EQ(firebase::FirebaseRemoteConfig::FetchTimeout(nlohmann::json::object()), 10);
}

TEST_F(RemoteFetchHttpTest, AnAddressIsLoggedAndJournaledWithoutItsCredentialsOrQuery) {
    engine::LogCapture log;
    LoopbackServer server(LoopbackServer::Reply(500, "{}"));
    std::string url = server.url("/remote-config.json?token=s3cr3t");
    url.insert(url.find("://") + 3, "player:hunter2@");
    EXPECT_FALSE(Fetch(url).withReader);
    const std::string said = log.Dump() + firebase::FirebaseApp::journal().entries().back().dump();
    EXPECT_NE(said.find("http://***:***@127.0.0.1"), std::string::npos) << said;
    EXPECT_NE(said.find("/remote-config.json?***"), std::string::npos) << said;
    for (const char* secret : {"player", "hunter2", "s3cr3t"}) EXPECT_EQ(said.find(secret), std::string::npos) << secret;
}

}  // namespace
