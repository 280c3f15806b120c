#pragma once
// Another valid font written over a font file in place with the file's own
// size, its access and modification times then set back to the nanosecond:
// only its change time, which no program can set, shows the write.

#include <QString>

#include <gtest/gtest.h>

// Writes the fixture font `otherFixture`, padded with zeros to the size of
// the file at `path` (which must be larger), over that file.
::testing::AssertionResult WriteSameSizeFontKeepingTimes(const QString& path, const char* otherFixture = "kana.otf");
