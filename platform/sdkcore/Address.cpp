#include "platform/sdkcore/Address.h"

namespace sdk {

std::string MaskedAddress(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::string(address);
    const std::size_t hostStart = scheme + 3;
    const std::size_t authorityEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    std::string out(address.substr(0, hostStart));
    const std::string_view authority = address.substr(hostStart, authorityEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        out += authority.substr(0, at).find(':') != std::string_view::npos ? "***:***@" : "***@";
        out += authority.substr(at + 1);
    } else {
        out += authority;
    }
    const std::string_view rest = address.substr(authorityEnd);
    const std::size_t query = rest.find('?');
    const std::size_t fragment = rest.find('#');
    out += rest.substr(0, std::min(query, fragment));
    if (query != std::string_view::npos && query < fragment) out += "?***";
    if (fragment != std::string_view::npos) out += "#***";
    return out;
}

}  // namespace sdk
