/*
 * Copies glyphs from one font file into another, new or existing, in three stages that have to run
 * in order. Prepare checks the paths, loads both fonts and settles the code range. Copy creates
 * the glyph transfer, walks a list, equal codes or shifted codes, and builds the output image in
 * memory. Finish writes that image and then reports what was left out. The flags m_bAborted and
 * m_bFailed carry the outcome from Copy to Finish, and either one keeps the file from being
 * written.
 */
#include "exchange/BatchCopyJob.h"

#include "exchange/FontJob.h"
#include "formats/CmapLookup.h"
#include "formats/FontNumbers.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/FolderHelpers.h"
#include "platform/MessageService.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr unsigned kIdsOutOfMemory = 61235;

const char* const kSameFile = "コピー元とコピー先が同じです。";
const char* const kTrueTypeCid = "コピー元ファイルがTrueTypeフォントのため、コード種別=CIDではコピーできません。";
const char* const kDestinationOpen =
    "コピー先ファイルがオープンされています。\nコピー先ファイルを閉じてから再度実行してください。";
const char* const kOldVersion =
    "コピー先ファイルは、旧バージョンで作成されたものです。\n本プログラムで新規ファイルとしてコピーしてください。";
const char* const kNewerVersion = "コピー先ファイルは、上位バージョンのプログラムで作成されたものです。\n"
                                  "本プログラムで新規ファイルとしてコピーしてください。";
const char* const kNotEditable = "コピー先ファイルが、本プログラムで作成されたものではありません。";

void Tell(const char* text)
{
    KvMessageBox(QString::fromUtf8(text));
}

int RoundToInt(double value)
{
    return int(std::round(value));
}

// Gives the part from the last dot on, in lower case and with the dot: "A.KVL" gives ".kvl". Only
// the file name is searched, so a dot in a folder name does not count.
QString Extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// Both names lead to one file: the same text but for case, or, when both
// exist, the same file on the disk (a link, another spelling of the folder).
bool SameFile(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // stat follows symbolic links, and device and inode together identify a file. If either file
    // is missing the call fails and the names count as different, which is the normal case for a
    // new destination.
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString CodeText(uint32_t code, int codeKind)
{
    // CIDs are shown in decimal, other codes in hexadecimal with at least four digits: 0x41
    // becomes "0041".
    return codeKind == CodeKind::Cid ? QString::number(code) : QString::asprintf("%04X", code);
}

// At most this many pairs are listed by name; the message counts the rest.
constexpr size_t kPairsNamed = 50;

// The kerning pairs the copy left out because the destination has nothing
// that means what their second glyph means: each by the destination's
// first glyph and the source's second glyph.
QString PairsLeftOutText(const CKivrelDoc& destination, const CKivrelDoc& source, const std::vector<PairLeftOut>& pairs)
{
    QStringList names;
    for (size_t i = 0; i < pairs.size() && i < kPairsNamed; ++i) {
        const PairLeftOut& pair = pairs[i];
        names << QStringLiteral("%1%2 とコピー元の %3")
                     .arg(pair.vertical ? QStringLiteral("縦書きの ") : QString(), destination.GlyphLabel(pair.first),
                          source.GlyphLabel(pair.sourceSecond));
    }
    // With 53 pairs, 50 are listed and this line stands for the other 3.
    if (pairs.size() > kPairsNamed)
        names << QStringLiteral("ほか%1組").arg(pairs.size() - kPairsNamed);
    // The joined names are inserted last, so a percent sign and digit inside a glyph label is not
    // taken for a placeholder.
    return QStringLiteral("次の%1組のカーニングペアは、2文字目と同じ文字（CID）がコピー先にないため、"
                          "コピーしませんでした（字形はコピーしました）。\n\n%2")
        .arg(pairs.size())
        .arg(names.join(QStringLiteral("\n")));
}

} // namespace

uint32_t ParseBatchCodeText(const QString& text, int codeKind)
{
    bool ok = false;
    // The text "10" means 10 for CIDs and 16 for other kinds. Text that is no number, or is too
    // large for 32 bits, gives 0, which the caller cannot tell from a typed 0.
    const uint32_t value = text.trimmed().toUInt(&ok, codeKind == CodeKind::Cid ? 10 : 16);
    return ok ? value : 0;
}

// Changes the destination's extension to .kvl when the source is a .kvl or .tte file and the
// destination neither exists nor already ends in .kvl: "out/font.otf" becomes "out/font.kvl". True
// means the path was rewritten, and only then is `existing` set, telling whether the new name
// meets a file already there.
bool MakeGaijiDestinationName(const QString& sourcePath, QString& destinationPath, bool& existing)
{
    const QString sourceExtension = Extension(sourcePath);
    if (sourceExtension != QStringLiteral(".kvl") && sourceExtension != QStringLiteral(".tte"))
        return false;
    if (FileExists(destinationPath) || Extension(destinationPath) == QStringLiteral(".kvl"))
        return false;
    const QFileInfo info(destinationPath);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The folder is cut from the path as text, so its spelling stays as the user gave it.
    const QString folder = destinationPath.left(destinationPath.size() - info.fileName().size());
    destinationPath = folder + name + QStringLiteral(".kvl");
    existing = FileExists(destinationPath);
    return true;
}

CBatchCopyJob::CBatchCopyJob(const BatchCopyRequest& request) : m_request(request), m_codeKind(request.codeKind) {}

CBatchCopyJob::~CBatchCopyJob() = default;

bool CBatchCopyJob::Prepare()
{
    // The source has to be read before the destination, because a new destination's template
    // depends on the source's font kind. The first step that fails ends the chain.
    if (!CheckPaths() || !ReadSource() || !ReadDestination() || !CheckDestination())
        return false;
    SetCodeLimits();
    return true;
}

bool CBatchCopyJob::CheckPaths()
{
    // The extension is added before the comparison, so "a" and "a.otf" are recognised as one file.
    // The request itself is changed, and the later stages use the completed paths.
    for (QString* path : {&m_request.sourcePath, &m_request.destinationPath})
        if (!path->contains(u'.'))
            *path += QStringLiteral(".otf");
    if (SameFile(m_request.sourcePath, m_request.destinationPath)) {
        Tell(kSameFile);
        return false;
    }
    return true;
}

bool CBatchCopyJob::ReadSource()
{
    if (!ReadFontBytes(m_request.sourcePath, m_sourceImage))
        return false;
    if (!m_source.ReadFontFile(m_sourceImage, m_request.sourcePath))
        return false;
    // This flag goes along with each glyph copy, whichever way the codes are walked.
    m_bReverse = m_source.m_bTrueTypeSource;
    if (m_source.m_bTrueTypeSource && m_codeKind == CodeKind::Cid) {
        Tell(kTrueTypeCid);
        return false;
    }
    return true;
}

bool CBatchCopyJob::ReadDestination()
{
    const QString& path = m_request.destinationPath;
    // Remembered for later: only a new destination gets metrics from the request or the source,
    // and it always takes the source's names.
    m_bNewDestination = !FileExists(path);
    if (m_bNewDestination) {
        const int kind = TemplateKindFor(m_source.m_FontKind, Extension(path) == QStringLiteral(".kvl"));
        return MakeOutputFromTemplate(m_destination, m_image, kind, m_request.supplement, path);
    }
    // Running copies record the canonical path of the file they hold.
    const QFileInfo info(path);
    // Qt returns an empty canonical path when it cannot resolve the file, hence the fall back to
    // the absolute path.
    const QString canonical = info.canonicalFilePath();
    if (KvDocumentShell().FindInstanceByOpenFile(canonical.isEmpty() ? info.absoluteFilePath() : canonical) != 0) {
        Tell(kDestinationOpen);
        return false;
    }
    return ReadFontBytes(path, m_image) && m_destination.ReadFontFile(m_image, path);
}

bool CBatchCopyJob::CheckDestination() const
{
    // The revision is a 16.16 fixed-point number, and one unit of slack absorbs its rounding. 4.2
    // is stored as 275251 / 65536, slightly under 4.2, and still passes the lower limit.
    const double unit = 1.0 / 65536.0;
    const double revision = m_destination.m_head.fontRevision / 65536.0;
    if (revision + unit < 4.2) {
        Tell(kOldVersion);
        return false;
    }
    if (revision - unit > 14.0) {
        Tell(kNewerVersion);
        return false;
    }
    if (!m_destination.m_bEditable || m_destination.m_bTrueTypeSource) {
        Tell(kNotEditable);
        return false;
    }
    return true;
}

// Zero means that there is no format 12 limit, either because the code kind is not Unicode or
// because the table has no groups; SetCodeLimits then uses 0xFFFF. Taking the last group relies on
// the ascending order that the cmap format requires.
uint32_t CBatchCopyJob::LastFormat12Code(const CKivrelDoc& doc) const
{
    if (m_codeKind != CodeKind::Unicode || doc.m_cmap.format12.groups.empty())
        return 0;
    // A group may run to 0xFFFFFFFF; no character lies past U+10FFFF, and the
    // copy walks its codes one by one.
    constexpr uint32_t kLastCodePoint = 0x10FFFF;
    return std::min(doc.m_cmap.format12.groups.back().endCharCode, kLastCodePoint);
}

void CBatchCopyJob::SetCodeLimits()
{
    const uint32_t sourceLast = LastFormat12Code(m_source);
    const uint32_t cap = sourceLast ? sourceLast : 0xFFFF;
    m_from = m_request.from;
    // A requested end past the source's last code is cut back. If the source's format 12 ends at
    // 0x2A6D6, a request up to 0x10FFFF stops at 0x2A6D6; without format 12 it stops at 0xFFFF.
    m_to = m_request.allCodes ? cap : std::min(m_request.to, cap);
    if (m_request.allCodes)
        m_from = 0;
    // The CID walk also ends at the source's last CID, so it does not run on through numbers the
    // font lacks.
    if (m_codeKind == CodeKind::Cid && !m_source.m_CharData.empty())
        m_to = std::min(m_to, m_source.LastCid());
    m_sourceLimit = cap;
    const uint32_t destinationLast = LastFormat12Code(m_destination);
    m_destinationLimit = destinationLast ? destinationLast : 0xFFFF;
}

// Gives a new destination its vertical metrics, either the source's scaled to the destination's em
// or the values in the request. A source em of 0 falls back to a scale of 1, which avoids a
// division by zero.
void CBatchCopyJob::ApplyNewMetrics()
{
    CKivrelDoc& src = m_source;
    CKivrelDoc& dst = m_destination;
    const int em = dst.m_head.unitsPerEm;
    const double scale = src.m_head.unitsPerEm ? double(em) / src.m_head.unitsPerEm : 1.0;
    const bool hasOs2 = src.FindTable(SfntTag::OS2) != nullptr;
    int ascent, descent, winAscent, winDescent;
    if (m_request.sameMetrics) {
        ascent = RoundToInt(src.m_Ascent * scale);
        // When the source's ascent and descent fill its em exactly, the descent is taken as the
        // remainder so that rounding cannot break the sum. Going from em 2048 to 1000, 1664 and
        // 384 scale to 812.5 and 187.5; rounded separately they give 813 and 188, one too many,
        // while the remainder gives 187. The Windows pair below follows the same rule.
        descent = src.m_Ascent + src.m_Descent == src.m_head.unitsPerEm ? em - ascent : RoundToInt(src.m_Descent * scale);
        winAscent = hasOs2 ? RoundToInt(src.m_OS2.usWinAscent * scale) : ascent;
        if (hasOs2 && src.m_OS2.usWinAscent + src.m_OS2.usWinDescent == src.m_head.unitsPerEm)
            winDescent = em - winAscent;
        else
            winDescent = RoundToInt((hasOs2 ? src.m_OS2.usWinDescent : src.m_Descent) * scale);
    } else {
        ascent = winAscent = m_request.ascent;
        descent = winDescent = m_request.descent;
    }
    dst.m_Ascent = uint16_t(std::clamp(ascent, 0, 65535));
    dst.m_Descent = uint16_t(std::clamp(descent, 0, 65535));
    dst.m_OS2.sTypoAscender = int16_t(ascent);
    // Descent is held here as a positive distance, but the typographic and hhea descenders are
    // negative below the baseline. The Windows descent stays positive.
    dst.m_OS2.sTypoDescender = int16_t(-descent);
    dst.m_OS2.usWinAscent = uint16_t(std::clamp(winAscent, 0, 65535));
    dst.m_OS2.usWinDescent = uint16_t(std::clamp(winDescent, 0, 65535));
    dst.m_hhea.ascender = int16_t(ascent);
    dst.m_hhea.descender = int16_t(-descent);
    // Line gaps are taken over only from a source that is not TrueType; otherwise the destination
    // keeps its own.
    if (!src.m_bTrueTypeSource) {
        dst.m_hhea.lineGap = int16_t(RoundToInt(src.m_hhea.lineGap * scale));
        dst.m_OS2.sTypoLineGap = int16_t(RoundToInt(src.m_OS2.sTypoLineGap * scale));
        if (dst.FindTable(SfntTag::vhea))
            dst.m_vhea.vertTypoLineGap = dst.m_hhea.lineGap;
    }
    dst.m_VORG.defaultVertOriginY = int16_t(ascent);
    // Explicit records override the default origin, so they have to move with it.
    for (auto& record : dst.m_VORG.vertOriginYMetrics)
        record.vertOriginY = int16_t(ascent);
}

bool CBatchCopyJob::Copy(IJobProgress& progress)
{
    // Noted before any copying. FinishNames gives an existing file without a creation date the
    // source's names, as it does a new one.
    m_bZeroCreated = m_destination.m_head.created == 0;
    try {
        if (m_bNewDestination)
            ApplyNewMetrics();
        m_destination.LoadPointLimit();
        m_transfer = std::make_unique<CGlyphTransfer>(m_source, m_sourceImage, m_destination, m_request.filter);
        // The snapshot has to precede the first glyph copy, because it is the state that kerning
        // which does not fit goes back to.
        const GposStoreSnapshot gposBefore = m_destination.CurrentGposStores();
        if (m_request.specifyByFile) {
            if (!CopyList(progress))
                m_bFailed = true;
        } else if (m_request.sameCode || m_request.firstTarget == m_from) {
            // Also taken when the requested shift is zero. Here a code missing on one side is
            // simply passed over, whereas CopyShifted would move on to the next code and so change
            // the pairing.
            CopySameCodes(progress);
        } else {
            CopyShifted(progress);
        }
        // A cancelled copy returns true, since nothing failed, but no image is built for it;
        // Finish then returns false without writing.
        if (m_bAborted || m_bFailed)
            return !m_bFailed;
        FinishNames();
        // The outlines land even where the destination's GPOS cannot take
        // every glyph's kerning: what would not fit stays as it was.
        m_gposLeftOut = m_destination.KeepGposChangesThatFit(gposBefore);
        if (!BuildOutputImage(m_destination, m_image))
            m_bFailed = true;
    } catch (const FileException& error) {
        // The destination in memory may be half changed at this point. Setting the failure flag
        // keeps Finish from writing it.
        ShowFileAccessError(error);
        m_bFailed = true;
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsOutOfMemory);
        m_bFailed = true;
    }
    return !m_bFailed;
}

// Runs before each item. False means that the user cancelled: m_bAborted is then set and the
// calling loop has to stop. The index is the position in the list for CopyList and the source code
// itself for the two code walks.
bool CBatchCopyJob::Step(IJobProgress& progress, uint32_t code, int percent, uint64_t pumpIndex)
{
    if (progress.Aborted()) {
        m_bAborted = true;
        return false;
    }
    progress.SetText(CodeText(code, m_codeKind));
    progress.SetPercent(std::clamp(percent, 0, 100));
    // Every 50 items the interface takes its turn: Cancel and the close box
    // are seen before the next item.
    if (pumpIndex % 50 == 0 && !progress.Breathe()) {
        m_bAborted = true;
        return false;
    }
    return true;
}

bool CBatchCopyJob::ReadListPairs(std::vector<CopyCodeFile_CopyInfo>& pairs)
{
    if (Extension(m_request.codeListPath) == QStringLiteral(".txt")) {
        std::vector<CCharCode> codes;
        if (!ParseCharacterListFile(m_request.codeListPath, codes))
            return false;
        // A plain character list names no targets, so each character, with its variation selector,
        // is copied onto itself.
        for (const CCharCode& c : codes)
            pairs.push_back({c.code, c.selector, c.code, c.selector});
        m_codeKind = CodeKind::Unicode;
        return true;
    }
    if (!CCopyCodeFile::LoadCodeList(m_request.codeListPath, m_codeKind, pairs, &m_listOrigins))
        return false;
    // ReadSource made this check with the requested code kind, but the kind used for the list is
    // known only after loading, so it is made again.
    if (m_source.m_bTrueTypeSource && m_codeKind == CodeKind::Cid) {
        Tell(kTrueTypeCid);
        return false;
    }
    return true;
}

// False means that the list could not be used. Cancelling or an unreadable glyph only ends the
// loop and still returns true; after a cancel it is m_bAborted that stops the job.
bool CBatchCopyJob::CopyList(IJobProgress& progress)
{
    std::vector<CopyCodeFile_CopyInfo> pairs;
    if (!ReadListPairs(pairs))
        return false;
    const size_t n = pairs.size();
    const size_t count = m_destination.m_CharData.size();
    for (size_t i = 0; i < n; ++i) {
        const CopyCodeFile_CopyInfo& pair = pairs[i];
        if (!Step(progress, pair.sourceCode, int((i + 1) * 100 / n), i))
            break;
        // CIDs are 16 bits wide, so the upper half of the code is masked off before the lookup.
        const uint16_t target = m_codeKind == CodeKind::Cid
            ? m_destination.GlyphOfCid(pair.targetCode & 0xFFFF)
            : m_destination.GetGlyphIndex(pair.targetCode, pair.targetSelector, m_codeKind, 0);
        if (target == kNoGlyph || target >= count) {
            // Lists read from a .txt file record no line numbers, so the index is checked before a
            // line is named.
            if (i < m_listOrigins.pairLines.size())
                m_listOrigins.passedOver.Add(m_listOrigins.pairLines[i],
                                             QStringLiteral("コピー先にグリフのないコード %1 です")
                                                 .arg(CodeText(pair.targetCode, m_codeKind)));
            continue;
        }
        TransferResult result = TransferResult::Nothing;
        // A variation selector on either side calls for the sequence copy, which exists only for
        // Unicode. In another code kind such a pair copies nothing.
        if (pair.sourceSelector == 0 && pair.targetSelector == 0)
            result = m_transfer->CopyGlyph(pair.sourceCode, pair.targetCode, m_codeKind, true,
                                           m_codeKind != CodeKind::Cid, m_bReverse);
        else if (m_codeKind == CodeKind::Unicode)
            result = m_transfer->CopySequenceGlyph(pair.sourceCode, pair.sourceSelector, pair.targetCode,
                                                   pair.targetSelector, m_bReverse);
        // An unreadable source glyph (told) ends the loop; what was copied is written.
        if (result == TransferResult::Failed)
            break;
    }
    return true;
}

void CBatchCopyJob::CopySameCodes(IJobProgress& progress)
{
    const size_t count = m_destination.m_CharData.size();
    // For 0x20 to 0x7E the span is 95, and the first code shows 1 percent. If the start lies past
    // the end the loop does not run, so a span of 0 is never used as a divisor.
    const uint64_t span = uint64_t(m_to) - m_from + 1;
    for (uint64_t c = m_from; c <= m_to; ++c) {
        const auto code = uint32_t(c);
        if (!Step(progress, code, int((c - m_from + 1) * 100 / span), c))
            break;
        const uint16_t target =
            m_codeKind == CodeKind::Cid ? m_destination.GlyphOfCid(code) : m_destination.GetGlyphIndex(code, 0, m_codeKind, 0);
        if (target != kNoGlyph && target < count) {
            const TransferResult result =
                m_transfer->CopyGlyph(code, code, m_codeKind, true, m_codeKind != CodeKind::Cid, m_bReverse);
            if (result == TransferResult::Failed)
                break;
            // A blank glyph has no outline to copy, yet a space still needs its width carried
            // over.
            if (result == TransferResult::Nothing)
                SetSpaceWidth(code, target);
        }
        if (code >= m_sourceLimit)
            break;
    }
}

bool CBatchCopyJob::HasGlyph(const CKivrelDoc& doc, uint32_t code) const
{
    const uint16_t glyph =
        m_codeKind == CodeKind::Cid ? doc.GlyphOfCid(code) : doc.GetGlyphIndex(code, 0, m_codeKind, 0);
    return glyph != kNoGlyph && glyph < doc.m_CharData.size();
}

// Pairs the source's existing glyphs with the destination's existing glyphs in order, using two
// counters that advance separately. If 0x41 and 0x43 exist in the source but 0x42 does not, and
// the targets start at 0xE000 with no gaps, 0x41 goes to 0xE000 and 0x43 to 0xE001. The walk ends
// as soon as either side runs out.
void CBatchCopyJob::CopyShifted(IJobProgress& progress)
{
    const uint64_t span = uint64_t(m_to) - m_from + 1;
    uint64_t c = m_from;
    uint64_t t = m_request.firstTarget;
    while (c <= m_to) {
        if (!Step(progress, uint32_t(c), int((c - m_from + 1) * 100 / span), c))
            return;
        // A code without a glyph on either side uses up no code of the other.
        while (c <= m_to && c < m_sourceLimit && !HasGlyph(m_source, uint32_t(c)))
            ++c;
        // The skipping loop stops at the limit without testing that code, so it is tested here;
        // the target side does the same below.
        if (c > m_to || !HasGlyph(m_source, uint32_t(c)))
            return;
        while (t < m_destinationLimit && !HasGlyph(m_destination, uint32_t(t)))
            ++t;
        if (!HasGlyph(m_destination, uint32_t(t)))
            return;
        const TransferResult result = m_transfer->CopyGlyph(uint32_t(c), uint32_t(t), m_codeKind, true,
                                                            m_codeKind != CodeKind::Cid, m_bReverse);
        if (result == TransferResult::Failed)
            return;
        ++c;
        ++t;
    }
}

// Carries the advance of a space over to the destination when the glyph copy reported nothing to
// copy. The caller has already checked that the destination glyph is within the character data,
// which is indexed here without a test. Monospaced fonts and glyphs flagged as fixed width keep
// their own advance.
void CBatchCopyJob::SetSpaceWidth(uint32_t code, uint16_t destinationGlyph)
{
    CKivrelDoc& dst = m_destination;
    if (dst.m_bMonospaced)
        return;
    // CID 1 is accepted by its number alone. Any other code has to convert to U+0020 or U+3000 and
    // have a glyph in the source.
    const bool cidSpace = m_codeKind == CodeKind::Cid && code == 1;
    const uint32_t u = ConvertCodeToUnicode(code, m_codeKind, m_source.m_FontKind);
    const bool space = (u == 0x20 || u == 0x3000) && m_source.HasGlyphForCode(code, 0, m_codeKind);
    if (!cidSpace && !space)
        return;
    if (dst.m_CharData[destinationGlyph].m_Flags & CharFlag::FixedWidth)
        return;
    const uint16_t sourceGlyph =
        m_codeKind == CodeKind::Cid ? m_source.GlyphOfCid(code) : m_source.GetGlyphIndex(code, 0, m_codeKind, 0);
    if (sourceGlyph >= m_source.m_CharData.size())
        return;
    m_source.RefreshCharByCode(code, 0, m_codeKind, 0);
    dst.RefreshCharByCode(code, 0, m_codeKind, 0);
    const double scale = m_transfer->Scale();
    // Clamped before narrowing, because 65536 would otherwise wrap to 0.
    const auto width = uint16_t(std::clamp(RoundToInt(m_source.GetAdvanceWidth(sourceGlyph) * scale), 0, 65535));
    CCharData& record = dst.m_CharData[destinationGlyph];
    record.m_AdvanceWidth = width;
    dst.SetAdvanceWidth(destinationGlyph, width);
    record.m_bModified = 1;
    dst.SetLeftSideBearing(destinationGlyph, 0);
    // The vrt2 feature maps a glyph to its rotated form for vertical text. Turned on its side, the
    // space advances by its width, so that width becomes the rotated glyph's height. Identity
    // fonts take the source glyph's own scaled height instead.
    const uint16_t rotated = dst.GetVrt2Glyph(destinationGlyph);
    if (rotated == kNoGlyph || rotated >= dst.m_CharData.size())
        return;
    dst.RefreshCharMetrics(rotated, dst.GetAdvanceWidth(rotated));
    dst.SetLeftSideBearing(rotated, 0);
    const int height = dst.m_FontKind == FontKind::Identity
        ? RoundToInt(m_source.GetAdvanceHeight(sourceGlyph) * scale)
        : width;
    dst.SetAdvanceHeight(rotated, uint16_t(std::clamp(height, 0, 65535)));
    if (dst.FindTable(SfntTag::vhea) && dst.FindTable(SfntTag::vmtx))
        dst.SetTopSideBearing(rotated, 0);
}

void CBatchCopyJob::FinishNames()
{
    if (m_bNewDestination || m_bZeroCreated) {
        CopyNames(m_source, m_destination);
        if (!m_source.m_bTrueTypeSource)
            m_destination.m_OS2.usWeightClass = m_source.m_OS2.usWeightClass;
    }
    // An existing file without a creation date is stamped as new only from revision 8.0 on, again
    // with one 16.16 unit of slack.
    const double revision = m_destination.m_head.fontRevision / 65536.0;
    StampDates(m_destination, m_bNewDestination || (m_bZeroCreated && revision >= 8.0 - 1.0 / 65536.0));
}

bool CBatchCopyJob::Finish()
{
    if (m_bAborted || m_bFailed)
        return false;
    // The file is written before any notice appears, so the messages below describe a finished
    // copy. They do not change the result: a copy that left out kerning still returns true.
    if (!WriteFontReplacing(m_request.destinationPath, m_image))
        return false;
    // What the write left out of the destination's GPOS is told now that
    // the file holds it.
    m_destination.KeepSavedGpos();
    if (!m_listOrigins.passedOver.IsEmpty())
        KvMessageBox(m_listOrigins.passedOver.Text(QStringLiteral("コピーするファイルの次の行からは、何もコピーしませんでした。")));
    if (!m_gposLeftOut.empty())
        KvMessageBox(GposLeftOutText(m_destination, m_gposLeftOut), MB_OK | MB_ICONWARNING);
    // The transfer object exists only once Copy has created it, hence the null test.
    if (m_transfer && !m_transfer->PairsLeftOut().empty())
        KvMessageBox(PairsLeftOutText(m_destination, m_source, m_transfer->PairsLeftOut()), MB_OK | MB_ICONWARNING);
    return true;
}
