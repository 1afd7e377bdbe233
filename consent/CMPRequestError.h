#pragma once

#include <string>

namespace Selk::ConsentService {

// An error of the consent-management platform's update or forms.
class CMPRequestError {
public:
    CMPRequestError(int code, std::string message) : Code(code), Message(std::move(message)) {}

    int Code;
    std::string Message;
};

}  // namespace Selk::ConsentService
