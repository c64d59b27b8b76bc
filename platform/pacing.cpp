// The loop limiter: see pacing.h.
#include "pacing.h"

#include <algorithm>
#include <cmath>

namespace platform {

Clock::time_point limiter_return_time(LimiterSchedule& schedule, Clock::time_point now, double fps) {
    // Written as a negation so that NaN, which fails every comparison, also returns here.
    if (!(fps > 0)) return now;
    if (!schedule.started) {
        schedule.started = true;
        schedule.due = now;
        return now;
    }
    const double seconds = std::min(1.0 / fps, 3600.0);
    // Steps from the previous due time, not from now. At 50 fps with due at 100 ms, a call at 125
    // ms is due at 120, returns at once, and the next is due at 140.
    schedule.due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (now - schedule.due > limiter_restart_lateness) schedule.due = now;
    return std::max(now, schedule.due);
}

}  // namespace platform

using namespace platform;

void sub__limit(double fps) {
    end_if_closing();
    static LimiterSchedule schedule;  // program thread only
    const Clock::time_point now = Clock::now();
    const Clock::time_point wake = limiter_return_time(schedule, now, fps);
    // The condition is never true, so only the deadline or a close request ends this wait.
    if (wake > now) wait_until(wake, [] { return false; });
}
