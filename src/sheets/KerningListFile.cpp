#include "sheets/KerningListFile.h"

#include "formats/CsvFile.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DiskFile.h"
#include "platform/Encodings.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"
#include "platform/StreamedExportFile.h"
#include "platform/StringHelpers.h"
#include "platform/UserTextRowReport.h"
#include "sheets/CharKerningWork.h"

#include <optional>

namespace {

const QString kHorizontalHeader = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n");
const QString kVerticalHeader = QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n");
const QString kUnfitFile = QStringLiteral("ファイルが不適当です。");

// One orientation's pairs go into one subtable whose 16-bit offsets hold
// about 82,000 pairs at most: a list of more rows could never be saved, and
// reading and listing millions of rows keeps the sheet busy for half a minute.
// The limit counts the rows of pairs; a header row comes on top.
constexpr size_t kMaxKerningListRows = 100000;

// The orientation a header row the export writes names (true: vertical);
// nothing for any other row.
std::optional<bool> KerningListHeaderVertical(const QStringList& row)
{
    const QString first = row.isEmpty() ? QString() : RemoveSpaces(row[0]);
    if (first == QStringLiteral("左側CID"))
        return false;
    if (first == QStringLiteral("上側CID"))
        return true;
    return std::nullopt;
}

QString QuotedField(const QString& text)
{
    // A lone double quote is written doubled, as CSV readers expect.
    return QStringLiteral("\"%1\"").arg(text == QStringLiteral("\"") ? QStringLiteral("\"\"") : text);
}

// A glyph's two columns in the list, its CID and its quoted text, made once
// a glyph however many rows name it.
class KerningListGlyphColumns {
public:
    KerningListGlyphColumns(const GlyphTextFunction& glyphText, const GlyphCidFunction& glyphCid)
        : m_text(glyphText), m_cid(glyphCid), m_columns(0x10000), m_made(0x10000, false)
    {
    }
    const QString& Of(uint16_t glyph)
    {
        if (!m_made[glyph]) {
            m_columns[glyph] = QString::number(m_cid(glyph)) + u'\t' + QuotedField(m_text(glyph));
            m_made[glyph] = true;
        }
        return m_columns[glyph];
    }

private:
    const GlyphTextFunction& m_text;
    const GlyphCidFunction& m_cid;
    std::vector<QString> m_columns;
    std::vector<bool> m_made;
};

// The list's lines, each appended to the file as it is made.
template <class Rows>
bool WriteKerningList(StreamedExportFile& file, const Rows& rows, bool vertical, const GlyphTextFunction& glyphText,
                      const GlyphCidFunction& glyphCid)
{
    file.Append("\xFF\xFE", 2);
    file.AppendUtf16LE(vertical ? kVerticalHeader : kHorizontalHeader);
    KerningListGlyphColumns columns(glyphText, glyphCid);
    QString line;
    for (const KernFlatData pair : rows) {
        line.resize(0);
        line += columns.Of(pair.first);
        line += u'\t';
        line += columns.Of(pair.second);
        line += u'\t';
        line += QString::number(pair.value);
        line += QStringLiteral("\r\n");
        file.AppendUtf16LE(line);
    }
    return file.Finish();
}

template <class Rows>
bool ExportKerningRows(const QString& path, const Rows& rows, bool vertical, const CKivrelDoc& document)
{
    StreamedExportFile file;
    if (!file.Open(path))
        return false;
    const GlyphTextFunction glyphText = [&document](uint16_t glyph) {
        QString text;
        document.GetGlyphUnicodeString(glyph, text);
        return text;
    };
    const GlyphCidFunction glyphCid = [&document](uint16_t glyph) { return document.CidOfGlyph(glyph); };
    return WriteKerningList(file, rows, vertical, glyphText, glyphCid);
}

} // namespace

bool ExportKerningList(const QString& path, const KernPairList& pairs, bool vertical, const CKivrelDoc& document)
{
    return ExportKerningRows(path, pairs, vertical, document);
}

bool ExportKerningList(const QString& path, const CKernPairRows& rows, bool vertical, const CKivrelDoc& document)
{
    return ExportKerningRows(path, rows, vertical, document);
}

bool DecodeKerningListBytes(const QByteArray& bytes, KerningListRows& list)
{
    list = {};
    // A lone mark, or the first two bytes of one, holds nothing to read.
    if (bytes.size() < 2 || bytes == QByteArray("\xEF\xBB") || bytes == QByteArray("\xEF\xBB\xBF")) {
        KvMessageBox(kUnfitFile);
        return false;
    }
    CCSVFile reader;
    reader.SetTabSeparator(true);
    reader.SetMaxRows(kMaxKerningListRows + 1);
    const bool read = reader.ReadAllRowsFromBytes(bytes, list.rows, &list.origins);
    if (!read ||
        (list.rows.size() > kMaxKerningListRows && !KerningListHeaderVertical(list.rows.front()).has_value())) {
        list = {};
        KvMessageBox(QStringLiteral("行が多すぎるため、インポートできません。インポートできるのは %1 行までです。")
                         .arg(kMaxKerningListRows));
        return false;
    }
    return true;
}

bool ReadKerningListFile(const QString& path, KerningListRows& list)
{
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone | DiskFile::typeBinary, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    QByteArray bytes;
    try {
        const uint64_t length = file.GetLength();
        if (length > uint64_t(1) << 30) {
            KvMessageBox(QStringLiteral("メモリが足りません。"));
            return false;
        }
        bytes.resize(qsizetype(length));
        bytes.resize(qsizetype(file.Read(bytes.data(), uint32_t(length))));
    } catch (const FileException& failure) {
        ShowFileReadError(failure);
        return false;
    }
    return DecodeKerningListBytes(bytes, list);
}

KerningImportContext MakeImportContext(const CKivrelDoc& document, bool vertical, bool filter, uint16_t keyGlyph)
{
    KerningImportContext context;
    context.vertical = vertical;
    context.filter = filter;
    context.keyGlyph = keyGlyph;
    context.glyphCount = document.m_maxp.numGlyphs;
    context.lookup = [&document, vertical](const QString& text) -> uint16_t {
        const QString blankless = RemoveSpaces(text);
        if (blankless.isEmpty())
            return 0xFFFF;
        const uint32_t code = blankless[0].unicode();
        uint16_t glyph = 0xFFFF;
        if (vertical)
            glyph = document.GetGlyphIndex(code, 0, CodeKind::Unicode, 1);
        if (glyph == 0xFFFF)
            glyph = document.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
        return glyph;
    };
    context.glyphOfCid = [&document](uint32_t cid) { return document.GlyphOfCid(cid); };
    context.glyphCharacter = [&document](uint16_t glyph) {
        uint32_t code = 0, selector = 0;
        document.GetGlyphUnicodeAndSelector(glyph, code, selector);
        return code;
    };
    context.pastBudgetRefusal = [&document](const QString& refused) {
        return document.GposTakesNoChange() ? document.GposRefusal(refused) : QString();
    };
    return context;
}

namespace {

// A text field as the lookup takes it: blanks removed and composed, so that
// a character some editors write decomposed (か and U+3099 for が) names
// the glyph of the character it is.
QString ComposedTextField(const QString& field)
{
    return RemoveSpaces(field).normalized(QString::NormalizationForm_C);
}

// The glyph of a CID read from a CID field; a CID past 16 bits stays as
// read, for the range check to name.
long long GlyphOfCidField(long long cid, const KerningImportContext& context)
{
    if (cid <= 0 || cid > 0xFFFF || !context.glyphOfCid)
        return cid;
    return context.glyphOfCid(uint32_t(cid));
}

// How a row's side found its glyph.
enum class RowSideReading { AsWritten, ByCharacter, Disagrees };

struct RowSideGlyph {
    long long glyph = 0;
    RowSideReading reading = RowSideReading::AsWritten;
};

uint32_t FirstCodePoint(const QString& text)
{
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? 0 : text[0].unicode();
}

// Whether a glyph is the character a text field names: the lookup finds it,
// or it stands for that character (a vertical form that takes its horizontal
// form's, a variation sequence's glyph). The field counts as written and
// composed: the export writes a glyph's own character, which composing may
// turn into another (U+212B into U+00C5, a compatibility ideograph into its
// unified one).
bool GlyphIsTheCharacter(long long glyph, const QString& written, const QString& composed,
                         const KerningImportContext& context)
{
    if (glyph <= 0 || glyph >= 0xFFFF)
        return false;
    if (context.lookup(composed) == glyph || (written != composed && context.lookup(written) == glyph))
        return true;
    if (!context.glyphCharacter)
        return false;
    const uint32_t character = context.glyphCharacter(uint16_t(glyph));
    return character == FirstCodePoint(written) || character == FirstCodePoint(composed);
}

// The glyph of a row's side: its CID's, or its text's when the CID is 0.
// A side whose text names another character than its CID's glyph is read
// by the character where the font has it (lists written before the CID
// columns held CIDs hold glyph numbers there, and every row names its
// characters); where the font lacks it the two fields disagree.
RowSideGlyph RowGlyph(const QStringList& row, int idField, const KerningImportContext& context)
{
    const long long id = ReadDecimalValue(row[idField]);
    const QString written = RemoveSpaces(row[idField + 1]);
    const QString text = written.normalized(QString::NormalizationForm_C);
    if (id == 0)
        return {text.isEmpty() ? 0 : context.lookup(text)};
    const long long byCid = GlyphOfCidField(id, context);
    if (text.isEmpty() || GlyphIsTheCharacter(byCid, written, text, context))
        return {byCid};
    uint16_t byText = context.lookup(text);
    if (byText == 0xFFFF && written != text)
        byText = context.lookup(written);
    if (byText == 0xFFFF)
        return {byCid, RowSideReading::Disagrees};
    return {byText, RowSideReading::ByCharacter};
}

bool UsableGlyph(long long glyph, const KerningImportContext& context)
{
    return glyph != 0 && glyph != 0xFFFF && glyph >= 0 && glyph < context.glyphCount;
}

CsvRecordOrigin OriginOfRow(const KerningListRows& list, size_t r)
{
    return r < list.origins.size() ? list.origins[r] : CsvRecordOrigin{int(r + 1), false};
}

// Where the pairs start (0 or 1), or -1 after the orientation message.
int StartRow(const QStringList& header, bool vertical)
{
    const std::optional<bool> headerVertical = KerningListHeaderVertical(header);
    if (!headerVertical)
        return 0;
    if (*headerVertical == vertical)
        return 1;
    KvMessageBox(vertical ? QStringLiteral("縦書きに、横書き用データをインポートしようとしています。")
                          : QStringLiteral("横書きに、縦書き用データをインポートしようとしています。"));
    return -1;
}

// The first glyph of a row for the filter check, read as the import reads it.
long long FilterGlyph(const QStringList& row, const KerningImportContext& context)
{
    if (row.size() >= 2)
        return RowGlyph(row, 0, context).glyph;
    const long long id = row.isEmpty() || row[0].isEmpty() ? 0 : ReadDecimalValue(row[0]);
    return GlyphOfCidField(id, context);
}

// Refuses, naming the row, a file that would kern other glyphs than the
// filter's, or whose ids or values the font cannot hold as written. Rows
// with undecodable bytes are never imported, so they refuse nothing.
bool CheckRows(const KerningListRows& list, size_t start, const KerningImportContext& context)
{
    for (size_t r = start; r < list.rows.size(); ++r) {
        const QStringList& row = list.rows[r];
        const int number = int(r + 1);
        if (OriginOfRow(list, r).badBytes)
            continue;
        if (context.filter) {
            const long long glyph = FilterGlyph(row, context);
            if (glyph != 0 && glyph != 0xFFFF && glyph != context.keyGlyph) {
                KvMessageBox(QString::asprintf(context.vertical
                                                   ? "%d行目に上側文字として編集対象のグリフでないものが含まれています。"
                                                   : "%d行目に左側文字として編集対象のグリフでないものが含まれています。",
                                               number));
                return false;
            }
        }
        if (row.size() < 5)
            continue;
        const long long first = ReadDecimalValue(row[0]);
        const long long second = ReadDecimalValue(row[2]);
        if (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF) {
            KvMessageBox(QString::asprintf("%d行目のグリフ番号は0～65535の間で設定してください。", number));
            return false;
        }
        if (!IsKerningValueInRange(ReadDecimalValue(row[4]))) {
            KvMessageBox(QString::asprintf("%d行目のカーニング値は-30,000～30,000の間で設定してください。", number));
            return false;
        }
    }
    return true;
}

// A field as the message quotes it: a long one is cut.
QString QuotedInReport(const QString& field)
{
    constexpr qsizetype kShown = 16;
    return field.size() <= kShown ? field : field.left(kShown) + QStringLiteral("…");
}

// The side an id field (0 or 2) stands for, as the header names it.
QString KerningFieldSide(int idField, const KerningImportContext& context)
{
    const bool second = idField != 0;
    return context.vertical ? (second ? QStringLiteral("下側") : QStringLiteral("上側"))
                            : (second ? QStringLiteral("右側") : QStringLiteral("左側"));
}

// Why the glyph of a row's id field (0 or 2), as written, cannot be used.
QString KerningGlyphFault(const QStringList& row, int idField, const KerningImportContext& context)
{
    const QString side = KerningFieldSide(idField, context);
    const long long id = ReadDecimalValue(row[idField]);
    if (id != 0)
        return QStringLiteral("%1CID %2 のグリフはフォントにありません").arg(side).arg(id);
    const QString text = row[idField + 1];
    if (RemoveSpaces(text).isEmpty())
        return QStringLiteral("%1CIDも%1文字もありません").arg(side);
    // The lookup takes one UTF-16 unit, so a character beyond U+FFFF is never
    // found by its text, whether the font holds it or not.
    const QString composed = ComposedTextField(text);
    if (composed.size() >= 2 && composed[0].isHighSurrogate() && composed[1].isLowSurrogate())
        return QStringLiteral("%1文字「%2」はU+FFFFを超える文字のため、文字では指定できません（%1CIDにCIDを書いてください）")
            .arg(side, QuotedInReport(text));
    return QStringLiteral("%1文字「%2」はフォントにありません").arg(side, QuotedInReport(text));
}

// Why the glyph of a row's id field (0 or 2) cannot be used.
QString KerningSideFault(const QStringList& row, int idField, const RowSideGlyph& side,
                         const KerningImportContext& context)
{
    const QString name = KerningFieldSide(idField, context);
    const long long id = ReadDecimalValue(row[idField]);
    const QString text = row[idField + 1];
    if (side.reading == RowSideReading::Disagrees) {
        const QString character = QuotedInReport(ComposedTextField(text));
        if (!UsableGlyph(side.glyph, context))
            return QStringLiteral("%1CID %2 のグリフも%1文字「%3」もフォントにありません").arg(name).arg(id).arg(character);
        return QStringLiteral("%1CID %2 のグリフは%1文字「%3」ではなく、「%3」はフォントにありません")
            .arg(name)
            .arg(id)
            .arg(character);
    }
    return KerningGlyphFault(row, idField, context);
}

// A row read by its character rather than its CID is named with the CID's
// glyph it was not read as, and counted.
void ReportReadByCharacter(const QStringList& row, int line, const RowSideGlyph (&sides)[2],
                           const KerningImportContext& context, UserTextRowReport& report, size_t& rowsByCharacter)
{
    bool byCharacter = false;
    for (const int idField : {0, 2}) {
        if (sides[idField / 2].reading != RowSideReading::ByCharacter)
            continue;
        byCharacter = true;
        const QString name = KerningFieldSide(idField, context);
        const long long id = ReadDecimalValue(row[idField]);
        const QString character = QuotedInReport(ComposedTextField(row[idField + 1]));
        const long long cidGlyph = GlyphOfCidField(id, context);
        report.Add(line, UsableGlyph(cidGlyph, context)
                             ? QStringLiteral("%1CID %2 のグリフは%1文字「%3」ではないため、「%3」として読みました")
                                   .arg(name).arg(id).arg(character)
                             : QStringLiteral("%1CID %2 のグリフはフォントにないため、%1文字「%3」として読みました")
                                   .arg(name).arg(id).arg(character));
    }
    if (byCharacter)
        ++rowsByCharacter;
}

// A text field that names its glyph (the id is 0, or the row is read by its
// character) with more than one character, even composed, is read by its
// first character as the list format always read it; the row is named so
// that the rest is not lost unseen.
void ReportLongTextFields(const QStringList& row, int line, const RowSideGlyph (&sides)[2],
                          const KerningImportContext& context, UserTextRowReport& report)
{
    for (const int idField : {0, 2}) {
        if (ReadDecimalValue(row[idField]) != 0 && sides[idField / 2].reading != RowSideReading::ByCharacter)
            continue;
        const QString text = ComposedTextField(row[idField + 1]);
        if (text.size() < 2 || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()))
            continue;
        report.Add(line, QStringLiteral("%1文字「%2」は1文字ではないため「%3」として読みました")
                             .arg(KerningFieldSide(idField, context), QuotedInReport(text), text.left(1)));
    }
}

// Whether a value field is written as a decimal number: a sign and digits,
// blanks around them.
bool IsWrittenAsNumber(const QString& field)
{
    const QString text = field.trimmed();
    qsizetype pos = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (pos == text.size())
        return false;
    for (; pos < text.size(); ++pos)
        if (text[pos] < u'0' || text[pos] > u'9')
            return false;
    return true;
}

// The pair a row gives, or nothing with the cause in the report. A value
// that is no number is read as the list format always read it (its leading
// digits, else 0), and named: a typo must not remove a pair unseen.
std::optional<KernFlatData> KerningRowPair(const QStringList& row, const CsvRecordOrigin& origin,
                                           const KerningImportContext& context, bool append,
                                           UserTextRowReport& report, size_t& rowsByCharacter)
{
    if (origin.badBytes) {
        report.Add(origin.line, QStringLiteral("読み取れないバイトがあります"));
        return std::nullopt;
    }
    if (row.size() < 5) {
        report.Add(origin.line, QStringLiteral("項目が5つありません"));
        return std::nullopt;
    }
    const RowSideGlyph sides[2] = {RowGlyph(row, 0, context), RowGlyph(row, 2, context)};
    // Both sides are named when neither can be used: mending one alone
    // would only bring the row back with the other.
    bool usable = true;
    for (const int side : {0, 1}) {
        if (sides[side].reading == RowSideReading::Disagrees || !UsableGlyph(sides[side].glyph, context)) {
            report.Add(origin.line, KerningSideFault(row, side * 2, sides[side], context));
            usable = false;
        }
    }
    if (!usable)
        return std::nullopt;
    const long long first = sides[0].glyph;
    const long long second = sides[1].glyph;
    ReportReadByCharacter(row, origin.line, sides, context, report, rowsByCharacter);
    ReportLongTextFields(row, origin.line, sides, context, report);
    const long long value = ReadDecimalValue(row[4]);
    if (!IsWrittenAsNumber(row[4]))
        report.Add(origin.line, QStringLiteral("値「%1」は数値ではないため %2 として読みました%3")
                                    .arg(QuotedInReport(row[4]))
                                    .arg(value)
                                    .arg(value == 0 && append ? QStringLiteral("（ペアを削除しました）") : QString()));
    return KernFlatData{uint16_t(first), uint16_t(second), int16_t(value)};
}

// What each row read does to the page's pairs: nothing (the page holds the
// pair at that value, or, added, a 0 for a pair it has not got) or a change
// (a new pair, a value, a pair taken out).
enum class KerningRowEffect { Unchanged, Changes };

struct KerningRowsByEffect {
    std::vector<KerningRowEffect> effects;
    size_t unchanged = 0;
    size_t changes = 0;
};

KerningRowsByEffect SplitRowsByEffect(const std::vector<KernFlatData>& read, const KernPairList& current, bool append)
{
    KerningRowsByEffect split;
    split.effects.reserve(read.size());
    for (const KernFlatData& row : read) {
        const int found = FindKernPair(current, row.first, row.second);
        const bool same = found >= 0 ? current[size_t(found)].value == row.value : append && row.value == 0;
        const KerningRowEffect effect = same ? KerningRowEffect::Unchanged : KerningRowEffect::Changes;
        split.effects.push_back(effect);
        (effect == KerningRowEffect::Unchanged ? split.unchanged : split.changes) += 1;
    }
    return split;
}

// The rows that change nothing and the first `count` other changes, in
// file order; a row left out keeps the page's pair as it stands.
std::vector<KernFlatData> RowsKept(const std::vector<KernFlatData>& read, const KerningRowsByEffect& split,
                                   const KernPairList& current, size_t count)
{
    std::vector<KernFlatData> rows;
    rows.reserve(read.size());
    size_t taken = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        const KerningRowEffect effect = split.effects[i];
        if (effect == KerningRowEffect::Unchanged ||
            (effect == KerningRowEffect::Changes && taken++ < count)) {
            rows.push_back(read[i]);
        } else if (const int found = FindKernPair(current, read[i].first, read[i].second); found >= 0) {
            rows.push_back(current[size_t(found)]);
        }
    }
    return rows;
}

// A list past what the font can store would make every later save refuse
// the whole font: the user chooses between the rows that fit and nothing,
// before anything changes. Rows that change nothing always come in; of the
// changes, the leading ones that fit come in (the pairs a save's GPOS can
// address grow with the list, so the count is found by halving). The list
// the import makes, or nothing when nothing is to be imported.
std::optional<KernPairList> ListThatFits(const KernPairList& base, const KernPairList& current,
                                         const std::vector<KernFlatData>& read, bool append,
                                         const KerningImportContext& context)
{
    if (KernPairList whole = WithKernPairsAdded(base, read, append); !context.fits || context.fits(whole))
        return whole;
    const KerningRowsByEffect split = SplitRowsByEffect(read, current, append);
    const auto fit = [&](size_t count) {
        return context.fits(WithKernPairsAdded(base, RowsKept(read, split, current, count), append));
    };
    if (context.pastBudgetRefusal) {
        const QString refusal = context.pastBudgetRefusal(QStringLiteral("何もインポートしませんでした。"));
        if (!refusal.isEmpty()) {
            KvMessageBox(refusal, MB_OK | MB_ICONWARNING);
            return std::nullopt;
        }
    }
    const QString overflow =
        QStringLiteral("このファイルのカーニングペアをすべてインポートすると、GPOSデータがフォントの格納容量を"
                       "オーバーし、保存できなくなります。");
    if (!fit(0)) {
        KvMessageBox(overflow + QStringLiteral("\n格納できる組み合わせがないため、何もインポートしませんでした。"),
                     MB_OK | MB_ICONWARNING);
        return std::nullopt;
    }
    size_t fits = 0;
    size_t overflows = split.changes + 1;
    while (overflows - fits > 1) {
        const size_t middle = fits + (overflows - fits) / 2;
        (fit(middle) ? fits : overflows) = middle;
    }
    const QString rows = split.unchanged == 0
                       ? QStringLiteral("格納できる先頭の %1 ペア（%2 ペア中）だけ").arg(fits).arg(read.size())
                       : QStringLiteral("値の変わらない %1 行と、格納できる先頭の %2 行（変更する %3 行中）だけ")
                             .arg(split.unchanged)
                             .arg(fits)
                             .arg(split.changes);
    if (KvMessageBox(overflow + QStringLiteral("\n\n%1インポートしますか？\n"
                                               "インポートしない行のペアは、今の値のまま残ります。"
                                               "「いいえ」を選ぶと何もインポートしません。")
                                    .arg(rows),
                     MB_YESNO | MB_ICONWARNING) != IDYES)
        return std::nullopt;
    return WithKernPairsAdded(base, RowsKept(read, split, current, fits), append);
}

// The heading of what the import says of its rows: first how many rows
// were read by their characters, when any were.
QString ImportReportHeading(size_t rowsByCharacter)
{
    if (rowsByCharacter == 0)
        return QStringLiteral("次の行はインポートしなかったか、値を読み替えました。");
    return QStringLiteral("%1 行は、CIDのグリフが行の文字と違うため、文字のグリフとして読みました。\n"
                          "次の行はインポートしなかったか、読み替えました。")
        .arg(rowsByCharacter);
}

} // namespace

bool ImportKerningRows(const KerningListRows& list, const KerningImportContext& context, bool append,
                       KernPairList& pairs)
{
    const std::vector<QStringList>& rows = list.rows;
    if (rows.empty()) {
        KvMessageBox(UserTextNoRowsText());
        return false;
    }
    const int start = StartRow(rows[0], context.vertical);
    if (start < 0 || !CheckRows(list, size_t(start), context))
        return false;
    if (rows.size() <= size_t(start)) {
        KvMessageBox(QStringLiteral("データが空です。"));
        return false;
    }
    UserTextRowReport report;
    std::vector<KernFlatData> read;
    size_t rowsByCharacter = 0;
    for (size_t r = size_t(start); r < rows.size(); ++r) {
        if (const std::optional<KernFlatData> pair =
                KerningRowPair(rows[r], OriginOfRow(list, r), context, append, report, rowsByCharacter))
            read.push_back(*pair);
    }
    if (read.empty()) {
        KvMessageBox(report.Text(QStringLiteral("インポートできる行がないため、何も変更しませんでした。")));
        return false;
    }
    if (!append && !pairs.empty() &&
        KvMessageBox(QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？"),
                     MB_YESNO) != IDYES)
        return false;
    // Into an emptied list a pair at 0 is a real entry: it keeps class
    // kerning off that pair, and the export writes it, so dropping it would
    // lose it on every round trip. Added to a list, 0 takes the pair out.
    const KernPairList none;
    const KernPairList& base = append ? pairs : none;
    std::optional<KernPairList> imported = ListThatFits(base, pairs, read, append, context);
    if (!imported)
        return false;
    pairs = std::move(*imported);
    if (!report.IsEmpty())
        KvMessageBox(report.Text(ImportReportHeading(rowsByCharacter)));
    return true;
}
