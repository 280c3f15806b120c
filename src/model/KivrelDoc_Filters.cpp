// The Filter menu: thicker or thinner strokes, hollow letters and white
// letters on the glyph of the active glyph window, with the settings dialogs
// of the first two.

#include "geometry/OutlineFilters.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/Settings.h"

#include <algorithm>

namespace {

constexpr unsigned ID_FILTER_THICKNESS = 32902;
constexpr unsigned ID_FILTER_THICKNESS_SETTINGS = 32903;
constexpr unsigned ID_FILTER_HOLLOW = 32904;
constexpr unsigned ID_FILTER_HOLLOW_SETTINGS = 32905;
constexpr unsigned ID_FILTER_WHITE_OUT = 32911;

// The cast keeps the bit pattern, so a negative value is written as a large unsigned one: -5
// becomes 4294967291. Code that loads the value has to convert it back to int to recover the sign.
void WriteSetting(const char* name, int value)
{
    WriteSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), uint32_t(value));
}

// Builds a separate copy, so a dialog can change it freely and m_Settings stays as it was until
// StoreThicknessSettings is called. Any nonzero stored flag counts as true.
ThicknessFilterSettings ThicknessSettingsOf(const CEditSettings& s)
{
    ThicknessFilterSettings settings;
    settings.valueX = s.FilterEnvThickness_ValueX;
    settings.valueY = s.FilterEnvThickness_ValueY;
    settings.modifySize = s.FilterEnvThickness_ModifySize != 0;
    settings.showWhenDo = s.FilterEnvThickness_ShowEnvironmentWhenDo != 0;
    return settings;
}

// Updates the settings in memory and the written copy together. The filter commands read the
// in-memory values, so a change applies to the next run at once. Flags are normalised to 0 or 1.
void StoreThicknessSettings(CEditSettings& s, const ThicknessFilterSettings& settings)
{
    s.FilterEnvThickness_ValueX = settings.valueX;
    s.FilterEnvThickness_ValueY = settings.valueY;
    s.FilterEnvThickness_ModifySize = settings.modifySize ? 1 : 0;
    s.FilterEnvThickness_ShowEnvironmentWhenDo = settings.showWhenDo ? 1 : 0;
    WriteSetting("FilterEnvThickness_ValueX", s.FilterEnvThickness_ValueX);
    WriteSetting("FilterEnvThickness_ValueY", s.FilterEnvThickness_ValueY);
    WriteSetting("FilterEnvThickness_ModifySize", s.FilterEnvThickness_ModifySize);
    WriteSetting("FilterEnvThickness_ShowEnvironmentWhenDo", s.FilterEnvThickness_ShowEnvironmentWhenDo);
}

HollowFilterSettings HollowSettingsOf(const CEditSettings& s)
{
    HollowFilterSettings settings;
    settings.width = s.FilterEnvOutline_Value;
    settings.modifySize = s.FilterEnvOutline_ModifySize != 0;
    settings.showWhenDo = s.FilterEnvOutline_ShowEnvironmentWhenDo != 0;
    return settings;
}

// Works like StoreThicknessSettings: memory first, then the same values written out under the
// field names.
void StoreHollowSettings(CEditSettings& s, const HollowFilterSettings& settings)
{
    s.FilterEnvOutline_Value = settings.width;
    s.FilterEnvOutline_ModifySize = settings.modifySize ? 1 : 0;
    s.FilterEnvOutline_ShowEnvironmentWhenDo = settings.showWhenDo ? 1 : 0;
    WriteSetting("FilterEnvOutline_Value", s.FilterEnvOutline_Value);
    WriteSetting("FilterEnvOutline_ModifySize", s.FilterEnvOutline_ModifySize);
    WriteSetting("FilterEnvOutline_ShowEnvironmentWhenDo", s.FilterEnvOutline_ShowEnvironmentWhenDo);
}

} // namespace

// No update handlers are added here, so each filter command checks for an active glyph itself.
void CKivrelDoc::AddFilterCommands()
{
    OnCommand(ID_FILTER_THICKNESS, [this] { OnFilterThickness(); });
    OnCommand(ID_FILTER_THICKNESS_SETTINGS, [this] { OnFilterThicknessSettings(); });
    OnCommand(ID_FILTER_HOLLOW, [this] { OnFilterHollow(); });
    OnCommand(ID_FILTER_HOLLOW_SETTINGS, [this] { OnFilterHollowSettings(); });
    OnCommand(ID_FILTER_WHITE_OUT, [this] { OnFilterWhiteOut(); });
}

// The glyph must already be checked, because the cast would turn -1 into 65535. Descent is a
// positive distance below the baseline, opposite in sign to hhea.descender.
FilterEmBox CKivrelDoc::GetFilterEmBox(int glyph) const
{
    return {GetAdvanceWidth(uint16_t(glyph)), m_Ascent, m_Descent};
}

void CKivrelDoc::OnFilterThickness()
{
    // A negative result means there is no glyph to work on. The test also protects the m_CharData
    // index below.
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    ThicknessFilterSettings settings = ThicknessSettingsOf(m_Settings);
    if (settings.showWhenDo) {
        // Cancelling leaves both the stored settings and the outline untouched. The second
        // argument is true when the filter is about to run and false from the settings command.
        if (!KvDocumentWindows().EditThicknessFilterSettings(settings, true))
            return;
        StoreThicknessSettings(m_Settings, settings);
    }
    ClearCutOutline(glyph);
    CCharData& record = m_CharData[size_t(glyph)];
    // The outline is changed in place. When the filter returns false, the edit is not finished as
    // a change.
    if (!ApplyThicknessFilter(record.m_Outline, settings.valueX, settings.valueY, settings.modifySize,
                              GetFilterEmBox(glyph)))
        return;
    FinishGlyphEdit(glyph, true);
    GetActiveEditView()->UpdatePointSelection(true);
}

void CKivrelDoc::OnFilterThicknessSettings()
{
    ThicknessFilterSettings settings = ThicknessSettingsOf(m_Settings);
    if (KvDocumentWindows().EditThicknessFilterSettings(settings, false))
        StoreThicknessSettings(m_Settings, settings);
}

void CKivrelDoc::OnFilterHollow()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    HollowFilterSettings settings = HollowSettingsOf(m_Settings);
    if (settings.showWhenDo) {
        // Accepted values are stored before the filter runs, so they are kept even if it then
        // returns false.
        if (!KvDocumentWindows().EditHollowFilterSettings(settings, true))
            return;
        StoreHollowSettings(m_Settings, settings);
    }
    ClearCutOutline(glyph);
    CCharData& record = m_CharData[size_t(glyph)];
    if (!ApplyHollowFilter(record.m_Outline, settings.width, settings.modifySize, GetFilterEmBox(glyph)))
        return;
    FinishGlyphEdit(glyph, true);
}

void CKivrelDoc::OnFilterHollowSettings()
{
    HollowFilterSettings settings = HollowSettingsOf(m_Settings);
    if (KvDocumentWindows().EditHollowFilterSettings(settings, false))
        StoreHollowSettings(m_Settings, settings);
}

void CKivrelDoc::OnFilterWhiteOut()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    ClearCutOutline(glyph);
    FilterEmBox box = GetFilterEmBox(glyph);
    // The box takes the larger extent on each side. With m_Ascent 880 and hhea.ascender 900 the
    // ascent becomes 900; with m_Descent 120 and hhea.descender -100 the descent stays 120. The
    // descender is negated first so that both are positive distances.
    box.ascent = std::max<int>(m_hhea.ascender, box.ascent);
    box.descent = std::max<int>(-int(m_hhea.descender), box.descent);
    if (!ApplyWhiteOutFilter(m_CharData[size_t(glyph)].m_Outline, box))
        return;
    FinishGlyphEdit(glyph, true);
}
