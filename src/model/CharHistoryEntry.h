#pragma once
// One entry of the character history that the code-entry dialog and the
// gaiji code picker keep in the settings and the view tool bar's drop-downs
// offer again: "kind,code,vertical", the code in hexadecimal, optionally a
// base code and a variation selector separated by a space ("3,845B E0101,0").
// In gaiji mode an entry is "kind,code" and never vertical.

#include <QString>

#include <cstdint>
#include <optional>

struct CharHistoryEntry {
    int kind = 0;
    uint32_t code = 0;
    uint32_t selector = 0; // 0: no variation sequence
    int vertical = 0;
    // False when the fields are there but one is not a number (a settings
    // file edited by hand): the entry names no character.
    bool readable = true;
};

// The entry of the text; nothing for a text that does not split into the
// entry's fields (three, or two in gaiji mode).
std::optional<CharHistoryEntry> ParseCharHistoryEntry(const QString& text, bool gaiji);
