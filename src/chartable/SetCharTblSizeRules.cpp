/*
 * Keeps the settings dialog's decisions as functions of plain values, without touching a control:
 * which controls are usable, whether the values may be accepted, and the default colours.
 */
#include "chartable/SetCharTblSizeRules.h"

#include "platform/FileErrors.h"
#include "platform/RegularFile.h"

#include <QFileInfo>

CharTblSizeEnabling CharTblSizeEnablingFor(bool sameFrame, bool dispOnlyCreated, bool drawTextFile, bool vertical)
{
    CharTblSizeEnabling enabling;
    // A separate sample size and colour matter only with separate frames, so these two are the
    // opposite of the two that follow.
    enabling.sampleSize = !sameFrame;
    enabling.separateSampleColor = !sameFrame;
    enabling.sameSampleColor = sameFrame;
    enabling.openSampleColor = sameFrame;
    // Only these modes have a band for the code labels.
    enabling.dispCode = dispOnlyCreated || drawTextFile || vertical;
    enabling.textFilePath = drawTextFile;
    return enabling;
}

CharTblSizeCheck CheckCharTblSizeOK(const CharTableSettings& values, bool drawTextFile, const QString& textFilePath)
{
    // With separate frames, character size 24 and sample size 30 are refused, while equal sizes
    // pass. With a shared frame the sizes are not compared.
    if (!values.bSameFrameSampleGlyph && values.nFontSize < values.nSampleSize)
        return {CharTblSizeField::SampleSize, QStringLiteral("サンプルサイズは文字サイズ以下にしてください。")};
    if (drawTextFile) {
        if (textFilePath.isEmpty())
            return {CharTblSizeField::TextFilePath, QStringLiteral("表示するテキストファイルを指定してください。")};
        // False for a missing path as well as for a folder; the cause looked up next tells them
        // apart.
        if (!QFileInfo(textFilePath).isFile()) {
            // A pipe, a device or a folder is there, but holds no text to read.
            if (const int cause = NonRegularFileCause(textFilePath); cause != FileException::none)
                return {CharTblSizeField::TextFilePath, GetFileOpenErrorText(FileException(cause, textFilePath))};
            return {CharTblSizeField::TextFilePath,
                    QStringLiteral("テキストファイル %1 は存在しません。").arg(textFilePath)};
        }
    }
    return {};
}

void ResetTableColors(CharTableSettings& values, COLORREF buttonFace)
{
    // A COLORREF keeps red in the lowest byte, so 0xFF0000 below is blue and 0x808000 is teal.
    values.crChar = 0x000000;
    values.crBack = buttonFace;
    values.crOpenBack = 0xFFFFFF;
    values.crSampleOther = 0x000000;
    values.crSample = 0xFFFFFF;
    values.crOpenSample = 0xFFC0FF;
    values.crGsubAlltMark = 0xFF0000;
    values.crIVSMark = 0x808000;
}
