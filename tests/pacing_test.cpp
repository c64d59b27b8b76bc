// The loop limiter's schedule, driven by a clock of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "pacing.h"

using namespace std::chrono_literals;
using platform::Clock;
using platform::LimiterSchedule;
using platform::limiter_return_time;

namespace {

// Calls the limiter with made-up times and checks the moment it says each call should return, so
// no test sleeps or reads a real clock. The LimiterSchedule passed from call to call carries the
// beat, which makes the order of calls in a test matter. Most tests begin with started, whose
// first call fixes the beat at t0.
const Clock::time_point t0 = Clock::time_point() + 1000s;

// The schedule after its first call at t0, at 50 passes a second (20 ms).
LimiterSchedule started() {
    LimiterSchedule s;
    EXPECT_EQ(limiter_return_time(s, t0, 50), t0) << "the first call returns at once";
    return s;
}

}  // namespace

TEST(Limiter, OnTimeCallsReturnOnTheBeatOfThePreviousDueTime) {
    LimiterSchedule s = started();
    // The first due time is one period after t0, however early the call comes.
    EXPECT_EQ(limiter_return_time(s, t0 + 5ms, 50), t0 + 20ms);
    // However long the pass took, the next is due a period after this due time.
    EXPECT_EQ(limiter_return_time(s, t0 + 39ms, 50), t0 + 40ms);
    // A call exactly at the due time of 40 ms is not late for it; that beat is used up and the
    // next is 60 ms.
    EXPECT_EQ(limiter_return_time(s, t0 + 40ms, 50), t0 + 60ms);
}

TEST(Limiter, LateCallsReturnAtOnceAndTheNextOnesCatchUp) {
    LimiterSchedule s = started();
    // The due time was 20 ms. It has passed, so there is no wait, but the schedule advances from
    // 20 ms and not from 30 ms.
    EXPECT_EQ(limiter_return_time(s, t0 + 30ms, 50), t0 + 30ms) << "10 ms late";
    EXPECT_EQ(limiter_return_time(s, t0 + 31ms, 50), t0 + 40ms) << "the beat is kept";

    LimiterSchedule edge = started();
    EXPECT_EQ(limiter_return_time(edge, t0 + 52ms, 50), t0 + 52ms) << "exactly 32 ms late";
    // The due time is now 40 ms, 13 ms ago. The call after it is due at 60 ms and waits again.
    EXPECT_EQ(limiter_return_time(edge, t0 + 53ms, 50), t0 + 53ms) << "still behind the beat";
    EXPECT_EQ(limiter_return_time(edge, t0 + 54ms, 50), t0 + 60ms);
}

TEST(Limiter, MoreThan32MsLateRestartsTheScheduleFromNow) {
    LimiterSchedule s = started();
    // One nanosecond beyond the 32 ms allowed after the due time of 20 ms.
    const Clock::time_point late = t0 + 52ms + 1ns;
    EXPECT_EQ(limiter_return_time(s, late, 50), late);
    // Had the old beat been kept, this call would be due at 40 ms and return at once.
    EXPECT_EQ(limiter_return_time(s, late + 1ms, 50), late + 20ms) << "no burst of catch-up calls";
}

TEST(Limiter, SixtyAPassesASecondIsASixtiethOfASecondApart) {
    LimiterSchedule s;
    limiter_return_time(s, t0, 60);
    Clock::time_point due = t0;
    for (int i = 1; i <= 60; ++i) due = limiter_return_time(s, due, 60);
    // A sixtieth of a second is not a whole number of clock ticks, so small rounding errors add up
    // over the 60 periods.
    EXPECT_NEAR(std::chrono::duration<double>(due - t0).count(), 1.0, 1e-6);
}

TEST(Limiter, NoPositiveRateSetsNoLimitAndLeavesTheSchedule) {
    LimiterSchedule s = started();
    // NaN compares false with everything, so it has to end up with the rates that set no limit.
    for (double fps : {0.0, -60.0, std::nan("")}) {
        EXPECT_EQ(limiter_return_time(s, t0 + 1ms, fps), t0 + 1ms) << fps;
    }
    // Still 20 ms after t0: the three unlimited calls did not move the due time.
    EXPECT_EQ(limiter_return_time(s, t0 + 2ms, 50), t0 + 20ms);
    // The period for such a rate would be far too long for a clock duration, so it is capped at an
    // hour, counted from the previous due time.
    EXPECT_EQ(limiter_return_time(s, t0 + 21ms, 1e-300), t0 + 20ms + 1h) << "held at one pass an hour";
}
