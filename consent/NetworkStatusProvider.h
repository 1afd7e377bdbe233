#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "consent/InternetConnectionStatus.h"
#include "engine/Routine.h"

// What the connectivity check answers when no address is named for a real request: like the outside SDKs'
// stand-ins, the network is simulated, so that a run answers the same way every time. Read from
// <data dir>/simulation/connectivity.json: {"connection": "online", "delay": 0.2, "slowDelay": 3,
// "address": "https://..."}.
struct ConnectivitySimulation {
    enum class Connection { Online, Offline, Slow, Failing };

    Connection connection = Connection::Online;
    double delay = 0.2;      // seconds before an online or offline answer
    double slowDelay = 3.0;  // a slow network answers, still within the time-out
    // A failing network never answers: the check gives up after its time-out.
    // When set, a real HEAD request goes to this address instead.
    std::string address;

    static std::string_view Name(Connection connection);
    // Nothing, with the reason, when a field has the wrong kind of value.
    static std::optional<ConnectivitySimulation> FromJson(const nlohmann::json& object, std::string* error = nullptr);
    // The file's settings; a bad file is named in one error line and the defaults hold.
    static ConnectivitySimulation Load();
};

// Whether the internet can be reached. With an address (the simulation's, else the consent settings'
// "connectionCheckLink"), an HTTP HEAD request to it with a time-out, made beside the frame loop; its answer
// reaches the game the simulation's delay after the request (sdk::Answers): in a headless, scripted or
// pictured run on exactly that frame, which waits for a late answer, so that a replay answers alike; in a
// person's run on the first frame after both, never waiting. Without an address, the simulation answers, on a
// later frame at its own delay.
class NetworkStatusProvider {
public:
    static constexpr double kTimeoutSeconds = 5.0;

    // The simulation's file and the consent settings.
    NetworkStatusProvider();
    // A real request to this address.
    explicit NetworkStatusProvider(std::string address, double timeoutSeconds = kTimeoutSeconds);
    // This simulation (its address, when it names one, is asked for real).
    explicit NetworkStatusProvider(const ConnectivitySimulation& simulation, double timeoutSeconds = kTimeoutSeconds);

    InternetConnectionStatus ConnectionStatus() const { return *status_; }
    const std::string& address() const { return address_; }
    bool simulated() const { return simulated_; }

    // Completes with the new status: Connected for a success status (2xx), NotConnected for any other
    // status, a time-out, a refused connection or an address that is not http or https; simulated, as the
    // simulation says.
    engine::Task<InternetConnectionStatus> CheckConnection();

private:
    static engine::Task<InternetConnectionStatus> Simulate(ConnectivitySimulation simulation, double timeoutSeconds,
                                                           std::shared_ptr<InternetConnectionStatus> status);

    std::string address_;
    double timeoutSeconds_;
    bool simulated_ = false;
    ConnectivitySimulation simulation_;
    // Shared with a running check, which may end after the provider.
    std::shared_ptr<InternetConnectionStatus> status_ = std::make_shared<InternetConnectionStatus>(InternetConnectionStatus::Unknown);
};
