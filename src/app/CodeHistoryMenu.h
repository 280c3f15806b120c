#pragma once
// The items of the "他の文字" drop-downs of the view tool bar: the character
// codes the code-entry dialog remembered, newest first, as it stored them
// ("SelectOtherChar_Unicode", or "SelectGaijiCodeDlg" in gaiji mode).

#include <QString>

#include <optional>
#include <vector>

struct CodeHistoryItem {
    unsigned command = 0;
    QString text;
};

// One remembered code as stored: in gaiji mode "kind,code" (code in hex),
// otherwise "kind,code[ selector],vertical". Nothing when the value does not
// parse.
struct RememberedCode {
    int codeKind = 0;
    uint32_t code = 0;
    uint32_t selector = 0;
    bool vertical = false;
};
std::optional<RememberedCode> ParseRememberedCode(const QString& value, bool gaijiMode);
// The item text: the character itself (kind 0), "SJIS: %X", "JIS: %X",
// "Unicode: %X[ %X]", "CID: %d"; "  縦書き" after a vertical form.
QString RememberedCodeText(const RememberedCode& code);

// The drop-down's items with commands firstCommand + i (at most ten); the
// single item "（なし）" when nothing is remembered.
std::vector<CodeHistoryItem> ReadCodeHistoryItems(bool gaijiMode, unsigned firstCommand);
