/*
 * Separates a stored connection status, readable at once, from a fresh check that has to be
 * awaited.
 */
#pragma once

#include "consent/InternetConnectionStatus.h"
#include "engine/Routine.h"

namespace Selk::ConsentService {

class INetworkStatusProvider {
public:
    virtual ~INetworkStatusProvider() = default;
    // What the last check found.
    virtual InternetConnectionStatus ConnectionStatus() const = 0;
    // ConsentService awaits this before asking the platform.
    virtual engine::Task<InternetConnectionStatus> CheckConnection() = 0;
};

}  // namespace Selk::ConsentService
