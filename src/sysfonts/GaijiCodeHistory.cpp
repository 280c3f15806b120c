/*
 * Keeps a most-recent-first list of codes in the settings: recording reads the stored list,
 * reorders it in memory and writes every entry back under its new index, followed by the count.
 */
#include "sysfonts/GaijiCodeHistory.h"

#include "platform/Settings.h"

#include <QString>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("SelectGaijiCodeDlg");
constexpr uint32_t kMaxEntries = 10;

QString entryName(uint32_t n)
{
    return QStringLiteral("CodeListHistry%1").arg(n);
}

} // namespace

std::vector<GaijiCodeHistoryEntry> ReadGaijiCodeHistory()
{
    uint32_t count = 0;
    ReadSettingDword(kSection, QStringLiteral("CodeListHistrySize"), count);
    std::vector<GaijiCodeHistoryEntry> entries;
    // The stored count is capped, so a larger value never asks for an entry past index 9. Absent
    // or unparsable entries are skipped, which can make the result shorter than the count.
    for (uint32_t n = 0; n < std::min(count, kMaxEntries); ++n) {
        QString text;
        if (!ReadSettingString(kSection, entryName(n), text))
            continue;
        bool kindOk = false;
        bool codeOk = false;
        // "3,e000" gives kind 3 and code 0xE000; without a comma the second section is empty and
        // its conversion fails.
        const GaijiCodeHistoryEntry entry{text.section(u',', 0, 0).toInt(&kindOk),
                                          text.section(u',', 1, 1).toUInt(&codeOk, 16)};
        if (kindOk && codeOk)
            entries.push_back(entry);
    }
    return entries;
}

void RecordGaijiCodeHistory(const GaijiCodeHistoryEntry& entry)
{
    std::vector<GaijiCodeHistoryEntry> entries = ReadGaijiCodeHistory();
    const auto same = std::find(entries.begin(), entries.end(), entry);
    if (same != entries.end())
        entries.erase(same);
    else if (entries.size() >= kMaxEntries)
        entries.resize(kMaxEntries - 1);
    entries.insert(entries.begin(), entry);
    for (uint32_t n = 0; n < entries.size(); ++n)
        WriteSettingString(kSection, entryName(n),
                           QStringLiteral("%1,%2").arg(entries[n].kind).arg(entries[n].code, 0, 16));
    WriteSettingDword(kSection, QStringLiteral("CodeListHistrySize"), uint32_t(entries.size()));
}
