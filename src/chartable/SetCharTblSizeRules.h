#pragma once
// The rules of the table display-settings dialog, apart from its widgets:
// which controls are enabled for the boxes ticked, the checks OK makes before
// it closes, and the colours "初期値に戻す" restores.

#include "chartable/CharTableSettings.h"
#include "platform/ColorRef.h"

#include <QString>

struct CharTblSizeEnabling {
    bool sampleSize = true;        // the sample size and its spin box
    bool separateSampleColor = true;
    bool sameSampleColor = false;
    bool openSampleColor = false;
    bool dispCode = false;          // "文字コードを表示"
    bool textFilePath = false;      // the path and its browse button
};

CharTblSizeEnabling CharTblSizeEnablingFor(bool sameFrame, bool dispOnlyCreated, bool drawTextFile, bool vertical);

// What OK refuses: the message to show and the field that gets the focus.
enum class CharTblSizeField { None, SampleSize, TextFilePath };
struct CharTblSizeCheck {
    CharTblSizeField field = CharTblSizeField::None;
    QString message;
    bool ok() const { return field == CharTblSizeField::None; }
};

CharTblSizeCheck CheckCharTblSizeOK(const CharTableSettings& values, bool drawTextFile, const QString& textFilePath);

// The eight table colours at their defaults; the background follows the
// palette's button colour of the moment.
void ResetTableColors(CharTableSettings& values, COLORREF buttonFace);

inline constexpr int kCharTblMinSize = 12;
inline constexpr int kCharTblMaxSize = 512;
