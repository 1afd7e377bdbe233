#pragma once

#include <string>
#include <string_view>

namespace sdk {

// An http(s) address as a log line or a journal may show it: a user and password in it, and its query and
// fragment (where tokens travel), are masked; scheme, host and path stay. Anything else is returned as it is.
//   https://me:pw@host/config.json?token=x  ->  https://***:***@host/config.json?***
std::string MaskedAddress(std::string_view address);

}  // namespace sdk
