#pragma once

// A one-connection-at-a-time HTTP server on the loopback address, started by a test: it reads each request and
// answers it with one fixed reply (after `delayMs` of real time, when given), or, with an empty reply, holds the
// connection without a word until the client gives up or the test ends. It stops by itself with the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply, int delayMs = 0) : reply_(std::move(reply)), delayMs_(delayMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = Loopback();
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        port_ = PortOf(listener_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "HTTP/1.1 <status> ..." with the body and its length, closing the connection.
    static std::string Reply(int status, std::string_view body = {}) {
        return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
    }

    std::string url(std::string_view path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Requests received, or those of one method ("HEAD", "GET").
    int requests(std::string_view method = {}) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int count = 0;
        for (const std::string& m : methods_) count += method.empty() || m == method;
        return count;
    }

    // A port on which nothing listens: bound, then closed.
    static std::string RefusingUrl(std::string_view path = "/") {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback();
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int port = PortOf(s);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
    }

private:
    static sockaddr_in Loopback() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static int PortOf(int socket) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Waits up to 20 ms for the socket to be readable, so that a stop is seen soon.
    bool Readable(int socket) const {
        pollfd waiting{socket, POLLIN, 0};
        return ::poll(&waiting, 1, 20) > 0;
    }

    void Serve() {
        while (!stop_) {
            if (!Readable(listener_)) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            char buffer[2048];
            std::string request;
            while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
                if (!Readable(client)) continue;
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                methods_.push_back(request.substr(0, request.find(' ')));
            }
            if (!reply_.empty()) {
                if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
                (void)::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            } else {
                while (!stop_) {  // no answer: until the client gives up or the test ends
                    if (Readable(client) && ::recv(client, buffer, sizeof buffer, 0) <= 0) break;
                }
            }
            ::close(client);
        }
    }

    std::string reply_;
    int delayMs_ = 0;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> methods_;
    std::thread thread_;
};
