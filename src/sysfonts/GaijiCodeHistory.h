#pragma once
// The codes chosen in the gaiji code picker, most recent first, at most ten,
// in the settings section "SelectGaijiCodeDlg" where the code-history menu
// reads them: "CodeListHistrySize" and "CodeListHistry%d" = "%d,%x" (kind 1
// Shift-JIS or 3 Unicode, code in hexadecimal).

#include <cstdint>
#include <vector>

struct GaijiCodeHistoryEntry {
    int kind = 3; // 1 Shift-JIS, 3 Unicode
    uint32_t code = 0;
    bool operator==(const GaijiCodeHistoryEntry&) const = default;
};

std::vector<GaijiCodeHistoryEntry> ReadGaijiCodeHistory();
// Puts the entry first: an equal entry moves there, a new one drops the
// tenth when there are ten.
void RecordGaijiCodeHistory(const GaijiCodeHistoryEntry& entry);
