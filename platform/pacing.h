// The loop limiter: holds a loop to at most a given number of passes a
// second.
//
// Every call has a due time and returns at it. The first call returns at
// once and starts the schedule there; each later one is due 1/fps seconds
// after the previous call's due time, so the passes keep a steady beat
// however long each one takes. A late call returns at once and leaves the
// schedule where it is, so the calls after it catch up on the lost time.
// A call more than 32 ms late gives that up and restarts the schedule from
// now, so a long stall is not followed by a burst of quick passes.
//
// The schedule is a pure function of the time it is given, so tests drive
// it with a clock of their own; sub__limit gives it the steady clock.
#pragma once

#include <chrono>

#include "process.h"

namespace platform {

struct LimiterSchedule {
    bool started = false;
    Clock::time_point due{};
};

// Beyond this lateness the schedule restarts from now.
constexpr auto limiter_restart_lateness = std::chrono::milliseconds(32);

// When a call made at now with fps should return; moves the schedule on.
// An fps that is not above 0 (or not a number) sets no limit: the call
// returns at once and leaves the schedule alone. Below one pass an hour the
// beat is held at one pass an hour, which keeps every due time in the
// clock's range.
Clock::time_point limiter_return_time(LimiterSchedule& schedule, Clock::time_point now, double fps);

}  // namespace platform

// Holds the caller to at most fps calls a second (see above). Wakes within
// a few milliseconds when the window is closed, and ends the program then.
void sub__limit(double fps);
