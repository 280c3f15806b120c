#pragma once
// The intermediate-weight font: every glyph of font 1 blended towards the
// same glyph id of font 2 into a new font built on a template (on a copy of
// font 1 when font 1's glyph order is its own), with font 1's metrics,
// names and pair data. Glyphs that do not correspond keep the template's
// outline and are listed in a UTF-16 log beside font 1. The output replaces
// its file in one step only after the whole image was built; a cancelled or
// failed run writes nothing and keeps the log.

#include "exchange/FontJob.h"
#include "exchange/MiddleFileSettings.h"

#include <QString>

#include <memory>

// What the job asks of the program around it.
class MiddleFontJobHost {
public:
    virtual ~MiddleFontJobHost();
    // The output file, proposed by name only; empty when the user cancelled.
    virtual QString AskOutputPath(const QString& proposedName, bool gaijiOutput) = 0;
    // The progress shown while the glyphs are blended, the menus off; both
    // end when the returned object is destroyed.
    virtual std::unique_ptr<IJobProgress> StartProgress() = 0;
};

enum class MiddleFontJobEnd {
    Stopped,  // refused or failed before blending, after the message
    Aborted,  // the user or the program stopped the blending: nothing written
    Failed,   // a glyph could not be read, or the output not built or written
    Finished, // written; the final message was shown
};

// The error log's name, in the folder of font 1.
inline constexpr const char* kMiddleFontLogName = "２つのフォントから中間フォントを作成エラー(確認後ファイルを削除可).txt";

MiddleFontJobEnd RunMiddleFontJob(const MiddleFileSettings& values, MiddleFontJobHost& host);
