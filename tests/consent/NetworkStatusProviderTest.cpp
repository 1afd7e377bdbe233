#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "consent/NetworkStatusProvider.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

// A one-connection-at-a-time HTTP server on the loopback address, started by the test. It answers each
// request with a fixed status line, or reads the request and never answers.
class LoopbackServer {
public:
    explicit LoopbackServer(int status, bool answer = true) : status_(status), answer_(answer) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/connectivity"; }
    int requests() const { return requests_; }

    // A port on which nothing listens: bound, then closed.
    static std::string RefusingUrl() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }

private:
    void Serve() {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[2048];
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            if (request.rfind("HEAD ", 0) == 0) ++requests_;
            if (answer_) {
                const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else {
                // Holds the connection without a word until the client gives up.
                while (!stop_ && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            }
            ::close(client);
        }
    }

    int status_;
    bool answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class NetworkStatusProviderTest : public ::testing::Test {
protected:
    // Frames run while the request is out; the frame loop is never held up by it.
    InternetConnectionStatus Check(NetworkStatusProvider& provider, int* framesWhileWaiting = nullptr) {
        engine::Task<InternetConnectionStatus> check = provider.CheckConnection();
        int frames = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!check.IsCompleted() && std::chrono::steady_clock::now() < giveUp) {
            engine.Step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (framesWhileWaiting) *framesWhileWaiting = frames;
        EXPECT_TRUE(check.IsCompleted());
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
    const Case cases[] = {{200, InternetConnectionStatus::Connected}, {204, InternetConnectionStatus::Connected},
                          {503, InternetConnectionStatus::NotConnected}, {404, InternetConnectionStatus::NotConnected},
                          {301, InternetConnectionStatus::NotConnected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        LoopbackServer server(c.status);
        NetworkStatusProvider provider(server.url());
        EXPECT_EQ(provider.ConnectionStatus(), InternetConnectionStatus::Unknown);
        EXPECT_EQ(Check(provider), c.expected);
        EXPECT_EQ(provider.ConnectionStatus(), c.expected);
        EXPECT_EQ(server.requests(), 1) << "one HEAD request";
    }
}

TEST_F(NetworkStatusProviderTest, ASilentServerTimesOutAndARefusedConnectionFails) {
    {
        LoopbackServer silent(200, false);
        NetworkStatusProvider provider(silent.url(), 0.5);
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
        ASSERT_TRUE(check.IsCompleted()) << address;
        EXPECT_EQ(check.Result(), InternetConnectionStatus::NotConnected) << address;
    }
}

}  // namespace
