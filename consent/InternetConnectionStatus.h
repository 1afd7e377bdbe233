/*
 * NetworkStatusProvider holds Unknown until its first check has ended.
 */
#pragma once

enum class InternetConnectionStatus { Unknown = 0, Connected = 1, NotConnected = 2 };
