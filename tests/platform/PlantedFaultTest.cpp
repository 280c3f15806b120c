// Tests that fail on purpose, for the checks of the test main's own guards:
// a test that dies of a signal and one that hangs must each be named on
// standard error before their process ends. They are disabled, so that no
// ordinary run meets them; the dedicated entries of tests/CMakeLists.txt run
// them one at a time and read what the process printed.

#include "common/TestTimeLimit.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/mman.h>

namespace {

// A write into a page that may not be written: a fault of the processor, as
// a stray pointer gives, rather than a signal sent. (A null pointer would be
// caught earlier by the undefined-behaviour sanitizer, which aborts instead.)
TEST(PlantedFault, DISABLED_WritesWhereNoWriteIsAllowed)
{
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile int*>(page) = 1;
}

TEST(PlantedFault, DISABLED_Aborts)
{
    std::abort();
}

// Waits for an event that never comes, past three times the limit it allows
// itself; the check runs it under a limit of two seconds.
TEST(PlantedFault, DISABLED_HangsPastThreeTimesItsLimit)
{
    AllowLongerTestTime(3);
    for (;;)
        QTest::qWait(100);
}

} // namespace
