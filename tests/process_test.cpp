// The command line, and waiting for a key press.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "input.h"
#include "process.h"

// Two separate checks: arguments joined into one string, and a blocking key wait that runs on a
// second thread while the test feeds the key queue. The joining adds one blank between neighbours
// and changes nothing within an argument, so two empty arguments give a single blank.
TEST(CommandLine, ArgumentsAfterTheProgramsNameJoinedBySingleBlanks) {
    struct Case {
        std::vector<const char*> args;
        std::string joined;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a.png"}, "a.png"},
        {{"my", "holiday", "photo.png"}, "my holiday photo.png"},
        {{"my  photo.png"}, "my  photo.png"},
        {{" padded "}, " padded "},
        {{"", ""}, " "},
        {{"a\tb"}, "a\tb"},
    };
    for (const Case& c : cases) {
        // Slot 0 holds the program's name, which must not appear in the result. With no further
        // arguments the result is empty.
        std::vector<const char*> argv{"tintora"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(platform::join_arguments(int(argv.size()), argv.data()), c.joined);
    }
}

TEST(KeyWait, ReturnsAtTheNextFreshPressOnly) {
    platform::KeyQueue& keys = platform::key_queue();
    platform::queue_key(keys, 'x', false);  // before the wait: does not count
    // Written by the waiting thread and read by this one, hence atomic.
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        sub_sleep();
        returned = true;
    });
    // A negative code is a release, and true in the next call marks an auto-repeat. Neither may
    // end the wait, even though the waiter is woken to look.
    platform::queue_key(keys, -'x', false);
    platform::queue_key(keys, 'x', true);
    platform::wake_waiters();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // EXPECT, not ASSERT: leaving the test here would destroy a thread that has not been joined,
    // which terminates the process.
    EXPECT_FALSE(returned) << "a release or an auto-repeat ended the wait";
    // Pressed until the wait ends: the waiter may not have begun to wait yet.
    for (int i = 0; i < 1000 && !returned; ++i) {
        platform::queue_key(keys, 'y', false);
        platform::wake_waiters();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waiter.join();
}
