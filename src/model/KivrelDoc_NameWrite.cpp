// The name records and the PostScript name prepared for a save.

#include "formats/NameRecordsBuild.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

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
    m_name = m_FieldsAsRead ? BuildNameRecordsKeeping(m_Names, fontKind, m_name, &m_FieldsAsRead->names)
                            : BuildNameRecordsKeeping(m_Names, fontKind, m_name, nullptr);
    const int index = TableIndex(SfntTag::name);
    if (index >= 0)
        m_sfnt.entries[size_t(index)].length = uint32_t(NameTableLength(m_name));
}
