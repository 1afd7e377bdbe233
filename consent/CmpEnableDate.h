#pragma once

#include "engine/Time.h"

// The consent-management platform is asked from 16 January 2024 (local date) on; a device clock set
// earlier leaves the GDPR answer alone.
struct CmpEnableDate {
    static constexpr int year = 2024, month = 1, day = 16;

    static bool Reached(const engine::WallClock::Local& now) {
        if (now.year != year) return now.year > year;
        if (now.month != month) return now.month > month;
        return now.day >= day;
    }
};
