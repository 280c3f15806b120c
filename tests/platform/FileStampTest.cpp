// A file stamp tells a file from any other and from itself changed: two
// stamps that differ in any one of their fields are unequal. On a local disk
// a replaced file always gets a new change time as well, so only a table of
// single-field differences shows a field left out of the comparison.

#include "platform/FileStamp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

FileStamp SomeStamp()
{
    FileStamp stamp;
    stamp.device = 2049;
    stamp.inode = 131075;
    stamp.size = 4096;
    stamp.modified = {1700000000, 123456789};
    stamp.changed = {1700000100, 987654321};
    return stamp;
}

TEST(FileStamp, StampsDifferingInAnyOneFieldAreUnequal)
{
    const struct {
        const char* field;
        std::function<void(FileStamp&)> change;
    } cases[] = {
        {"device", [](FileStamp& s) { s.device += 1; }},
        {"inode", [](FileStamp& s) { s.inode += 1; }},
        {"size", [](FileStamp& s) { s.size += 1; }},
        {"modification time, seconds", [](FileStamp& s) { s.modified.tv_sec += 1; }},
        {"modification time, nanoseconds", [](FileStamp& s) { s.modified.tv_nsec += 1; }},
        {"change time, seconds", [](FileStamp& s) { s.changed.tv_sec += 1; }},
        {"change time, nanoseconds", [](FileStamp& s) { s.changed.tv_nsec += 1; }},
    };
    const FileStamp stamp = SomeStamp();
    EXPECT_TRUE(stamp == SomeStamp());
    EXPECT_FALSE(stamp != SomeStamp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        FileStamp other = SomeStamp();
        c.change(other);
        EXPECT_FALSE(stamp == other);
        EXPECT_TRUE(stamp != other);
    }
}

} // namespace
