/*
 * Tells whether a name table has lost its readable names, and builds Windows records from a font's
 * CFF strings, style bits and revision. Each CFF string is first filtered to printable Latin-1,
 * then gaps are filled from related strings, and the shared record builder turns the result into
 * records. The two public functions do not call each other: the caller tests first and then asks
 * for the records.
 */
#include "formats/NamesFromCff.h"

#include "formats/FontNames.h"
#include "formats/NameRecordChoice.h"
#include "formats/NameRecordsBuild.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// A CFF string read as Latin-1 (a notice's © is commonly 0xA9), or none
// when it holds a control character.
QString CffNameString(const QByteArray& bytes)
{
    // The cast matters where char is signed, as 0xA9 would otherwise be negative and fail the
    // test. One control character rejects the whole string.
    const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const uint8_t u = uint8_t(c);
        return u >= 0x20 && !(u >= 0x7F && u <= 0x9F);
    });
    return printable ? QString::fromLatin1(bytes) : QString();
}

QString StyleOfSelection(uint16_t fsSelection)
{
    // Other bits are ignored: 0x0021 gives Bold Italic, 0x0040 gives Regular.
    constexpr uint16_t kItalic = 0x0001, kBold = 0x0020;
    const bool bold = fsSelection & kBold, italic = fsSelection & kItalic;
    if (bold && italic)
        return QStringLiteral("Bold Italic");
    if (bold)
        return QStringLiteral("Bold");
    return italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

QString VersionOfRevision(uint32_t fontRevision)
{
    const int major = int(fontRevision >> 16);
    // The low 16 bits are a fraction of 65536: 0x00018000 gives "Version 1.500", and 0x00010041
    // rounds 0.99 up to 1, padded to "1.001".
    const int thousandths = int(std::lround((fontRevision & 0xFFFF) * 1000.0 / 65536.0));
    return QStringLiteral("Version %1.%2").arg(major).arg(thousandths, 3, 10, QChar(u'0'));
}

} // namespace

bool NameTableLostEveryName(const NameTable& table)
{
    // A table that merely has no names, with no record past its end, does not count as damaged.
    if (table.recordsPastTable.empty())
        return false;
    return std::none_of(table.records.begin(), table.records.end(), [](const sfnt_NameRecord& r) {
        const std::optional<QString> text = ReadNameRecordText(r);
        return text && !IsBlankNameText(*text);
    });
}

std::vector<sfnt_NameRecord> NameRecordsFromCff(const CffTable& cff, uint16_t fsSelection, uint32_t fontRevision)
{
    const CFF_TopDICT& top = cff.topDict;
    FontNameStrings names;
    names.postScriptName = CffNameString(cff.fontName);
    const QString family = CffNameString(CffCustomString(cff, top.FamilyName));
    const QString fullName = CffNameString(CffCustomString(cff, top.FullName));
    const QString notice = CffNameString(CffCustomString(cff, top.Notice));
    // An absent and a rejected string both come back empty, so one isEmpty test covers both cases.
    names.family.english = family.isEmpty() ? names.postScriptName : family;
    names.fullName.english = fullName.isEmpty() ? names.postScriptName : fullName;
    names.copyright.english = notice.isEmpty() ? CffNameString(CffCustomString(cff, top.Copyright)) : notice;
    names.subfamily = StyleOfSelection(fsSelection);
    names.version = VersionOfRevision(fontRevision);
    std::vector<sfnt_NameRecord> records = BuildNameRecords(names, FontKind::Latin).records;
    // The builder's records for other platforms, if there are any, are dropped here.
    std::erase_if(records, [](const sfnt_NameRecord& r) { return r.platformID != 3; });
    return records;
}
