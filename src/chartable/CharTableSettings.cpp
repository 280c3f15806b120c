/*
 * Moves the character table's options and window position between the settings store and plain
 * structs. Loading starts from the struct's defaults and replaces a value when a stored one is
 * found, so a missing entry does no harm. Saving covers the display options, flags and colours;
 * code kind, scroll position, list mode, sample font and the hide-on-deactivate flag are read here
 * but not written by SaveCharTableDialogSettings. The window position is kept apart, as one line
 * of text in its own section.
 */
#include "chartable/CharTableSettings.h"

#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include <QStringList>

const QString kCharTableSection = QStringLiteral("CharTableWnd");

namespace {

const QString kPlacementSection = QStringLiteral("ChrTblWindow");

// Reads into a local first, so the caller's default stands when nothing is stored.
void ReadInt(const char* name, int& value)
{
    int32_t stored = 0;
    if (ReadSettingDword(kCharTableSection, QString::fromLatin1(name), stored))
        value = stored;
}

void ReadFlag(const char* name, bool& value)
{
    // The current value goes in as the fallback, so a missing entry leaves it as it was.
    value = ReadCharTableFlag(QString::fromLatin1(name), value);
}

void ReadColour(const char* name, COLORREF& value)
{
    uint32_t stored = 0;
    if (ReadSettingDword(kCharTableSection, QString::fromLatin1(name), stored))
        value = stored;
}

// A negative value is stored as its 32-bit pattern, so -1 goes out as 0xFFFFFFFF.
void WriteInt(const char* name, int value)
{
    WriteSettingDword(kCharTableSection, QString::fromLatin1(name), uint32_t(value));
}

} // namespace

// Any stored value other than 0 counts as true. The fallback applies when the read fails, not when
// the stored value is 0.
bool ReadCharTableFlag(const QString& name, bool fallback)
{
    uint32_t stored = 0;
    if (!ReadSettingDword(kCharTableSection, name, stored))
        return fallback;
    return stored != 0;
}

void WriteCharTableFlag(const QString& name, bool value)
{
    WriteSettingDword(kCharTableSection, name, value ? 1 : 0);
}

// Completes the names of the scroll values, so each kind of font has its own position. A kind that
// is neither Latin nor symbol falls to the last suffix.
QString ScrollPositionSuffix(int fontKind)
{
    if (fontKind == FontKind::Latin)
        return QStringLiteral("1BYTE");
    if (fontKind == FontKind::Symbol)
        return QStringLiteral("1BYTESYMBOL");
    return QStringLiteral("JAPAN");
}

// Two names let Type 1 documents keep a code kind apart from that of other documents.
QString CodeKindValueName(bool type1Document)
{
    return type1Document ? QStringLiteral("CHRTBLWND_Type1CodeKind") : QStringLiteral("CHRTBLWND_nCodeKind");
}

// Every font kind other than Japanese shares the second name.
QString SampleFontValueName(int fontKind)
{
    return fontKind == FontKind::Japanese ? QStringLiteral("CHRTBLWND_SampleFontNameAJ1-x")
                                          : QStringLiteral("CHRTBLWND_SampleFontName2Byte");
}

CharTableSettings LoadCharTableSettings(int fontKind, bool type1Document)
{
    CharTableSettings s;
    ReadInt("CHRTBLWND_nFontSize", s.nFontSize);
    ReadInt("CHRTBLWND_nSampleSize", s.nSampleSize);
    ReadInt("CHRTBLWND_nWidthType", s.nWidthType);
    ReadFlag("CHRTBLWND_bSameFrameSampleGlyph", s.bSameFrameSampleGlyph);
    ReadFlag("CHRTBLWND_bDispOnlyCreatedChar", s.bDispOnlyCreatedChar);
    ReadFlag("CHRTBLWND_bDispCode", s.bDispCode);
    ReadFlag("CHRTBLWND_bSGClick", s.bSGClick);
    // The value's spelling must match the one in SaveCharTableDialogSettings and in settings
    // already stored; changing it would lose the user's choice.
    ReadFlag("CHRTBLWND_bViewWhenScrool", s.bViewWhenScroll);
    ReadFlag("CHRTBLWND_bTopMost", s.bTopMost);
    // The document type sets the default, and a stored kind replaces it if it is within 1 to 4. A
    // stored 0 or 5 leaves the default in place.
    s.nCodeKind = type1Document ? CodeKind::Cid : CodeKind::ShiftJis;
    int32_t kind = 0;
    if (ReadSettingDword(kCharTableSection, CodeKindValueName(type1Document), kind) && kind >= 1 && kind <= 4)
        s.nCodeKind = kind;
    ReadColour("CHRTBLWND_ColorChar", s.crChar);
    ReadColour("CHRTBLWND_ColorBack", s.crBack);
    ReadColour("CHRTBLWND_ColorOpenBack", s.crOpenBack);
    ReadColour("CHRTBLWND_ColorSampleOther", s.crSampleOther);
    ReadColour("CHRTBLWND_ColorSample", s.crSample);
    ReadColour("CHRTBLWND_ColorOpenSample", s.crOpenSample);
    ReadColour("CHRTBLWND_ColorGsubAlltMark", s.crGsubAlltMark);
    ReadColour("CHRTBLWND_ColorIVSMark", s.crIVSMark);
    ReadFlag("CHRTBLWND_bHidesOnDeactivate", s.bHidesOnDeactivate);
    const QString suffix = ScrollPositionSuffix(fontKind);
    // Shared by both reads, but each result is used just when its own read succeeds. Negative
    // positions become 0.
    int32_t position = 0;
    if (ReadSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nXScrollPos") + suffix, position))
        s.nLeftColumn = std::max(0, int(position));
    if (ReadSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nYScrollPos") + suffix, position))
        s.nTopRow = std::max(0, int(position));
    ReadFlag("bListMode", s.bListMode);
    ReadSettingString(kCharTableSection, SampleFontValueName(fontKind), s.strSampleFontName);
    return s;
}

// Flags go out as 0 or 1. Colours pass through int and back to an unsigned value in WriteInt,
// which leaves their bits unchanged.
void SaveCharTableDialogSettings(const CharTableSettings& s)
{
    WriteInt("CHRTBLWND_nFontSize", s.nFontSize);
    WriteInt("CHRTBLWND_nSampleSize", s.nSampleSize);
    WriteInt("CHRTBLWND_nWidthType", s.nWidthType);
    WriteInt("CHRTBLWND_bSameFrameSampleGlyph", s.bSameFrameSampleGlyph);
    WriteInt("CHRTBLWND_bDispOnlyCreatedChar", s.bDispOnlyCreatedChar);
    WriteInt("CHRTBLWND_bDispCode", s.bDispCode);
    WriteInt("CHRTBLWND_bSGClick", s.bSGClick);
    WriteInt("CHRTBLWND_bTopMost", s.bTopMost);
    WriteInt("CHRTBLWND_bViewWhenScrool", s.bViewWhenScroll);
    WriteInt("CHRTBLWND_ColorChar", int(s.crChar));
    WriteInt("CHRTBLWND_ColorBack", int(s.crBack));
    WriteInt("CHRTBLWND_ColorOpenBack", int(s.crOpenBack));
    WriteInt("CHRTBLWND_ColorSampleOther", int(s.crSampleOther));
    WriteInt("CHRTBLWND_ColorSample", int(s.crSample));
    WriteInt("CHRTBLWND_ColorOpenSample", int(s.crOpenSample));
    WriteInt("CHRTBLWND_ColorGsubAlltMark", int(s.crGsubAlltMark));
    WriteInt("CHRTBLWND_ColorIVSMark", int(s.crIVSMark));
}

// Returns a placement when all ten fields are numbers, and nothing otherwise, so a caller never
// gets a half-filled one. Fields after the tenth are ignored.
std::optional<CharTablePlacement> LoadCharTablePlacement()
{
    QString text;
    if (!ReadSettingString(kPlacementSection, QStringLiteral("WindowPos"), text) || text.isEmpty())
        return std::nullopt;
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 10)
        return std::nullopt;
    int values[10] = {};
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    CharTablePlacement p;
    p.flags = uint32_t(values[0]);
    p.showCmd = uint32_t(values[1]);
    p.minX = values[2];
    p.minY = values[3];
    p.maxX = values[4];
    p.maxY = values[5];
    // The stored right and bottom lie one past the rectangle, while QRect includes its last pixel.
    // Stored 100,100,500,400 gives right 499 and bottom 399, so the size is 400 by 300.
    p.normal = QRect(QPoint(values[6], values[7]), QPoint(values[8] - 1, values[9] - 1));
    return p;
}

void SaveCharTablePlacement(const CharTablePlacement& p)
{
    // Each arg call fills the lowest marker left, so the order of the calls is the order of the
    // fields and must match the indexes in LoadCharTablePlacement. Adding 1 to right and bottom
    // undoes the subtraction made there.
    const QString text = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                             .arg(p.flags)
                             .arg(p.showCmd)
                             .arg(p.minX)
                             .arg(p.minY)
                             .arg(p.maxX)
                             .arg(p.maxY)
                             .arg(p.normal.left())
                             .arg(p.normal.top())
                             .arg(p.normal.right() + 1)
                             .arg(p.normal.bottom() + 1);
    WriteSettingString(kPlacementSection, QStringLiteral("WindowPos"), text);
}
