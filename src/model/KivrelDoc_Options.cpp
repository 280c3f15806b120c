// The editing options: the sheet's values from the document, taking them
// back (written to the settings only when changed, except the values the
// sheet always writes), and the save's outline-range warning.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/View.h"

namespace {

constexpr unsigned ID_EDIT_OPTIONS = 32855;
// The string with this ID fills %1 in the restart text and serves as the caption of the range
// warning.
constexpr unsigned kAppNameStringId = 128;

const QString kOptionsSection = QStringLiteral("Settings");

const char kRestartNeeded[] = "ツールバーのボタンサイズを変更したため%1の再起動が必要です。\n";
const char kRestartAfterClosing[] = "オプション画面を閉じた後、再起動してください。";
const char kRestartNow[] = "再起動しますか?";
const char kOutsideRange[] = "[編集] メニューの[オプション]、[データ範囲]タブで設定した輪郭点の許容範囲を超えています。";
// Both X values come before both Y values here, whereas the range methods take xMin, yMin, xMax,
// yMax; WarnOutsideDataRange reorders them when it fills the text.
const char kOutsideRangeDetail[] = "CID=%1\nX最小値=%2, X最大値=%3, Y最小値=%4, Y最大値=%5";
const char kDoNotShowAgain[] = "次回から表示しない";

// Any stored value other than zero is brought down to 1, so callers can compare flags directly.
int ReadOptionFlag(const char* name, int defaultValue)
{
    uint32_t value = uint32_t(defaultValue);
    ReadSettingDword(kOptionsSection, QString::fromLatin1(name), value);
    return value != 0 ? 1 : 0;
}

void WriteDword(const char* name, int value)
{
    WriteSettingDword(kOptionsSection, QString::fromLatin1(name), uint32_t(value));
}

// Copies the sheet's value into the document's and writes it when it changed.
bool TakeChanged(int& documentValue, int sheetValue, const char* name)
{
    // An equal value leaves the settings untouched; the result tells the caller whether a repaint
    // may be needed.
    if (documentValue == sheetValue)
        return false;
    documentValue = sheetValue;
    WriteDword(name, sheetValue);
    return true;
}

// Writes the values in array order, so limits of -200, 1200, -300 and 1100 are stored as
// "-200,1200,-300,1100".
QString FourNumbers(const std::array<int, 4>& v)
{
    return QStringLiteral("%1,%2,%3,%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

} // namespace

void CKivrelDoc::AddOptionCommands()
{
    OnCommand(ID_EDIT_OPTIONS, [this] { OnEditOptions(); });
}

// Most values come from the document's settings and members. The palette flag and the display
// defaults have no copy there and are read from the stored settings, while the toolbar size comes
// from the shell.
EditOptionValues CKivrelDoc::MakeOptionValues() const
{
    const CEditSettings& s = m_Settings;
    EditOptionValues v;
    v.bSnapToGrid = s.bSnapToGrid;
    v.nGridSize = s.nGridSize;
    v.bAdjustGrid = s.bAdjustGrid;
    v.nViewGridSizeMin = s.nViewGridSizeMin;
    // The order min X, max X, min Y, max Y must match the indexes ApplyOptions uses to take the
    // limits back.
    v.pointLimit = {m_PointLimitMinX, m_PointLimitMaxX, m_PointLimitMinY, m_PointLimitMaxY};
    v.bSaveRegBoundingBoxOffset = s.bSaveRegBoundingBoxOffset;
    v.nBoundingBoxOffset = s.nBoundingBoxOffset;
    v.bEnableInternalClickSelRect = s.bEnableInternalClickSelRect;
    v.bEnableDragContourLine = s.bEnableDragContourLine;
    v.bEnableClickSelectLine = s.bEnableClickSelectLine;
    v.bAutoOnRetouchRotate = s.bAutoOnRetouchRotate;
    v.nPointDblClkMode = s.nPointDblClkMode;
    v.nContourDblClkMode = s.nContourDblClkMode;
    const CDocumentShell& shell = KvDocumentShell();
    // Entry 0 means that the size follows the system metrics, so the fixed kinds move up by one:
    // kind 0 is entry 1 and kind 2 is entry 3. ApplyToolbarSize subtracts the one again.
    v.toolbarSizeIndex = shell.ToolbarSizeFollowsMetrics() ? 0 : shell.ToolbarSizeKind() + 1;
    v.bPaletteToolContinue = ReadOptionFlag("bPaletteToolContinue", 0);
    for (size_t i = 0; i < kDisplayDefaults.size(); ++i)
        v.displayDefaults[i] = ReadOptionFlag(kDisplayDefaults[i].name, kDisplayDefaults[i].defaultValue);
    v.bDrawCoordinateValue = s.bDrawCoordinateValue;
    v.bDispSelectLineBold = s.bDispSelectLineBold;
    v.bDispSelectPointBold = s.bDispSelectPointBold;
    v.bDispTmplFontWhenNoPoint = s.bDispTmplFontWhenNoPoint;
    v.startPage = m_nOptionSheetStartPage;
    return v;
}

void CKivrelDoc::OnEditOptions()
{
    // Values left pending from an earlier sheet are dropped, so they can't be applied as if they
    // came from this one.
    m_PendingOptions.reset();
    KvDocumentWindows().RunOptionSheet(*this, MakeOptionValues());
}

void CKivrelDoc::ApplyOptions()
{
    if (!m_PendingOptions)
        return;
    // The values are copied and the pending set is cleared before they are applied. Applying can
    // open a message box, and a further call during that time then finds nothing to do. A
    // reference would not outlive the reset.
    const EditOptionValues values = *m_PendingOptions;
    m_PendingOptions.reset();
    ApplyOptions(values, m_pOptionSheetWnd && m_pOptionSheetWnd->isVisible());
}

namespace {

// Compares with the size the shell reports now, not with the stored one, and only writes the
// choice; the running toolbar is left alone and the user is told that a restart is needed.
void ApplyToolbarSize(int index, bool sheetVisible)
{
    CDocumentShell& shell = KvDocumentShell();
    const int current = shell.ToolbarSizeFollowsMetrics() ? 0 : shell.ToolbarSizeKind() + 1;
    if (index == current)
        return;
    WriteDword("ToolbarBtnSizeKindByOSMetrics", index == 0 ? 1 : 0);
    // Entry 0 has no kind of its own, so the stored kind is left unchanged.
    if (index > 0)
        WriteDword("ToolbarBtnSizeKind", index - 1);
    QString text = QString::fromUtf8(kRestartNeeded).arg(LoadKvString(kAppNameStringId));
    // While the sheet is still open the user is only told to restart after closing it; otherwise
    // the restart is offered at once.
    if (sheetVisible) {
        KvMessageBox(text + QString::fromUtf8(kRestartAfterClosing), MB_OK);
        return;
    }
    if (KvMessageBox(text + QString::fromUtf8(kRestartNow), MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    shell.RestartApplication();
    shell.ExitApplication();
}

} // namespace

// Takes over each group of values and repaints only where a change can show. Sheet values that
// differ from the document's are also written to the settings, with the exceptions noted at their
// steps.
void CKivrelDoc::ApplyOptions(const EditOptionValues& sheet, bool sheetVisible)
{
    m_nOptionSheetStartPage = sheet.startPage;
    CEditSettings& s = m_Settings;
    TakeChanged(s.bSnapToGrid, sheet.bSnapToGrid, "bSnapToGrid");
    bool gridChanged = TakeChanged(s.nGridSize, sheet.nGridSize, "nGridSize");
    // The |= always evaluates its right side. A short-circuiting || would skip the remaining
    // TakeChanged calls after the first change and lose their values.
    gridChanged |= TakeChanged(s.bAdjustGrid, sheet.bAdjustGrid, "bAdjustGrid");
    gridChanged |= TakeChanged(s.nViewGridSizeMin, sheet.nViewGridSizeMin, "nViewGridSizeMin");
    const auto views = GetViews();
    // Only views that show grid lines are repainted, and a change of snapping alone repaints none.
    if (gridChanged)
        for (CView* view : views)
            if (auto* link = dynamic_cast<CGlyphViewLink*>(view); link && link->IsGridLineShown())
                view->update();

    const std::array<int, 4> limit {m_PointLimitMinX, m_PointLimitMaxX, m_PointLimitMinY, m_PointLimitMaxY};
    if (limit != sheet.pointLimit) {
        m_PointLimitMinX = sheet.pointLimit[0];
        m_PointLimitMaxX = sheet.pointLimit[1];
        m_PointLimitMinY = sheet.pointLimit[2];
        m_PointLimitMaxY = sheet.pointLimit[3];
        // The key carries the em size, for example PointLimit1000, so fonts with different units
        // per em keep separate limits.
        WriteSettingString(kOptionsSection, QStringLiteral("PointLimit%1").arg(m_head.unitsPerEm),
                           FourNumbers(sheet.pointLimit));
    }

    // This has to be worked out before TakeChanged overwrites the old flag.
    const bool savingSwitchedOn = !s.bSaveRegBoundingBoxOffset && sheet.bSaveRegBoundingBoxOffset;
    TakeChanged(s.bSaveRegBoundingBoxOffset, sheet.bSaveRegBoundingBoxOffset, "bSaveRegBoundingBoxOffset");
    // Switching saving on writes the offsets even when they are the same, since they may have been
    // changed while saving was off. With saving off, new offsets take effect in this document but
    // are not stored.
    if (s.nBoundingBoxOffset != sheet.nBoundingBoxOffset || savingSwitchedOn) {
        s.nBoundingBoxOffset = sheet.nBoundingBoxOffset;
        if (s.bSaveRegBoundingBoxOffset)
            WriteSettingString(kOptionsSection, QStringLiteral("nBoundingBoxOffset"), FourNumbers(s.nBoundingBoxOffset));
        UpdateAllViews(nullptr);
    }

    TakeChanged(s.bEnableInternalClickSelRect, sheet.bEnableInternalClickSelRect, "bEnableInternalClickSelRect");
    TakeChanged(s.bAutoOnRetouchRotate, sheet.bAutoOnRetouchRotate, "bAutoOnRetouchRotate");
    TakeChanged(s.bEnableDragContourLine, sheet.bEnableDragContourLine, "bEnableDragContourLine");
    TakeChanged(s.bEnableClickSelectLine, sheet.bEnableClickSelectLine, "bEnableClickSelectLine");
    TakeChanged(s.nPointDblClkMode, sheet.nPointDblClkMode, "nPointDblClkMode");
    TakeChanged(s.nContourDblClkMode, sheet.nContourDblClkMode, "nContourDblClkMode");

    // The document keeps no palette flag to compare with, so the views get the value and the
    // settings are written every time.
    for (CView* view : views)
        if (auto* link = dynamic_cast<CGlyphViewLink*>(view))
            link->SetPaletteToolContinue(sheet.bPaletteToolContinue != 0);
    WriteDword("bPaletteToolContinue", sheet.bPaletteToolContinue);
    for (size_t i = 0; i < kDisplayDefaults.size(); ++i)
        WriteDword(kDisplayDefaults[i].name, sheet.displayDefaults[i]);

    const std::pair<int CEditSettings::*, std::pair<int, const char*>> switches[] = {
        {&CEditSettings::bDrawCoordinateValue, {sheet.bDrawCoordinateValue, "bDrawCoordinateValue"}},
        {&CEditSettings::bDispSelectLineBold, {sheet.bDispSelectLineBold, "bDispSelectLineBold"}},
        {&CEditSettings::bDispSelectPointBold, {sheet.bDispSelectPointBold, "bDispSelectPointBold"}},
        {&CEditSettings::bDispTmplFontWhenNoPoint, {sheet.bDispTmplFontWhenNoPoint, "bDispTmplFontWhenNoPoint"}},
    };
    // Each switch that changed refreshes all views by itself, so two changes cause two updates.
    for (const auto& [member, value] : switches)
        if (TakeChanged(s.*member, value.first, value.second))
            UpdateAllViews(nullptr);

    // This stays last because it can end the application; by now every other value has been taken
    // over and written.
    ApplyToolbarSize(sheet.toolbarSizeIndex, sheetVisible);
}

void CKivrelDoc::CheckOutlineRange(uint16_t glyph, int xMin, int yMin, int xMax, int yMax)
{
    // A document whose range was never loaded from the settings (the batch
    // tools' fonts read without windows) has no range to hold glyphs to.
    if (m_bOutlineRangeWarned || m_PointLimitMaxX <= m_PointLimitMinX || m_PointLimitMaxY <= m_PointLimitMinY)
        return;
    // The limits themselves are allowed: with a maximum X of 1200, a glyph reaching 1200 passes
    // and one reaching 1201 warns.
    if (xMin < m_PointLimitMinX || xMax > m_PointLimitMaxX || yMin < m_PointLimitMinY || yMax > m_PointLimitMaxY)
        WarnOutsideDataRange(CidOfGlyph(glyph), xMin, yMin, xMax, yMax);
}

// Shows the glyph's extent with a tick box. Unless the user ticks it, the next glyph outside the
// range brings up the box again.
void CKivrelDoc::WarnOutsideDataRange(int cid, int xMin, int yMin, int xMax, int yMax)
{
    MessageRequest request;
    request.text = QString::fromUtf8(kOutsideRange) + QStringLiteral("\n\n") +
                   QString::fromUtf8(kOutsideRangeDetail).arg(cid).arg(xMin).arg(xMax).arg(yMin).arg(yMax);
    request.caption = LoadKvString(kAppNameStringId);
    request.type = MB_OK | MB_ICONWARNING;
    request.checkBoxText = QString::fromUtf8(kDoNotShowAgain);
    bool ticked = false;
    MessageService::current().showWithCheckBox(request, ticked);
    // CheckOutlineRange tests this flag first. It is kept in the document and not written to the
    // settings here.
    if (ticked)
        m_bOutlineRangeWarned = true;
}
