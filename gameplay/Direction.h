#pragma once

// The disc's direction of turn. Its angle grows by speed x direction x time, so +1 turns anticlockwise on screen.
enum class Direction : int {
    ClockWise = -1,
    AntiClockWise = 1,
};

// A level stores its starting direction as an int: 0 is clockwise, any other value anticlockwise.
constexpr Direction DirectionFromLevel(int initialDirection) {
    return initialDirection == 0 ? Direction::ClockWise : Direction::AntiClockWise;
}
