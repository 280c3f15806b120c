#pragma once
// An sfnt file put together from its tables, for fonts built in tests.

#include <QByteArray>

#include <vector>

struct FixtureTable {
    const char* tag;
    QByteArray bytes;
};

// An "OTTO" font with these tables in this order, each 4-byte aligned, with
// their checksums in the directory.
QByteArray BuildSfnt(const std::vector<FixtureTable>& tables);
