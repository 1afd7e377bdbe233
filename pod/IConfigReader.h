#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RookGamePod {

// Reads values of the remote configuration.
class IConfigReader {
public:
    virtual ~IConfigReader() = default;
    virtual std::vector<std::string> keys() const = 0;
    virtual std::int32_t GetInt(const std::string& key) const = 0;
};

}  // namespace RookGamePod
