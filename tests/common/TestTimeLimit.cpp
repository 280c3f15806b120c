/*
 * Stops the program when a test overruns, using a detached thread that sleeps until the current
 * deadline. The listener sets the deadline as a test starts and clears it as the test ends, and
 * AllowLongerTestTime can move it in between. They meet in one WatchedTest, read and changed under
 * its mutex once the thread runs.
 */
#include "common/TestTimeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kDefaultLimit{300};

std::chrono::seconds LimitFromEnvironment()
{
    const char* text = std::getenv("KIVREL_TEST_TIME_LIMIT");
    if (text == nullptr || *text == '\0')
        return kDefaultLimit;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    // The whole text must be a number: "90" is taken, while "90s" and "-5" keep the default.
    if (*end != '\0' || seconds < 0) {
        std::fprintf(stderr, "KIVREL_TEST_TIME_LIMIT=%s is no number of seconds: the limit stays %lld s\n", text,
                     static_cast<long long>(kDefaultLimit.count()));
        return kDefaultLimit;
    }
    return std::chrono::seconds(seconds);
}

// What the watching thread and the test thread share. It is made once and
// never freed: the watching thread runs until the process ends, and so its
// state must outlive every static destructor.
struct WatchedTest {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::seconds limit{0};
    std::string name;
    Clock::time_point started;
    std::optional<Clock::time_point> deadline; // empty between tests
};

WatchedTest* g_watched = nullptr;

[[noreturn]] void StopOverdueTest(const WatchedTest& test)
{
    // Worked out from the deadline, so an extended limit is reported as extended: 900 s for three
    // times 300.
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(*test.deadline - test.started);
    std::fprintf(stderr, "\n*** time limit of %lld s passed in %s: stopping the test program\n",
                 static_cast<long long>(limit.count()), test.name.c_str());
    std::fflush(stderr);
    std::abort();
}

void WatchTests(WatchedTest& test)
{
    std::unique_lock lock(test.mutex);
    for (;;) {
        if (!test.deadline) {
            // A wake-up without cause does no harm, since the loop looks at the deadline again.
            test.changed.wait(lock);
            continue;
        }
        // Copied because the wait releases the mutex, and the test thread may change the deadline
        // meanwhile.
        const Clock::time_point deadline = *test.deadline;
        // The test may end or get more time just as the wait times out, so only an unchanged
        // deadline counts as overrun.
        if (test.changed.wait_until(lock, deadline) == std::cv_status::timeout && test.deadline == deadline)
            StopOverdueTest(test);
    }
}

class TestTimeLimitListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard lock(g_watched->mutex);
        g_watched->name = std::string(info.test_suite_name()) + "." + info.name();
        g_watched->started = Clock::now();
        g_watched->deadline = g_watched->started + g_watched->limit;
        // Between tests the thread waits with no time limit, so without this it would miss the new
        // deadline.
        g_watched->changed.notify_one();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard lock(g_watched->mutex);
        g_watched->deadline.reset();
        g_watched->changed.notify_one();
    }
};

} // namespace

::testing::TestEventListener* NewTestTimeLimit()
{
    const std::chrono::seconds limit = LimitFromEnvironment();
    // With the limit off, or on a second call, the caller gets a listener that does nothing, and
    // no further thread starts.
    if (limit.count() == 0 || g_watched != nullptr)
        return new ::testing::EmptyTestEventListener;
    g_watched = new WatchedTest;
    g_watched->limit = limit;
    std::thread(WatchTests, std::ref(*g_watched)).detach();
    return new TestTimeLimitListener;
}

void AllowLongerTestTime(int times)
{
    if (g_watched == nullptr || times < 1)
        return;
    std::lock_guard lock(g_watched->mutex);
    if (!g_watched->deadline)
        return;
    // Counted from the test's start, so calls replace each other and do not add up: 2 and then 3
    // gives 900 s at the default, not 1500.
    g_watched->deadline = g_watched->started + g_watched->limit * times;
    g_watched->changed.notify_one();
}
