#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "platform/firebase/FirebaseApp.h"
#include "pod/RemoteConfigFirebase.h"
#include "tests/pod/StandInFixture.h"

using namespace RookGamePod;

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers every request with one fixed reply, or holds the
// connection open without a word. It stops by itself when the test ends.
class LoopbackServer {
  public:
    explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/remote-config.json"; }
    int requests() const { return requests_; }

    // A port on which nothing listens: bound, then let go.
    static std::string RefusedUrl() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/remote-config.json";
    }

  private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            ++requests_;
            char buffer[2048];
            pollfd reading{client, POLLIN, 0};
            if (::poll(&reading, 1, 1000) > 0)
                (void)::recv(client, buffer, sizeof buffer, 0);
            if (reply_.empty()) {
                while (!stop_)
                    ::poll(nullptr, 0, 20);  // no answer until the test ends
            } else {
                (void)::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

std::string Reply(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class RemoteFetchHttpTest : public podtest::StandInFixture {
  protected:
    struct Answer {
        bool called = false;
        bool withReader = false;
        int delay = -1000;
    };
    Answer Fetch(const std::string& url, double timeout = 5) {
        firebase::FirebaseApp::Simulate({{"remote_source", url}, {"fetch_timeout", timeout}});
        auto config = std::make_shared<RemoteConfigFirebase>();
        config->SetDefaults({{"int_ad_delay", 10}});
        Answer answer;
        config->Fetch([&answer](IConfigReader* reader) {
            answer.called = true;
            answer.withReader = reader != nullptr;
            if (reader)
                answer.delay = reader->GetInt("int_ad_delay");
        });
        EXPECT_TRUE(StepUntil([&] { return answer.called; }, 5000));
        return answer;
    }
};

TEST_F(RemoteFetchHttpTest, ValuesServedOverHttpAreActivated) {
    LoopbackServer server(Reply("200 OK", R"({"int_ad_delay": 0, "app_open_ad_delay": 45})"));
    const Answer answer = Fetch(server.url());
    EXPECT_TRUE(answer.withReader);
    EXPECT_EQ(answer.delay, 0);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteFetchHttpTest, AnErrorStatusNoAnswerOrARefusedConnectionIsAFailedFetch) {
    engine::LogCapture log;
    {
        LoopbackServer server(Reply("500 Internal Server Error", R"({"int_ad_delay": 1})"));
        EXPECT_FALSE(Fetch(server.url()).withReader);
        EXPECT_TRUE(log.Contains("HTTP status 500"));
    }
    {
        LoopbackServer silent("");
        EXPECT_FALSE(Fetch(silent.url(), 0.5).withReader);
        EXPECT_EQ(silent.requests(), 1);
    }
    EXPECT_FALSE(Fetch(LoopbackServer::RefusedUrl()).withReader);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Firebase Remote Config fetch failed"), 3);
}

TEST_F(RemoteFetchHttpTest, FramesGoOnWhileTheServerIsSilent) {
    LoopbackServer silent("");
    firebase::FirebaseApp::Simulate({{"remote_source", silent.url()}, {"fetch_timeout", 2.0}});
    auto config = std::make_shared<RemoteConfigFirebase>();
    bool called = false;
    config->Fetch([&](IConfigReader*) { called = true; });
    const std::int64_t before = engine.clock().frameCount;
    engine.StepFrames(20);  // no frame blocks on the request
    EXPECT_EQ(engine.clock().frameCount, before + 20);
    EXPECT_FALSE(called);
    EXPECT_TRUE(StepUntil([&] { return called; }, 5000));
}

}  // namespace
