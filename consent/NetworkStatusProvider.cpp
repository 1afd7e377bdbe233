/*
 * Answers whether the internet can be reached, from a simulation or from a real request to a web
 * address. Settings parsed from JSON become a ConnectivitySimulation; the provider's constructor
 * then settles on an address and, from a simulation that leads to none, marks itself simulated.
 * CheckConnection is a coroutine that branches on that mark: one path waits for a posted callback,
 * the other starts a probe and waits for its answer to be handed over. Each path stores its result
 * in the shared status object before returning it, so ConnectionStatus and the awaited result
 * agree.
 */
#include "consent/NetworkStatusProvider.h"

#include <algorithm>
#include <memory>

#include "consent/ConnectivityProbe.h"
#include "consent/UserConsentSettings.h"
#include "engine/Log.h"
#include "platform/sdkcore/Answers.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Simulation.h"

namespace {

constexpr const char* kSimulationName = "connectivity";
using Connection = ConnectivitySimulation::Connection;
// FromJson compares a word with these through Name, so a connection missing here cannot be chosen
// from a file. One listed here without its own case in Name would read as "online".
constexpr Connection kConnections[] = {Connection::Online, Connection::Offline, Connection::Slow, Connection::Failing};

// An absent key counts as success and leaves the default in the field. A present value must be a
// number of 0 or more, so 0 passes and -1 fails; on failure the field is left untouched.
bool ReadSeconds(const nlohmann::json& object, const char* key, double& field, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || it->get<double>() < 0) {
        if (error) *error = std::string("\"") + key + "\" must be a number of seconds, 0 or more";
        return false;
    }
    field = it->get<double>();
    return true;
}

}  // namespace

std::string_view ConnectivitySimulation::Name(Connection connection) {
    switch (connection) {
        case Connection::Online: return "online";
        case Connection::Offline: return "offline";
        case Connection::Slow: return "slow";
        case Connection::Failing: return "failing";
    }
    return "online";
}

// Starts from the defaults and overrides only the keys present, so an empty object gives the
// default simulation. The first bad field ends the parse, and error may be null.
std::optional<ConnectivitySimulation> ConnectivitySimulation::FromJson(const nlohmann::json& object, std::string* error) {
    if (!object.is_object()) {
        if (error) *error = "the connectivity simulation must be a JSON object";
        return std::nullopt;
    }
    ConnectivitySimulation s;
    if (const auto it = object.find("connection"); it != object.end()) {
        bool known = false;
        // The type is tested before get, which throws for a value that is not a string. Case
        // matters: "Online" is refused.
        for (Connection c : kConnections)
            if (it->is_string() && it->get<std::string>() == Name(c)) {
                s.connection = c;
                known = true;
            }
        if (!known) {
            if (error) *error = "\"connection\" must be \"online\", \"offline\", \"slow\" or \"failing\"";
            return std::nullopt;
        }
    }
    if (!ReadSeconds(object, "delay", s.delay, error) || !ReadSeconds(object, "slowDelay", s.slowDelay, error))
        return std::nullopt;
    if (const auto it = object.find("address"); it != object.end()) {
        if (!it->is_string()) {
            if (error) *error = "\"address\" must be a text (an http or https address)";
            return std::nullopt;
        }
        s.address = it->get<std::string>();
    }
    return s;
}

// One bad field drops the whole file's settings, not just that field, because FromJson then
// answers nothing.
ConnectivitySimulation ConnectivitySimulation::Load() {
    std::string error;
    if (auto loaded = FromJson(sdk::Simulation::Load(kSimulationName), &error)) return *loaded;
    engine::Log::Error("simulation settings " + sdk::Simulation::File(kSimulationName).string() + ": " + error +
                       "; using the defaults");
    return {};
}

NetworkStatusProvider::NetworkStatusProvider() : NetworkStatusProvider(ConnectivitySimulation::Load()) {}

// simulated_ stays false whatever the address, so this provider never simulates an answer. Its
// default simulation_ still supplies the 0.2 second delay for handing over the real one.
NetworkStatusProvider::NetworkStatusProvider(std::string address, double timeoutSeconds)
    : address_(std::move(address)), timeoutSeconds_(timeoutSeconds) {}

NetworkStatusProvider::NetworkStatusProvider(const ConnectivitySimulation& simulation, double timeoutSeconds)
    : address_(simulation.address), timeoutSeconds_(timeoutSeconds), simulation_(simulation) {
    if (address_.empty())
        if (auto settings = UserConsentSettings::Load()) address_ = settings->connectionCheckLink;
    // Must follow the fallback above: an address from the consent settings turns a simulation
    // without one into a real check.
    simulated_ = address_.empty();
}

// Keeps what it needs of the provider, which may go before the answer comes.
engine::Task<InternetConnectionStatus> NetworkStatusProvider::Simulate(ConnectivitySimulation simulation,
                                                                       double timeoutSeconds,
                                                                       std::shared_ptr<InternetConnectionStatus> status) {
    InternetConnectionStatus answer = InternetConnectionStatus::Connected;
    double delay = simulation.delay;
    switch (simulation.connection) {
        case Connection::Online: break;
        case Connection::Offline: answer = InternetConnectionStatus::NotConnected; break;
        // Capped at the time-out, so a slow network still ends up Connected: slowDelay 8 with a
        // time-out of 5 answers after 5 seconds.
        case Connection::Slow: delay = std::min(simulation.slowDelay, timeoutSeconds); break;
        case Connection::Failing:
            answer = InternetConnectionStatus::NotConnected;
            delay = timeoutSeconds;
            break;
    }
    // Answered on a later frame, as a request would be, at the simulation's own moment.
    auto answered = std::make_shared<bool>(false);
    // The flag is on the heap and owned by the callback and the awaiter together, so a callback
    // that outlives this coroutine still writes to valid memory.
    sdk::Callbacks::Post(delay, [answered] { *answered = true; }, "connectivity check");
    // A named awaiter: gcc 12 destroys a temporary one holding a capture twice.
    engine::WaitUntil done{[answered] { return *answered; }};
    co_await done;
    if (simulation.connection == Connection::Failing)
        engine::Log::Info("connectivity check: no answer within " + std::to_string(static_cast<int>(timeoutSeconds)) +
                          " s (simulated)");
    *status = answer;
    co_return answer;
}

// Until a check ends, ConnectionStatus keeps the previous answer, or Unknown before the first.
// When checks overlap, the last one to finish sets the status.
engine::Task<InternetConnectionStatus> NetworkStatusProvider::CheckConnection() {
    if (simulated_) co_return co_await Simulate(simulation_, timeoutSeconds_, status_);
    if (!UserConsentSettings::IsWebAddress(address_)) {
        engine::Log::Warning("connectivity check: not an http or https address: '" + address_ + "'");
        *status_ = InternetConnectionStatus::NotConnected;
        co_return *status_;
    }
    // What is needed after the co_await is copied into locals first, since the provider may be
    // gone by then. Reading a member after that point would break this.
    const std::shared_ptr<InternetConnectionStatus> status = status_;
    const std::shared_ptr<ConnectivityProbe> probe = ConnectivityProbe::Start(address_, timeoutSeconds_);
    // The answer reaches the game at the simulation's delay: in a replayable run on that very frame, however
    // long the request took (its own time-out bounds the wait).
    engine::TaskCompletionSource<bool> handed;
    // The callback sets the result on its own copy of handed, which relies on copies sharing one
    // task. The last number is the probe's time-out plus 30, so 35 for the default 5.
    sdk::Answers::Hand(
            simulation_.delay, [probe] { return probe->Answered(); },
            [handed](bool answered) mutable { handed.SetResult(answered); }, "connectivity check",
            timeoutSeconds_ + 30);
    // Connected needs both a true answer here and a reachable probe; a false answer gives
    // NotConnected whatever the probe says.
    const bool answered = co_await handed.task();
    if (!probe->note().empty()) engine::Log::Info("connectivity check: " + probe->note());
    *status = answered && probe->reachable() ? InternetConnectionStatus::Connected
                                             : InternetConnectionStatus::NotConnected;
    co_return *status;
}
