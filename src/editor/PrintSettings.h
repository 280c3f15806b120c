#pragma once
// The values of the print settings dialog, kept for the whole run by the
// main frame and stored in the settings section "PrintDlg": what to print
// (print type, size, fill, order), which codes and pages, the margins and the
// header and footer. The print layouts read them; the dialog edits them and
// checks them before it lets a print start.

#include <QString>

struct PrintSettings {
    enum Type { kCharacterList = 0, kOutlinesPerPage = 1, kOneOutlinePerPage = 2 };
    enum Order { kShiftJisOrder = 0, kJisOrder = 1, kUnicodeOrder = 2, kCidOrder = 3 };

    int printType = kCharacterList;
    int printSize = 0; // 0 small, 1 large
    bool fill = true;  // packed: codes without a glyph get no cell
    int codeKind = kShiftJisOrder;
    int charKind = 0; // 0 all characters, 1 the range staCode..endCode
    QString staCode, endCode;
    int pageKind = 0; // 0 all pages, 1 the range staPage..endPage
    QString staPage, endPage;
    int marginLeft = 15, marginRight = 15, marginTop = 17, marginBottom = 17; // mm
    bool printFontName = true;
    bool printPageNumber = true;
    // Set when the dialog was left through its preview button; not stored.
    bool preview = false;

    // Values present in the store replace the defaults; nothing else is checked.
    void Load();
    void Save() const;
};

inline constexpr const char* kPrintSettingsSection = "PrintDlg";

// Control ids the validation names for the focus.
inline constexpr int kPrintFirstCodeControl = 1260;
inline constexpr int kPrintFirstPageControl = 1264;
inline constexpr int kPrintOrderControl = 1257;

struct PrintSettingsProblem {
    QString message;
    int control = 0;
};

// Checks the ranges and the order before a print starts. A range with one
// empty end gets the other end's text (kept even when a later rule fails).
// Returns the first problem, or an empty message when printing may go on.
PrintSettingsProblem ValidatePrintSettings(PrintSettings& settings, bool gaijiMode);
