#pragma once
// The items of the "他の文字" drop-downs of the view tool bar: the character
// codes the code-entry dialog remembered, newest first, as it stored them
// ("SelectOtherChar_Unicode", or "SelectGaijiCodeDlg" in gaiji mode).

#include "model/CharHistoryEntry.h"

#include <QString>

#include <vector>

struct CodeHistoryItem {
    unsigned command = 0;
    QString text;
};

// The item text of a remembered code: the character itself (kind 0),
// "SJIS: %X", "JIS: %X", "Unicode: %X[ %X]", "CID: %d"; "  縦書き" after a
// vertical form. An entry whose fields are not numbers shows its stored
// text, so that picking it can say that it names no character.
QString RememberedCodeText(const CharHistoryEntry& code, const QString& stored);

// The drop-down's items with commands firstCommand + i (at most ten); the
// single item "（なし）" when nothing is remembered.
std::vector<CodeHistoryItem> ReadCodeHistoryItems(bool gaijiMode, unsigned firstCommand);
