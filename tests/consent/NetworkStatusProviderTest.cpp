/*
 * Runs the connectivity check against small servers on the local machine, so the results do not
 * depend on a real network. CheckConnection() hands back a task, and the Check helper steps engine
 * frames until that task completes, as a game would. The cases cover status codes, a server that
 * does not answer, a refused connection and addresses of other schemes, which are turned down
 * without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "consent/NetworkStatusProvider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/common/LoopbackServer.h"

namespace {

class NetworkStatusProviderTest : public ::testing::Test {
protected:
    // Frames run while the request is out; the frame loop is never held up by it.
    InternetConnectionStatus Check(NetworkStatusProvider& provider, int* framesWhileWaiting = nullptr) {
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        int frames = 0;
        // Real time, well above the provider's own 5 second timeout, so a request that never ends
        // fails the test instead of hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!check.IsCompleted() && std::chrono::steady_clock::now() < giveUp) {
            engine.Step();
            ++frames;
            // Keeps the loop from spinning. With 2 ms per turn, a wait of half a second still
            // allows up to about 250 frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (framesWhileWaiting) *framesWhileWaiting = frames;
        EXPECT_TRUE(check.IsCompleted());
        // The result is read only from a completed task; Unknown matches none of the expected
        // values, so giving up also shows there.
        return check.IsCompleted() ? check.Result() : InternetConnectionStatus::Unknown;
    }
    engine::Engine engine;
    engine::LogCapture log;
};

TEST_F(NetworkStatusProviderTest, ASuccessStatusIsConnectedAndAnyOtherIsNot) {
    struct Case {
        int status;
        InternetConnectionStatus expected;
    };
    // Both 200 and 204 count as connected, so it is not tied to one code; a redirect such as 301
    // does not.
    const Case cases[] = {{200, InternetConnectionStatus::Connected}, {204, InternetConnectionStatus::Connected},
                          {503, InternetConnectionStatus::NotConnected}, {404, InternetConnectionStatus::NotConnected},
                          {301, InternetConnectionStatus::NotConnected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new server and provider for each case let the status start at Unknown and the request
        // count at zero.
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
        // The short timeout keeps the test quick, while half a second still leaves far more than
        // the 10 frames demanded below.
        NetworkStatusProvider provider(silent.url("/connectivity"), 0.5);
        int frames = 0;
        EXPECT_EQ(Check(provider, &frames), InternetConnectionStatus::NotConnected);
        EXPECT_GT(frames, 10) << "the frames went on while the request waited";
        EXPECT_TRUE(log.Contains("connectivity check:")) << log.Dump();
    }
    NetworkStatusProvider refused(LoopbackServer::RefusingUrl());
    EXPECT_EQ(Check(refused), InternetConnectionStatus::NotConnected);
    EXPECT_EQ(NetworkStatusProvider::kTimeoutSeconds, 5.0);
}

TEST_F(NetworkStatusProviderTest, OnlyWebAddressesAreFetched) {
    for (const char* address : {"", "file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1:70/"}) {
        NetworkStatusProvider provider(address);
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        // No frame is stepped in between: the task must already be complete when it is returned,
        // so the refusal does not depend on a request or a timeout.
        ASSERT_TRUE(check.IsCompleted()) << address;
        EXPECT_EQ(check.Result(), InternetConnectionStatus::NotConnected) << address;
    }
}

}  // namespace
