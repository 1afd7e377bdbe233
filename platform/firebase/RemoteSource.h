#pragma once

// Reads the text behind a remote-configuration source on a worker thread, so that no frame waits for it:
// an http(s) address through libcurl, or a file. The caller polls done() from the main thread.

#include <atomic>
#include <memory>
#include <string>

namespace firebase {

class RemoteSource {
  public:
    // Answers larger than this are refused: a configuration is a few keys.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    struct Result {
        bool ok = false;
        std::string body;   // the text read, when ok
        std::string error;  // one line naming what went wrong, when not
    };

    // Starts reading `source` (an "http://" or "https://" address, else a file path) at once. An address may
    // take at most `timeoutSeconds`.
    static std::shared_ptr<RemoteSource> Start(const std::string& source, double timeoutSeconds);

    static bool IsAddress(const std::string& source);

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done().
    const Result& result() const { return result_; }

  private:
    void Run(std::string source, double timeoutSeconds);

    std::atomic<bool> done_{false};
    Result result_;
};

}  // namespace firebase
