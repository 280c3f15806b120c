/*
 * Carries a job's output font from template to finished file. MakeOutputFromTemplate loads a
 * template's bytes and parses them into the output document; names and dates are then set on that
 * document, and BuildOutputImage turns it back into bytes for WriteFontReplacing. One image buffer
 * runs through these steps, so it must still hold the base font's bytes when the build begins. The
 * disk steps show their own message before they return false, so a caller has only to stop.
 */
#include "exchange/FontJob.h"

#include "formats/FontNumbers.h"
#include "formats/WrittenFontCheck.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/KvMirrorFile.h"
#include "platform/MessageService.h"
#include "platform/TempFiles.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <limits>
#include <new>

namespace {

constexpr unsigned kIdsFontJobOutOfMemory = 61235;

} // namespace

IJobProgress::~IJobProgress() = default;

bool ReadFontBytes(const QString& path, QByteArray& bytes)
{
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    try {
        const uint64_t length = file.GetLength();
        // Read takes a 32-bit count, so a longer file could not be fetched in one call. It leaves
        // by the same path as a failed allocation and gets the same message.
        if (length > uint64_t(std::numeric_limits<qsizetype>::max() / 2) || length > 0xFFFFFFFFu)
            throw std::bad_alloc();
        QByteArray data(qsizetype(length), Qt::Uninitialized);
        const uint32_t read = file.Read(data.data(), uint32_t(length));
        // A read can give fewer bytes than the length asked for; cutting the buffer keeps its
        // uninitialized tail out of the result. `bytes` is assigned last, so a failed read leaves
        // the caller's buffer as it was.
        data.truncate(qsizetype(read));
        bytes = std::move(data);
    } catch (const FileException& readError) {
        ShowFileReadError(readError);
        return false;
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsFontJobOutOfMemory);
        return false;
    }
    return true;
}

int TemplateKindFor(int sourceFontKind, bool gaijiOutput)
{
    if (sourceFontKind == FontKind::Identity)
        return FontKind::Japanese;
    if (sourceFontKind == FontKind::Gaiji && !gaijiOutput)
        return FontKind::Japanese;
    return sourceFontKind;
}

bool MakeOutputFromTemplate(CKivrelDoc& output, QByteArray& image, int templateKind, int supplement,
                            const QString& outputPath)
{
    QString templatePath;
    GetTemplateFontPath(templateKind, supplement, false, templatePath);
    if (!ReadFontBytes(templatePath, image))
        return false;
    if (!output.ReadFontFile(image, outputPath))
        return false;
    // Set after the template is read, so it overrides whatever the template brought.
    output.m_bMonospaced = false;
    return true;
}

void CopyNames(const CKivrelDoc& source, CKivrelDoc& output)
{
    const FontNameStrings& from = source.m_Names;
    FontNameStrings& to = output.m_Names;
    to.family = from.family;
    to.subfamily = from.subfamily;
    to.typoFamily = from.typoFamily;
    to.typoSubfamily = from.typoSubfamily;
    to.uniqueId = from.uniqueId;
    to.fullName.japanese = from.fullName.japanese;
    to.postScriptName = from.postScriptName;
    to.copyright = from.copyright;
    to.trademark = from.trademark;
    to.version = from.version;
    to.manufacturer = from.manufacturer;
    to.designer = from.designer;
    // Reads the output's own PostScript name, so it must come after that name is copied above.
    to.fullName.english = to.postScriptName;
}

void StampDates(CKivrelDoc& output, bool setCreated)
{
    // One clock reading serves both fields, so a new file gets equal created and modified dates.
    int64_t now = 0;
    TimeToLongDateTime(QDateTime::currentSecsSinceEpoch(), now);
    if (setCreated)
        output.m_head.created = now;
    output.m_head.modified = now;
}

QString GposLeftOutText(const CKivrelDoc& output, const std::vector<uint16_t>& glyphs)
{
    QStringList runs;
    for (size_t i = 0; i < glyphs.size();) {
        size_t last = i;
        // Runs are found only in ascending input: 5, 6, 7, 9 gives the range 5 to 7 and then 9
        // alone, with a count of 4. The sum is computed as int, so 65535 + 1 does not wrap to 0.
        while (last + 1 < glyphs.size() && glyphs[last + 1] == glyphs[last] + 1)
            ++last;
        runs << (last == i ? output.GlyphLabel(glyphs[i])
                           : QStringLiteral("%1～%2").arg(output.GlyphLabel(glyphs[i]), output.GlyphLabel(glyphs[last])));
        i = last + 1;
    }
    const QString cause = output.GposTakesNoChange()
                              ? output.GposRefusalCause()
                              : QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータがフォントの格納容量をオーバーするため、");
    return cause
         + QStringLiteral("次の%1文字のカーニングとプロポーショナルメトリクスはコピーしませんでした（字形はコピーしました）。\n\n%2")
               .arg(glyphs.size())
        .arg(runs.join(QStringLiteral("、")));
}

bool BuildOutputImage(CKivrelDoc& output, QByteArray& image, std::vector<uint16_t>* kept)
{
    return output.WriteFontFile(image, false, kept);
}

bool WriteFontReplacing(const QString& path, const QByteArray& image)
{
    if (const WrittenFontFault fault = CheckWrittenSfnt(image); fault != WrittenFontFault::None) {
        KvMessageBox(QStringLiteral("%1 を作成できませんでした。既存のファイルは変更されていません。\n%2")
                         .arg(QDir::toNativeSeparators(path), WrittenFontFaultText(fault)),
                     MB_ICONERROR);
        return false;
    }
    CKvMirrorFile file;
    FileException error;
    try {
        // An open failure is thrown as well, so open, write and close failures share one exit,
        // where Abort comes before the message.
        if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, &error))
            throw error;
        file.Write(image.constData(), uint32_t(image.size()));
        file.Close();
    } catch (const FileException& writeError) {
        file.Abort();
        ShowFileWriteError(writeError);
        return false;
    }
    return true;
}
