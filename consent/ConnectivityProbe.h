#pragma once

#include <memory>
#include <string>

// One HEAD request with a time-out, made beside the frame loop, which never waits for it: by libcurl on a
// worker thread (ConnectivityProbe.cpp), or by the browser in a web page (web/ConnectivityProbe.cpp).
class ConnectivityProbe {
public:
    static std::shared_ptr<ConnectivityProbe> Start(const std::string& address, double timeoutSeconds);

    // Polled on the main thread, once per frame; true once the answer is in.
    bool Answered();
    // Once answered: whether the address counts as reachable, and what went wrong when something did.
    bool reachable() const { return reachable_; }
    const std::string& note() const { return note_; }

private:
    struct Pending;
    explicit ConnectivityProbe(std::string address) : address_(std::move(address)) {}

    std::string address_;
    std::shared_ptr<Pending> pending_;
    bool answered_ = false;
    bool reachable_ = false;
    std::string note_;
};
