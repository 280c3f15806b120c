#pragma once
// The rows and layout decisions of the open-installed-font dialog, apart
// from its window: the texts of a row, its icon, the first-start column
// widths and the face the sample strip is set in.

#include "platform/InstalledFontList.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// A face name longer than 82 characters: its first 80 and "...".
QString ShownFaceName(const QString& faceName);
// The file size in KB, rounded half up, grouped: 1,536 bytes "2 KB".
QString FileSizeText(int64_t bytes);
// "%04d/%02d/%02d %02d:%02d" in local time.
QString FileTimeText(const QDateTime& modified);
// 2 for a collection (".ttc", any case), 1 for TrueType outlines, else 0.
int FontIconIndex(const CInstalledFont& font);

// The rows' icon size in pixels: large for tall sample rows of the report
// view, else small.
int InstalledIconPixels(int viewKind, bool samples, bool tallRows);

// Whether no column width was saved: the first start's widths apply.
bool IsFirstStartWidths(const std::array<uint32_t, 5>& saved);
// The five report columns' widths: saved ones when any is set (a sample
// column narrower than 10 scaled pixels widened), else computed from the
// list's width. The fifth is 0 without samples.
std::array<int, 5> InstalledColumnWidths(const std::array<uint32_t, 5>& saved, int listWidth, bool samples);

// The family the sample strip finds by a row's face name; empty when none is
// installed (the strip then shows the file's own face, SampleFaceFinder).
// The batch copy's picker (includeTrueType) sets a collection row in the
// face before its first '&'.
QString StripSampleFamily(const QString& faceText, const QString& path, bool includeTrueType);
// The strip's text: Japanese for a face whose sample is Japanese
// (SampleIsJapanese), else Latin; a face that holds neither "a" nor "あ"
// shows its own characters instead (SampleTextOf).
QString StripSampleText(bool japanese);
