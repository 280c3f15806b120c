// The name records and the PostScript name prepared for a save.

#include "formats/NameRecordChoice.h"
#include "formats/NameRecordsBuild.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QStringList>

namespace {

const char* const kDuplicateNamesDropped =
    "同じ種類の名前レコードが複数あるため、フォント情報に表示される名前のレコードだけを保存します。"
    "次のレコードは保存しません。\n%1";
constexpr size_t kListedDuplicateNames = 10;
constexpr qsizetype kShownDuplicateNameLength = 40;

// "名前ID 1（3, 1, 0x0409）：text", the text cut short when long.
QString DuplicateNameLine(const sfnt_NameRecord& record)
{
    QString text = IsDecodableNameRecord(record) ? NameRecordText(record) : QStringLiteral("（読み込めないデータ）");
    if (text.size() > kShownDuplicateNameLength)
        text = text.left(kShownDuplicateNameLength) + QStringLiteral("…");
    return QStringLiteral("名前ID %1（%2, %3, 0x%4）：%5")
        .arg(record.nameID)
        .arg(record.platformID)
        .arg(record.encodingID)
        .arg(QString::number(record.languageID, 16).toUpper().rightJustified(4, u'0'))
        .arg(text);
}

// Other programs may have shown any one of a key's records; the user learns
// which names the saved file no longer holds.
void TellDuplicateNamesDropped(const std::vector<sfnt_NameRecord>& dropped)
{
    if (dropped.empty())
        return;
    QStringList lines;
    for (size_t i = 0; i < dropped.size() && i < kListedDuplicateNames; ++i)
        lines << DuplicateNameLine(dropped[i]);
    if (dropped.size() > kListedDuplicateNames)
        lines << QStringLiteral("ほか%1件").arg(dropped.size() - kListedDuplicateNames);
    KvMessageBox(QString::fromUtf8(kDuplicateNamesDropped).arg(lines.join(u'\n')), MB_ICONWARNING);
}

} // namespace

bool CKivrelDoc::PrepareNamesForSave()
{
    // Longer names would not fit the records the name table and the CFF
    // strings hold; refusing keeps the font as the user sees it.
    const QString overlong = FindOverlongNameString(m_Names);
    if (!overlong.isEmpty()) {
        KvMessageBox(FormatKvText(QStringLiteral("フォント名が長すぎます。名前は%1文字以内にしてください。\n%2"),
                                  {QString::number(kMaxNameStringLength), overlong.left(40) + QStringLiteral("…")}),
                     MB_ICONERROR);
        return false;
    }
    // A PostScript name the user left alone is the file's own, and so is the
    // English full name that would otherwise follow it.
    if (!m_FieldsAsRead || m_Names.postScriptName != m_FieldsAsRead->names.postScriptName) {
        m_Names.postScriptName = CleanPostScriptName(m_Names.postScriptName);
        m_Names.fullName.english = m_Names.postScriptName;
    }
    RebuildNameRecords(m_FontKind);
    return true;
}

void CKivrelDoc::RebuildNameRecords(int fontKind)
{
    std::vector<sfnt_NameRecord> dropped;
    m_name = BuildNameRecordsKeeping(m_Names, fontKind, m_name, m_FieldsAsRead ? &m_FieldsAsRead->names : nullptr,
                                     &dropped);
    const int index = TableIndex(SfntTag::name);
    if (index >= 0)
        m_sfnt.entries[size_t(index)].length = uint32_t(NameTableLength(m_name));
    TellDuplicateNamesDropped(dropped);
}
