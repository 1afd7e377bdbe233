/*
 * The platform's answer in the form that ConsentService::CmpStatus gives callers.
 */
#pragma once

namespace Selk::ConsentService {

enum class CMPStatus { Unknown = 0, NotRequired = 1, Required = 2, Granted = 3 };

}  // namespace Selk::ConsentService
