/*
 * Two values only: GdprStatus answers Unknown for anything but acceptance.
 */
#pragma once

namespace Selk::ConsentService {

enum class GDPRStatus { Unknown = 0, Accepted = 1 };

}  // namespace Selk::ConsentService
