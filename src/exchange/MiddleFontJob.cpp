#include "exchange/MiddleFontJob.h"

#include "exchange/MiddleFontGlyph.h"
#include "exchange/MiddleFontSources.h"
#include "exchange/OutlineBlend.h"
#include "exchange/Utf16LogFile.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char kOutputLabel[] = "保存先ファイル（未設定）";
constexpr uint32_t kSupplement3Glyphs = 9354;
constexpr int kProgressStep = 10;

struct OutputFont {
    std::unique_ptr<CKivrelDoc> doc;
    QByteArray image;
    // Made on a copy of font 1 rather than on a template.
    bool onFont1 = false;
};

// Whether glyph id n of font 1 is the template's glyph id n: an
// Adobe-Japan1 font whose glyphs are their CIDs (a subset of one keeps its
// CIDs under other glyph ids), or a gaiji font written as a gaiji file.
// Every glyph of font 1, its kerning pairs' second glyphs too, goes to the
// output's glyph of the same id.
bool SharesTemplateOrder(const CKivrelDoc& font1, bool gaiji)
{
    if (font1.m_FontKind == FontKind::Gaiji)
        return gaiji;
    const CFF_TopDICT& top = font1.m_CFF.topDict;
    return font1.m_FontKind == FontKind::Japanese && CffCustomString(font1.m_CFF, top.ROSRegistry) == "Adobe" &&
           CffCustomString(font1.m_CFF, top.ROSOrdering) == "Japan1" && font1.GlyphsAreTheirCids();
}

// The new font's base: the template of font 1's kind and supplement when
// font 1 has its glyph order, else font 1 itself (the template would put
// every blended outline under another character).
bool MakeOutput(CKivrelDoc& font1, const QString& font1Path, bool gaiji, OutputFont& output)
{
    output.doc = std::make_unique<CKivrelDoc>();
    const QString label = QString::fromUtf8(kOutputLabel);
    if (!SharesTemplateOrder(font1, gaiji)) {
        if (!ReadFontBytes(font1Path, output.image) || !output.doc->ReadFontFile(output.image, label))
            return false;
        output.onFont1 = true;
        output.doc->m_bMonospaced = false;
        return true;
    }
    const int supplement = font1.m_FontKind == FontKind::Japanese ? font1.m_CFF.topDict.ROSSupplement
                           : font1.m_CharData.size() <= kSupplement3Glyphs ? 3
                                                                            : 4;
    return MakeOutputFromTemplate(*output.doc, output.image, TemplateKindFor(font1.m_FontKind, gaiji), supplement,
                                  label);
}

// The output's vertical metrics and em are font 1's.
void CopyFontMetrics(const CKivrelDoc& font1, CKivrelDoc& out)
{
    out.m_head.unitsPerEm = font1.m_head.unitsPerEm;
    out.m_Ascent = font1.m_Ascent;
    out.m_Descent = font1.m_Descent;
    if (font1.FindTable(SfntTag::OS2)) {
        out.m_OS2.usWinAscent = font1.m_OS2.usWinAscent;
        out.m_OS2.usWinDescent = font1.m_OS2.usWinDescent;
        out.m_OS2.sTypoAscender = font1.m_OS2.sTypoAscender;
        out.m_OS2.sTypoDescender = font1.m_OS2.sTypoDescender;
    } else {
        out.m_OS2.usWinAscent = font1.m_Ascent;
        out.m_OS2.usWinDescent = font1.m_Descent;
        out.m_OS2.sTypoAscender = int16_t(font1.m_Ascent);
        out.m_OS2.sTypoDescender = int16_t(-int(font1.m_Descent));
    }
    out.m_hhea.ascender = font1.m_hhea.ascender;
    out.m_hhea.descender = font1.m_hhea.descender;
    out.m_hhea.lineGap = font1.m_hhea.lineGap;
    out.m_OS2.sTypoLineGap = font1.m_OS2.sTypoLineGap;
    if (out.FindTable(SfntTag::vhea))
        out.m_vhea.vertTypoLineGap = font1.m_hhea.lineGap;
    out.m_VORG.defaultVertOriginY = int16_t(font1.m_Ascent);
    for (sfnt_vorg_vertOriginYMetrics& entry : out.m_VORG.vertOriginYMetrics)
        entry.vertOriginY = int16_t(font1.m_Ascent);
}

bool OpenLog(Utf16LogFile& log, const QString& path)
{
    int osError = 0;
    if (log.Open(path, osError))
        return true;
    QString cause;
    GetSystemErrorText(osError, cause);
    KvMessageBox(QStringLiteral("エラーログファイルのオープンに失敗しました。\n（エラーコード=%1）原因：%2").arg(osError).arg(cause),
                 MB_OK | MB_ICONERROR);
    return false;
}

enum class BlendLoopEnd { Done, Aborted, Failed };

BlendLoopEnd BlendAllGlyphs(const MiddleFontGlyphJob& job, IJobProgress& progress)
{
    const size_t count = job.font1->m_CharData.size();
    for (size_t cid = 0; cid < count; ++cid) {
        if (!BlendGlyph(uint16_t(cid), job))
            return BlendLoopEnd::Failed;
        if (progress.Aborted())
            return BlendLoopEnd::Aborted;
        if (cid % kProgressStep == 0) {
            progress.SetText(QString::number(job.font1->CidOfGlyph(uint16_t(cid))));
            progress.SetPercent(int((cid + 1) * 100 / count));
        }
    }
    return BlendLoopEnd::Done;
}

// Names, weight, dates: what makes the output a font of font 1's family.
// Kerning and proportional metrics the output cannot store all are left
// out glyph by glyph from the last, each named in the log; the outlines
// stay.
bool BuildImage(const CKivrelDoc& font1, OutputFont& output, const GposStoreSnapshot& gposBefore, Utf16LogFile& log)
{
    CKivrelDoc& out = *output.doc;
    for (uint16_t cid : out.KeepGposChangesThatFit(gposBefore))
        log.Write(out.GlyphLabel(cid) + QStringLiteral("\tGPOSデータがフォントの格納容量をオーバーするため、"
                                                       "カーニングとプロポーショナルメトリクスはコピーしなかった。\n"));
    CopyNames(font1, out);
    out.m_OS2.usWeightClass = font1.m_OS2.usWeightClass;
    StampDates(out, true);
    out.m_bOutlineRangeWarned = true;
    // Glyphs kept undecoded are font 1's, named in the log as the blend met
    // them: the save's message is not the job's.
    std::vector<uint16_t> kept;
    return BuildOutputImage(out, output.image, &kept);
}

// Closes the log; one that holds nothing but its byte-order mark is removed.
// True when it held nothing.
bool CloseLog(Utf16LogFile& log)
{
    const QString path = log.Path();
    const bool clean = log.Length() <= 2;
    log.Close();
    if (clean)
        QFile::remove(path);
    return clean;
}

void ReportFinished(Utf16LogFile& log)
{
    const QString path = log.Path();
    if (CloseLog(log)) {
        KvMessageBox(QStringLiteral("正常に終了しました。"), MB_OK | MB_ICONINFORMATION);
    } else {
        KvMessageBox(QStringLiteral("エラーが発生した文字があります。\nファイル「%1」の内容をご覧ください。").arg(path),
                     MB_OK | MB_ICONWARNING);
    }
}

} // namespace

MiddleFontJobHost::~MiddleFontJobHost() = default;

MiddleFontJobEnd RunMiddleFontJob(const MiddleFileSettings& values, MiddleFontJobHost& host)
{
    MiddleFontSources sources;
    if (!OpenMiddleFontSources(values.font1Path, values.font2Path, sources))
        return MiddleFontJobEnd::Stopped;
    CKivrelDoc& font1 = *sources.font1;
    const bool gaiji = IsGaijiOutputPath(values.font1Path);
    OutputFont output;
    if (!MakeOutput(font1, values.font1Path, gaiji, output))
        return MiddleFontJobEnd::Stopped;
    const QString outputPath = host.AskOutputPath(MiddleFileName(values.font1Path, values.rate, gaiji), gaiji);
    if (outputPath.isEmpty())
        return MiddleFontJobEnd::Stopped;
    const QString logPath = QFileInfo(values.font1Path).absoluteDir().filePath(QString::fromUtf8(kMiddleFontLogName));
    CopyFontMetrics(font1, *output.doc);
    Utf16LogFile log;
    if (!OpenLog(log, logPath))
        return MiddleFontJobEnd::Stopped;

    const CFontTwoGlyphs font2Glyphs(font1, *sources.font2);
    const MiddleFontGlyphJob job{values.rate,    1.0,  values.fixOrder, &font1,          sources.font2.get(),
                                 output.doc.get(), &sources.file1, &sources.file2, &log, output.onFont1,
                                 &font2Glyphs};
    const GposStoreSnapshot gposBefore = output.doc->CurrentGposStores();
    BlendLoopEnd end = BlendLoopEnd::Done;
    {
        const std::unique_ptr<IJobProgress> progress = host.StartProgress();
        end = BlendAllGlyphs(job, *progress);
        if (end == BlendLoopEnd::Done && !BuildImage(font1, output, gposBefore, log))
            end = BlendLoopEnd::Failed;
    }
    // A job that ends without a font leaves no empty log behind; one that
    // names glyphs stays for the user to read.
    if (end != BlendLoopEnd::Done) {
        CloseLog(log);
        return end == BlendLoopEnd::Aborted ? MiddleFontJobEnd::Aborted : MiddleFontJobEnd::Failed;
    }
    if (!WriteFontReplacing(outputPath, output.image)) {
        CloseLog(log);
        return MiddleFontJobEnd::Failed;
    }
    // What the write left out of the GPOS it edited is told now that the
    // file holds it, as a save does.
    output.doc->KeepSavedGpos();
    ReportFinished(log);
    return MiddleFontJobEnd::Finished;
}
