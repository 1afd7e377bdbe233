/*
 * Checks how a connectivity check becomes a connection status, against a loopback HTTP server and
 * against a simulated network. CheckConnection hands back a task, and the engine has to be stepped
 * for a pending one to complete; the answer is then read from the task and, in places, from the
 * provider's own status too. With a usable address a real request goes out and wall time matters,
 * while a simulated answer depends on the frames' clock alone. An address of the wrong kind is
 * settled before any frame runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "consent/NetworkStatusProvider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "tests/common/LoopbackServer.h"

namespace {

class NetworkStatusProviderTest : public ::testing::Test {
protected:
    // Frames run while the request is out; the frame loop is never held up by it.
    InternetConnectionStatus Check(NetworkStatusProvider& provider, int* framesWhileWaiting = nullptr) {
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        int frames = 0;
        // The limit is on wall time because the answer comes over a real socket: a check that
        // never ends costs twenty seconds and a failed expectation, not a hung run.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!check.IsCompleted() && std::chrono::steady_clock::now() < giveUp) {
            engine.Step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (framesWhileWaiting) *framesWhileWaiting = frames;
        EXPECT_TRUE(check.IsCompleted());
        // Result is read only from a completed task. After giving up, Unknown is returned, which
        // no caller here expects, so the caller's comparison fails as well.
        return check.IsCompleted() ? check.Result() : InternetConnectionStatus::Unknown;
    }
    engine::Engine engine;
    // The fixture is built anew for each test, so the lines captured here come from that test
    // alone.
    engine::LogCapture log;
};

TEST_F(NetworkStatusProviderTest, ASuccessStatusIsConnectedAndAnyOtherIsNot) {
    struct Case {
        int status;
        InternetConnectionStatus expected;
    };
    // A reply alone is not enough: 301, 404 and 503 all come from a server that was reached, and
    // still count as not connected. 204 passes although it carries no body.
    const Case cases[] = {{200, InternetConnectionStatus::Connected}, {204, InternetConnectionStatus::Connected},
                          {503, InternetConnectionStatus::NotConnected}, {404, InternetConnectionStatus::NotConnected},
                          {301, InternetConnectionStatus::NotConnected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new server and provider for each case let the status start from Unknown and keep the
        // request count at one.
        LoopbackServer server(LoopbackServer::Reply(c.status));
        NetworkStatusProvider provider(server.url("/connectivity"));
        EXPECT_EQ(provider.ConnectionStatus(), InternetConnectionStatus::Unknown);
        EXPECT_EQ(Check(provider), c.expected);
        EXPECT_EQ(provider.ConnectionStatus(), c.expected);
        EXPECT_EQ(server.requests("HEAD"), 1) << "one HEAD request";
    }
}

TEST_F(NetworkStatusProviderTest, ASilentServerTimesOutAndARefusedConnectionFails) {
    {
        LoopbackServer silent("");
        // Half a second is far below the twenty that Check allows, so it is the provider that ends
        // the wait and not the loop.
        NetworkStatusProvider provider(silent.url("/connectivity"), 0.5);
        int frames = 0;
        EXPECT_EQ(Check(provider, &frames), InternetConnectionStatus::NotConnected);
        // At two milliseconds or more a frame, half a second holds at most about 250 frames;
        // asking for just over 10 shows the loop kept running without depending on the machine's
        // speed.
        EXPECT_GT(frames, 10) << "the frames went on while the request waited";
        EXPECT_TRUE(log.Contains("connectivity check:")) << log.Dump();
    }
    NetworkStatusProvider refused(LoopbackServer::RefusingUrl());
    EXPECT_EQ(Check(refused), InternetConnectionStatus::NotConnected);
    EXPECT_EQ(NetworkStatusProvider::kTimeoutSeconds, 5.0);
}

// A replay: the real request's answer lands at the simulation's delay, on the same frame however long the
// server took to answer.
TEST_F(NetworkStatusProviderTest, AReplayTakesTheAnswerOnTheFrameTheDelaySets) {
    // The server answers at once in one pass and after 300 ms in the other. The same frame count
    // is expected of both, so the server's pace must not show in the frames.
    for (const int serverMs : {0, 300}) {
        SCOPED_TRACE(serverMs);
        LoopbackServer server(LoopbackServer::Reply(204), serverMs);
        ConnectivitySimulation simulation;
        simulation.address = server.url("/connectivity");
        simulation.delay = 0.5;
        NetworkStatusProvider provider(simulation);
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        int frames = 0;
        // Bounded by frames and not by wall time, since the frame number is what is tested. 200
        // lies well above the 31 expected, so a late answer shows as a wrong count and a lost one
        // still ends the loop.
        while (!check.IsCompleted() && frames < 200) {
            engine.Step();
            ++frames;
        }
        ASSERT_TRUE(check.IsCompleted());
        EXPECT_EQ(check.Result(), InternetConnectionStatus::Connected);
        EXPECT_EQ(frames, 31) << "half a second of frames, and the frame the check's routine resumes on";
    }
}

TEST_F(NetworkStatusProviderTest, OnlyWebAddressesAreFetched) {
    for (const char* address : {"", "file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1:70/"}) {
        NetworkStatusProvider provider(address);
        // Nothing steps the engine after this call, so the task must already be complete when it
        // returns: the refusal waits for neither a request nor a frame.
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        ASSERT_TRUE(check.IsCompleted()) << address;
        EXPECT_EQ(check.Result(), InternetConnectionStatus::NotConnected) << address;
    }
}

// Without an address the network is simulated: the answer, and the moment on the frames' clock it comes at,
// are the simulation's, the same every run.
TEST_F(NetworkStatusProviderTest, TheSimulatedNetworkAnswersAtItsOwnMoment) {
    struct Case {
        const char* json;
        InternetConnectionStatus expected;
        double seconds;  // when the answer comes
    };
    // Without a delay in the settings the answer takes 0.2 seconds, and "slow" uses slowDelay
    // instead. Waits end at 5 seconds: a slowDelay of 9 is cut to 5 and still answers Connected,
    // while "failing" lasts the same 5 and answers NotConnected.
    const Case cases[] = {
        {R"({})", InternetConnectionStatus::Connected, 0.2},
        {R"({"connection": "online", "delay": 1})", InternetConnectionStatus::Connected, 1},
        {R"({"connection": "offline"})", InternetConnectionStatus::NotConnected, 0.2},
        {R"({"connection": "slow", "slowDelay": 3})", InternetConnectionStatus::Connected, 3},
        {R"({"connection": "slow", "slowDelay": 9})", InternetConnectionStatus::Connected, 5},
        {R"({"connection": "failing"})", InternetConnectionStatus::NotConnected, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<ConnectivitySimulation> simulation = ConnectivitySimulation::FromJson(nlohmann::json::parse(c.json));
        ASSERT_TRUE(simulation);
        NetworkStatusProvider provider(*simulation);
        ASSERT_TRUE(provider.simulated());
        const double start = engine::Time::unscaledTime();
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        EXPECT_FALSE(check.IsCompleted()) << "answered on a later frame";
        ASSERT_TRUE(engine.RunUntil([&] { return check.IsCompleted(); }, 10));
        EXPECT_EQ(check.Result(), c.expected);
        EXPECT_EQ(provider.ConnectionStatus(), c.expected);
        // The margin of 0.05 seconds is three frames at sixty a second, room for the frame on
        // which the routine resumes.
        EXPECT_NEAR(engine::Time::unscaledTime() - start, c.seconds, 0.05);
    }
}

TEST_F(NetworkStatusProviderTest, ANamedAddressIsAskedForRealAndABadSimulationIsNamed) {
    LoopbackServer server(LoopbackServer::Reply(204));
    ConnectivitySimulation simulation;
    // Offline would give NotConnected and the server's 204 gives Connected, so the result tells
    // which of the two was asked.
    simulation.connection = ConnectivitySimulation::Connection::Offline;
    simulation.address = server.url("/connectivity");
    NetworkStatusProvider provider(simulation);
    EXPECT_FALSE(provider.simulated());
    EXPECT_EQ(Check(provider), InternetConnectionStatus::Connected) << "the address, not the simulation, answers";
    EXPECT_EQ(server.requests("HEAD"), 1);

    struct Bad {
        const char* json;
        const char* error;
    };
    const Bad bad[] = {{R"({"connection": "flaky"})", "\"connection\" must be"},
                       {R"({"connection": 1})", "\"connection\" must be"},
                       {R"({"delay": -1})", "\"delay\" must be a number of seconds"},
                       {R"({"address": 5})", "\"address\" must be a text"},
                       {R"([1])", "must be a JSON object"}};
    for (const Bad& b : bad) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ConnectivitySimulation::FromJson(nlohmann::json::parse(b.json), &error)) << b.json;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

}  // namespace
