/*
 * Fills a CEditSettings from the stored settings. ReadEditSettings starts from the struct's
 * defaults, runs the table of plain numbers through ReadNumber, then handles the values that need
 * more than a copy: the capped grid step, the four offsets, the Debug switch and the template
 * font. The offsets come after the table because the flag that enables them is read there.
 * ChooseTemplateFont asks a predicate which faces are installed; the one passed here answers no
 * while no GUI application exists, so the choice then ends at the last-resort name.
 */
#include "model/EditSettings.h"

#include "platform/FontSubstitution.h"
#include "platform/InstalledFonts.h"
#include "platform/Settings.h"

#include <QGuiApplication>

#include <algorithm>
#include <limits>

namespace {

const QString kEditSettingsSection = QStringLiteral("Settings");

// Boolean folds every nonzero number to 1, so a stored 2 or -1 becomes 1; AsRead keeps the number
// as it was stored.
enum class Form { AsRead, Boolean };

struct NumberSetting {
    const char* name;
    // A pointer to member lets one loop write any int of the settings; a value of another type
    // can't have a row.
    int CEditSettings::*member;
    Form form;
};

// The form follows the row, not the name's prefix: bAutoOnRetouchRotate is AsRead, so a stored 2
// stays 2.
const NumberSetting kNumberSettings[] = {
    {"nGridSize", &CEditSettings::nGridSize, Form::AsRead},
    {"bSnapToGrid", &CEditSettings::bSnapToGrid, Form::Boolean},
    {"bAdjustGrid", &CEditSettings::bAdjustGrid, Form::Boolean},
    {"bEnableInternalClickSelRect", &CEditSettings::bEnableInternalClickSelRect, Form::Boolean},
    {"bEnableClickSelectLine", &CEditSettings::bEnableClickSelectLine, Form::Boolean},
    {"bDispSelectLineBold", &CEditSettings::bDispSelectLineBold, Form::Boolean},
    {"bDispSelectPointBold", &CEditSettings::bDispSelectPointBold, Form::Boolean},
    {"bDispTmplFontWhenNoPoint", &CEditSettings::bDispTmplFontWhenNoPoint, Form::Boolean},
    {"bAutoOnRetouchRotate", &CEditSettings::bAutoOnRetouchRotate, Form::AsRead},
    {"bEnableDragContourLine", &CEditSettings::bEnableDragContourLine, Form::Boolean},
    {"bDrawCoordinateValue", &CEditSettings::bDrawCoordinateValue, Form::Boolean},
    {"bSaveRegBoundingBoxOffset", &CEditSettings::bSaveRegBoundingBoxOffset, Form::Boolean},
    {"bSetWidthBySideBearing", &CEditSettings::bSetWidthBySideBearing, Form::Boolean},
    {"bSetHeightBySideBearing", &CEditSettings::bSetHeightBySideBearing, Form::Boolean},
    {"nSelectGaijiCodeDlgCodeKind", &CEditSettings::nSelectGaijiCodeDlgCodeKind, Form::AsRead},
    {"nFntSlctDlgCodeKind", &CEditSettings::nFntSlctDlgCodeKind, Form::AsRead},
    {"FilterEnvThickness_ValueX", &CEditSettings::FilterEnvThickness_ValueX, Form::AsRead},
    {"FilterEnvThickness_ValueY", &CEditSettings::FilterEnvThickness_ValueY, Form::AsRead},
    {"FilterEnvThickness_ModifySize", &CEditSettings::FilterEnvThickness_ModifySize, Form::AsRead},
    {"FilterEnvThickness_ShowEnvironmentWhenDo", &CEditSettings::FilterEnvThickness_ShowEnvironmentWhenDo, Form::AsRead},
    {"FilterEnvOutline_Value", &CEditSettings::FilterEnvOutline_Value, Form::AsRead},
    {"FilterEnvOutline_ModifySize", &CEditSettings::FilterEnvOutline_ModifySize, Form::AsRead},
    {"FilterEnvOutline_ShowEnvironmentWhenDo", &CEditSettings::FilterEnvOutline_ShowEnvironmentWhenDo, Form::AsRead},
    {"nPointDblClkMode", &CEditSettings::nPointDblClkMode, Form::AsRead},
    {"nContourDblClkMode", &CEditSettings::nContourDblClkMode, Form::AsRead},
    {"Special", &CEditSettings::Special, Form::AsRead},
};

// The order is the preference: the first installed name wins.
const char* const kPreferredTemplateFonts[] = {
    "小塚明朝 Pr6N R", "凸版文久明朝 Regular", "凸版文久ゴシック Regular", "游明朝"};
const char kLastResortTemplateFont[] = "ＭＳ 明朝";

void ReadNumber(const NumberSetting& setting, CEditSettings& settings)
{
    // The reference is to the member itself, which still holds its default, so that an absent
    // value leaves that default in place.
    int& value = settings.*setting.member;
    ReadSettingDword(kEditSettingsSection, QString::fromLatin1(setting.name), value);
    if (setting.form == Form::Boolean && value != 0)
        value = 1;
}

// The grid step drawn is capped at 1000; the cap compares unsigned, so a
// negative value is capped too.
int CappedGridMinimum(int value)
{
    // Seen as unsigned, -1 is 4294967295 and gives 1000; 999 and 0 pass unchanged.
    return static_cast<uint32_t>(value) >= 1000 ? 1000 : value;
}

// Gives four zeros when the flag is off, the value is absent or its text doesn't parse.
std::array<int, 4> ReadBoundingBoxOffset(bool saved)
{
    std::array<int, 4> offsets {};
    QString text;
    if (!saved || !ReadSettingString(kEditSettingsSection, QStringLiteral("nBoundingBoxOffset"), text))
        return offsets;
    // All four numbers count or none do: "1,2,3" gives 0,0,0,0, not its first three.
    if (!ParseFourNumbers(text, offsets))
        offsets.fill(0);
    return offsets;
}

// The cast also yields null when there is no application object at all, so this may be called at
// any time.
bool CanAskInstalledFonts()
{
    // Font enumeration needs the GUI application; without one nothing counts as installed.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// By any name fontconfig knows the face by, in any language: the session's
// own language decides which one Qt lists as the family.
bool IsInstalledFaceName(const QString& name)
{
    // The order matters: the fonts are not queried until the GUI application is known to exist.
    return CanAskInstalledFonts() && FontFamilyExists(name);
}

// One decimal number as strtol reads it, clamped to int; false when no digit follows.
bool ScanNumber(const QString& text, qsizetype& pos, int& number)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    // The sign must touch its digits: "-5" is read, "- 5" fails.
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negative = text[pos++] == u'-';
    // Taken after the sign, so that a lone "-" counts as having no digits.
    const qsizetype start = pos;
    int64_t value = 0;
    // Holding the value at 2^32 keeps the multiplication far inside 64 bits however many digits
    // follow, and still exceeds the int range on either side. The loop goes on consuming digits,
    // so the position ends after the whole number.
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos)
        value = qMin<int64_t>(value * 10 + (text[pos].unicode() - u'0'), int64_t(1) << 32);
    if (pos == start)
        return false;
    value = negative ? -value : value;
    // "99999999999" was held at 2^32 and becomes the largest int; with a minus sign it becomes the
    // smallest.
    number = int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

} // namespace

bool ParseFourNumbers(const QString& text, std::array<int, 4>& numbers)
{
    // Parsed into a local array so that a failure halfway leaves the caller's numbers untouched.
    std::array<int, 4> parsed {};
    qsizetype pos = 0;
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (i > 0) {
            // The comma must directly follow the digits: "1 ,2,3,4" fails, while "1, 2,3,4" passes
            // because ScanNumber skips blanks before a number.
            if (pos >= text.size() || text[pos] != u',')
                return false;
            ++pos;
        }
        if (!ScanNumber(text, pos, parsed[i]))
            return false;
    }
    numbers = parsed;
    return true;
}

QString ChooseTemplateFont(const QString& stored, const std::function<bool(const QString&)>& installed)
{
    // An empty name means nothing was stored, so it goes straight to the preferred families.
    if (!stored.isEmpty() && installed(stored))
        return stored;
    for (const char* family : kPreferredTemplateFonts) {
        const QString name = QString::fromUtf8(family);
        if (installed(name))
            return name;
    }
    // The last resort is the installed face that stands for it, the one the
    // font dialog shows as chosen and the one drawn.
    const QString lastResort = QString::fromUtf8(kLastResortTemplateFont);
    if (installed(lastResort) || !CanAskInstalledFonts())
        return lastResort;
    const QString standIn = SubstituteInstalledFace(lastResort);
    return standIn.isEmpty() ? lastResort : standIn;
}

CEditSettings ReadEditSettings()
{
    CEditSettings settings;
    for (const NumberSetting& setting : kNumberSettings)
        ReadNumber(setting, settings);

    // Kept out of the table because the cap has to follow the read.
    ReadSettingDword(kEditSettingsSection, QStringLiteral("nViewGridSizeMin"), settings.nViewGridSizeMin);
    settings.nViewGridSizeMin = CappedGridMinimum(settings.nViewGridSizeMin);
    settings.nBoundingBoxOffset = ReadBoundingBoxOffset(settings.bSaveRegBoundingBoxOffset != 0);
    // ReadNumber looks in section "Settings" only, so this value can't be a table row.
    ReadSettingDword(QStringLiteral("Debug"), QStringLiteral("EnableInstalledSave"), settings.EnableInstalledSave);

    QString stored;
    ReadSettingString(kEditSettingsSection, QStringLiteral("TemplateFontName"), stored);
    settings.TemplateFontName = ChooseTemplateFont(stored, IsInstalledFaceName);
    return settings;
}
