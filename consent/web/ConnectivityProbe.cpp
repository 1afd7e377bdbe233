// The connectivity probe in a web page: the browser asks (a HEAD request, no-cors, with the same time-out), so
// no thread and no libcurl. A cross-origin answer is opaque to the page, so any answer counts as reachable
// and only a failure or the time-out as not connected.
#include "consent/ConnectivityProbe.h"

#include <emscripten.h>

#include <memory>
#include <string>

namespace {

// Starts the request; answers its number for ConnectivityAnswer.
EM_JS(int, ConnectivityStart, (const char* address, int milliseconds), {
    var checks = Module['gyrelanceChecks'] = Module['gyrelanceChecks'] || {next: 1, answers: {}};
    var id = checks.next++;
    checks.answers[id] = -1;
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = setTimeout(function() {
        if (abort) abort.abort();
        if (checks.answers[id] === -1) checks.answers[id] = 0;
    }, milliseconds);
    fetch(UTF8ToString(address), {method: 'HEAD', mode: 'no-cors', cache: 'no-store', signal: abort ? abort.signal : undefined})
        .then(function() { if (checks.answers[id] === -1) checks.answers[id] = 1; },
              function() { if (checks.answers[id] === -1) checks.answers[id] = 0; })
        .finally(function() { clearTimeout(timer); });
    return id;
});

// -1 while the request runs, then 1 (an answer) or 0 (no answer), once: the answer is forgotten when read.
EM_JS(int, ConnectivityAnswer, (int id), {
    var checks = Module['gyrelanceChecks'];
    if (!checks || !(id in checks.answers)) return 0;
    var answer = checks.answers[id];
    if (answer !== -1) delete checks.answers[id];
    return answer;
});

}  // namespace

struct ConnectivityProbe::Pending {
    int id = 0;
};

std::shared_ptr<ConnectivityProbe> ConnectivityProbe::Start(const std::string& address, double timeoutSeconds) {
    auto probe = std::shared_ptr<ConnectivityProbe>(new ConnectivityProbe(address));
    probe->pending_ = std::make_shared<Pending>();
    probe->pending_->id = ConnectivityStart(address.c_str(), static_cast<int>(timeoutSeconds * 1000.0));
    return probe;
}

bool ConnectivityProbe::Answered() {
    if (answered_) return true;
    const int answer = ConnectivityAnswer(pending_->id);
    if (answer == -1) return false;
    answered_ = true;
    reachable_ = answer == 1;
    if (!reachable_) note_ = "no answer from " + address_;
    return true;
}
