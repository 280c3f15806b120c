#pragma once
// The code-entry dialog's two histories in the settings (section
// "SelectOtherChar_Unicode"): per input kind the last six codes, newest
// first ("CodeList_STR" .. "CodeList_CID", "%x" or "%x %x" joined by ","),
// and the last ten entries of every kind ("CodeListHistry%d" as "%d,%x,%d"
// or "%d,%x %x,%d", and "CodeListHistrySize"), which the main frame's
// character-history menu also reads.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct CodeHistoryEntry {
    uint32_t code = 0;
    uint32_t selector = 0;
    bool operator==(const CodeHistoryEntry&) const = default;
};

struct CombinedHistoryEntry {
    int kind = 0;
    uint32_t code = 0;
    uint32_t selector = 0;
    int vertical = 0;
    bool operator==(const CombinedHistoryEntry&) const = default;
};

// The per-kind list (at most 6), read up to the first entry that is not a
// code; empty for a kind outside 0..4 or nothing stored.
std::vector<CodeHistoryEntry> ReadKindHistory(int inputKind);
// The texts the combo shows for the list: the character itself for kind 0,
// decimal for CID, "%X" or "%X %X" otherwise.
QStringList HistoryDisplayTexts(int inputKind, const std::vector<CodeHistoryEntry>& entries);
// Moves the entry (Unicode and characters: code and selector, other kinds:
// code) to the front or puts it there, keeping at most 6, and writes the list.
void SaveKindHistory(int inputKind, CodeHistoryEntry entry);

std::vector<CombinedHistoryEntry> ReadCombinedHistory();
// Moves an equal entry to the front or puts the new one there, keeping at
// most 10, and writes the list and its size.
void SaveCombinedHistory(const CombinedHistoryEntry& entry);
