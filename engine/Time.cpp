/*
 * Answers game-time questions from the current engine's clock, and date questions from a wall
 * clock that can be frozen, shifted or replaced. The wall clock's settings are shared by the whole
 * process. Now() puts the fixed time first, then the caller's source, then the system clock, and
 * adds the MovedOn offset to the last two.
 */
#include "engine/Time.h"

#include <ctime>

#include "engine/Engine.h"

namespace engine {

// With no engine, the readings here are 0 and the time scale 1.
double Time::time() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().time : 0.0;
}
float Time::deltaTime() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().deltaTime : 0.0f;
}
double Time::unscaledTime() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().unscaledTime : 0.0;
}
float Time::unscaledDeltaTime() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().unscaledDeltaTime : 0.0f;
}
float Time::timeScale() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not be set to run backwards.
    if (Engine* e = Engine::currentOrNull()) e->clock().timeScale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frameCount() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().frameCount : 0;
}

namespace {
std::function<WallClock::TimePoint()>& Source() {
    static std::function<WallClock::TimePoint()> source;
    return source;
}
WallClock::TimePoint& Fixed() {
    static WallClock::TimePoint fixed{};
    return fixed;
}
bool& IsFixed() {
    static bool fixed = false;
    return fixed;
}
std::chrono::system_clock::duration& MovedOn() {
    static std::chrono::system_clock::duration by{};
    return by;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    if (IsFixed()) return Fixed();
    if (Source()) return Source()() + MovedOn();
    return std::chrono::system_clock::now() + MovedOn();
}

WallClock::Local WallClock::ToLocal(TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months and days of the year from 0: tm_year 124
    // with tm_mon 0 is January 2024.
    return Local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_yday + 1,
                 static_cast<int>(tm.tm_gmtoff)};
}

void WallClock::SetFixed(TimePoint when) {
    Fixed() = when;
    IsFixed() = true;
}

void WallClock::Advance(std::chrono::system_clock::duration by) {
    // A running clock is first frozen at its present answer, unlike in MoveOn, which leaves it
    // running.
    if (!IsFixed()) SetFixed(Now());
    Fixed() += by;
}

void WallClock::UseSystemClock() {
    IsFixed() = false;
    Source() = nullptr;
    MovedOn() = {};
}

void WallClock::MoveOn(std::chrono::system_clock::duration by) {
    if (IsFixed()) Fixed() += by;
    else MovedOn() += by;
}

void WallClock::SetSource(std::function<TimePoint()> source) {
    IsFixed() = false;
    MovedOn() = {};
    Source() = std::move(source);
}

}  // namespace engine
