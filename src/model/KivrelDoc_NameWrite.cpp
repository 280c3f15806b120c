// The name records and the PostScript name prepared for a save.

#include "formats/NameRecordsBuild.h"
#include "formats/NameLengthLimit.h"
#include "formats/NameRecordChoice.h"
#include "formats/NamesFromCff.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

const char* const kDuplicateNamesDropped =
    "同じ種類の名前レコードが複数あるため、フォント情報に表示される名前のレコードだけを保存します。"
    "次のレコードは保存しません。\n%1";
const char* const kStaleNamesDropped =
    "次の名前レコードは、変更前の名前を表すため保存しません。\n%1";
const char* const kUnreadableNamesDropped =
    "次の名前レコードは、その文字コードでは読み込めないため保存しません。"
    "フォント情報に表示される名前があれば、その名前を保存します。\n%1";
const char* const kUnreadableNamesKept =
    "次の名前レコードは、その文字コードでは読み込めないため、フォント情報には表示せず、"
    "読み込んだとおりに保存します。\n%1";
const char* const kBlankNamesKept =
    "次の名前レコードは、空白（スペース、タブ、改行）だけで名前を表さないため、フォント情報には表示せず、"
    "読み込んだとおりに保存します。\n%1";
const char* const kDamagedLangTags =
    "次の言語タグは、名前テーブルの範囲外にあるため読み込めません。"
    "その言語の名前レコードはそのまま保存し、読み込めないタグは空のタグとして保存します"
    "（テーブルに収まらないタグは、名前レコードが使うものだけを保存します）。\n%1";
const char* const kRecordsPastTable =
    "次の名前レコードは、文字列が名前テーブルの範囲外にあるため読み込めません。保存しません。"
    "フォント情報に表示される名前があれば、その名前を保存します。\n%1";
const char* const kNamesFromCff =
    "名前テーブルに読み込める名前がないため、CFFテーブルの名前（PostScript名、ファミリー名、フルネーム、著作権）と"
    "フォントのバージョン、スタイルから、次の英語の名前レコードを作って保存します。\n%1";
const char* const kNameTableTooLarge =
    "名前の文字列が名前テーブルに書ける大きさ（64KB）を超えるため、フォントを保存できません。"
    "変更した名前があれば短くしてください。";
constexpr qsizetype kShownNameLength = 40;

// "名前ID 1（3, 1, 0x0409）：" for the record's key.
QString NameRecordKeyText(const sfnt_NameRecord& record)
{
    return QStringLiteral("名前ID %1（%2, %3, 0x%4）：")
        .arg(record.nameID)
        .arg(record.platformID)
        .arg(record.encodingID)
        .arg(QString::number(record.languageID, 16).toUpper().rightJustified(4, u'0'));
}

// "名前ID 1（3, 1, 0x0409）：text", the text cut short when long.
QString NameRecordLine(const sfnt_NameRecord& record)
{
    QString text = IsBlankNameRecord(record) ? QStringLiteral("（空白）")
                                              : ReadNameRecordText(record).value_or(QStringLiteral("（読み込めないデータ）"));
    if (text.size() > kShownNameLength)
        text = text.left(kShownNameLength) + QStringLiteral("…");
    return NameRecordKeyText(record) + text;
}

// "名前ID 4（3, 1, 0x0411）：位置 65000、長さ 40" for each record whose
// string runs past the table.
QStringList PastTableRecordLines(const NameTable& table)
{
    QStringList lines;
    for (const sfnt_NameRecord& record : table.recordsPastTable)
        lines << NameRecordKeyText(record) + QStringLiteral("位置 %1、長さ %2").arg(record.offset).arg(record.length);
    return lines;
}

// The records made from the CFF names (NamesFromCff.h) for a source that
// had lost every name, as the saved table holds them; none for another.
std::vector<sfnt_NameRecord> NamesFromCffKept(const NameTable& source, const NameTable& saved, const CKivrelDoc& doc)
{
    if (source.recordsPastTable.empty())
        return {};
    auto holds = [](const NameTable& table, const sfnt_NameRecord& record) {
        return std::any_of(table.records.begin(), table.records.end(), [&record](const sfnt_NameRecord& r) {
            return r.platformID == record.platformID && r.encodingID == record.encodingID
                && r.languageID == record.languageID && r.nameID == record.nameID && r.string == record.string;
        });
    };
    NameTable asInFile = source;
    std::vector<sfnt_NameRecord> made;
    for (const sfnt_NameRecord& record : NameRecordsFromCff(doc.m_CFF, doc.m_OS2.fsSelection, doc.m_head.fontRevision)) {
        if (!holds(source, record))
            continue;
        std::erase_if(asInFile.records, [&record](const sfnt_NameRecord& r) { return r == record; });
        if (holds(saved, record))
            made.push_back(record);
    }
    return NameTableLostEveryName(asInFile) ? made : std::vector<sfnt_NameRecord>();
}

QStringList NameRecordLines(const std::vector<sfnt_NameRecord>& records)
{
    QStringList lines;
    for (const sfnt_NameRecord& record : records)
        lines << NameRecordLine(record);
    return lines;
}

// The paragraph `text` with every line; none for no lines. A long list
// reaches the box's details whole.
QString NameRecordParagraph(const char* text, const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    return QString::fromUtf8(text).arg(lines.join(u'\n'));
}

QString LangTagLanguage(size_t index)
{
    return QStringLiteral("0x%1").arg(QString::number(NameTable::kFirstLangTagLanguage + index, 16).toUpper());
}

// "言語タグ 2（言語ID 0x8002）：位置 40、長さ 12", one for each tag that could
// not be read; one line for the tags counted past the table's end.
QStringList DamagedLangTagLines(const NameTable& table)
{
    if (!table.HasDamagedLangTags())
        return {};
    QStringList lines;
    for (size_t i = 0; i < table.langTags.size(); ++i) {
        const sfnt_LangTagRecord& tag = table.langTags[i];
        if (tag.damaged)
            lines << QStringLiteral("言語タグ %1（言語ID %2）：位置 %3、長さ %4")
                         .arg(i)
                         .arg(LangTagLanguage(i))
                         .arg(tag.offset)
                         .arg(tag.length);
    }
    if (table.langTagsPastTable > 0) {
        const size_t first = table.langTags.size(), last = first + table.langTagsPastTable - 1;
        // No language ID names a tag past 0x7FFF.
        const size_t lastNamed = std::min(last, size_t(0xFFFF - NameTable::kFirstLangTagLanguage));
        lines << QStringLiteral("言語タグ %1～%2（言語ID %3～%4）：タグの数 %5 がテーブルに収まりません")
                     .arg(first)
                     .arg(last)
                     .arg(LangTagLanguage(first), LangTagLanguage(lastNamed))
                     .arg(last + 1);
    }
    return lines;
}

} // namespace

bool CKivrelDoc::PrepareNamesForSave()
{
    // A longer name than the editor lets a user type is refused, and the
    // font stays as the user sees it; one the file held is written as read.
    const std::optional<OverlongName> overlong =
        FindOverlongNameString(m_Names, m_FieldsAsRead ? &m_FieldsAsRead->names : nullptr);
    if (overlong) {
        KvMessageBox(FormatKvText(QStringLiteral("%1が長すぎます。%2文字以内にしてください。\n%3"),
                                  {overlong->label, QString::number(kMaxNameStringLength),
                                   overlong->text.left(40) + QStringLiteral("…")}),
                     MB_ICONERROR);
        return false;
    }
    // A PostScript name the user left alone is the file's own, and so is the
    // English full name that would otherwise follow it.
    if (!m_FieldsAsRead || m_Names.postScriptName != m_FieldsAsRead->names.postScriptName) {
        m_Names.postScriptName = CleanPostScriptName(m_Names.postScriptName);
        m_Names.fullName.english = m_Names.postScriptName;
    }
    try {
        RebuildNameRecords(m_FontKind);
    } catch (const std::length_error&) {
        KvMessageBox(QString::fromUtf8(kNameTableTooLarge), MB_ICONERROR);
        return false;
    }
    return true;
}

void CKivrelDoc::RebuildNameRecords(int fontKind)
{
    NameRecordsLeftOut leftOut;
    const NameTable source = m_name;
    m_name = BuildNameRecordsKeeping(m_Names, fontKind, source, m_FieldsAsRead ? &m_FieldsAsRead->names : nullptr,
                                     &leftOut);
    const int index = TableIndex(SfntTag::name);
    if (index >= 0)
        m_sfnt.entries[size_t(index)].length = uint32_t(NameTableLength(m_name));
    TellNameRecordsNotAsShown(leftOut, FindUnreadableNameRecords(source, m_name), source);
}

// Other programs may have shown any one of a key's records, read a record
// this one cannot, or list the font under a name in a language this one does
// not write: the user learns which records the saved file no longer holds,
// and which it holds without their names being shown.
void CKivrelDoc::TellNameRecordsNotAsShown(const NameRecordsLeftOut& leftOut, const UnreadableNameRecords& unreadable,
                                           const NameTable& source)
{
    // Records kept without being shown are named once for the document.
    auto notYetTold = [this](const std::vector<sfnt_NameRecord>& records) {
        QStringList lines;
        for (const QString& line : NameRecordLines(records)) {
            if (!m_ToldUnreadableNames.contains(line))
                lines << line;
        }
        m_ToldUnreadableNames += lines;
        return lines;
    };
    const QStringList keptLines = notYetTold(unreadable.kept);
    const QStringList blankLines = notYetTold(unreadable.blankKept);
    QStringList paragraphs;
    for (const QString& paragraph :
         {NameRecordParagraph(kDuplicateNamesDropped, NameRecordLines(leftOut.duplicates)),
          NameRecordParagraph(kStaleNamesDropped, NameRecordLines(leftOut.stale)),
          NameRecordParagraph(kUnreadableNamesDropped, NameRecordLines(unreadable.dropped)),
          NameRecordParagraph(kUnreadableNamesKept, keptLines),
          NameRecordParagraph(kRecordsPastTable, PastTableRecordLines(source)),
          NameRecordParagraph(kNamesFromCff, NameRecordLines(NamesFromCffKept(source, m_name, *this))),
          NameRecordParagraph(kBlankNamesKept, blankLines),
          NameRecordParagraph(kDamagedLangTags, DamagedLangTagLines(source))}) {
        if (!paragraph.isEmpty())
            paragraphs << paragraph;
    }
    if (!paragraphs.isEmpty())
        KvMessageBox(paragraphs.join(QStringLiteral("\n\n")), MB_ICONWARNING);
}
