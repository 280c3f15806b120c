/*
 * Takes a picture from a file or the clipboard to a glyph outline: m_dib holds the image, m_tracer
 * follows its contours, FitAndClean turns them into m_aFitted, and OnEndImport converts that and
 * hands it to the host. m_bTracing is set while OnTrace runs the tracer and m_bTraced while a
 * result stands; undo, redo, paste and a new trace return early under either, and OnBitmapEdit
 * leads back to editing. The paint view is optional, so calls to it are guarded by a null check.
 */
#include "bitmap/FontBitmapDoc.h"

#include "bitmap/BitmapSelection.h"
#include "bitmap/ClipboardImage.h"
#include "bitmap/BmpOptionDlg.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/MonochromeImageLoad.h"
#include "bitmap/TracedContourFit.h"
#include "bitmap/TracedImport.h"
#include "platform/MemoryFile.h"
#include "platform/MessageService.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The quiet host answers with the base class's defaults, so g_host is never null and its callers
// need no check. The pointer is shared by all bitmap documents.
BitmapTraceHost g_quietHost;
BitmapTraceHost* g_host = &g_quietHost;

// Paste floats a picture; text or an outline on the clipboard gives none.
bool ClipboardHoldsImage()
{
    return HasClipboardImage(ClipboardTypes::ForCommandStates());
}

} // namespace

CFontBitmapDoc::CFontBitmapDoc() : m_settings(TraceSettings::Read())
{
    AddCommands();
    AddSelectionCommands();
}

// The window's menu and the buttons of its bar reach the document here.
void CFontBitmapDoc::AddCommands()
{
    enum : unsigned {
        EndImport = 1101, CloseImport = 1102, Trace = 1103, Options = 1104, BitmapEdit = 32960,
        Undo = 57643, Redo = 57644, Copy = 57634, Paste = 57637, OpenFile = 32864,
    };
    OnCommand(OpenFile, [this] { OnOpenBitmapFile(); });
    OnUpdateCommandUI(OpenFile, [this](CCmdUI* ui) { ui->Enable(!m_bTracing); });
    OnCommand(EndImport, [this] { OnEndImport(); });
    OnUpdateCommandUI(EndImport, [this](CCmdUI* ui) { ui->Enable(m_bTraced != 0); });
    // Closing gets no enable rule here, because it has work to do during a trace too:
    // OnCloseImport then stops the tracer.
    OnCommand(CloseImport, [this] { OnCloseImport(); });
    OnCommand(Trace, [this] { OnTrace(); });
    OnUpdateCommandUI(Trace, [this](CCmdUI* ui) { ui->Enable(!m_bTraced && !m_bTracing); });
    OnCommand(Options, [this] { OnTraceOptions(); });
    OnUpdateCommandUI(Options, [this](CCmdUI* ui) { ui->Enable(!m_bTracing); });
    OnCommand(BitmapEdit, [this] { OnBitmapEdit(); });
    OnUpdateCommandUI(BitmapEdit, [this](CCmdUI* ui) { ui->Enable(m_bTraced && !m_bTracing); });
    OnCommand(Undo, [this] { OnEditUndo(); });
    OnUpdateCommandUI(Undo, [this](CCmdUI* ui) { ui->Enable(!m_bTraced && !m_bTracing && m_undo.CanUndo()); });
    OnCommand(Redo, [this] { OnEditRedo(); });
    OnUpdateCommandUI(Redo, [this](CCmdUI* ui) { ui->Enable(!m_bTraced && !m_bTracing && m_undo.CanRedo()); });
    OnCommand(Copy, [this] { OnEditCopy(); });
    OnUpdateCommandUI(Copy, [this](CCmdUI* ui) { ui->Enable(m_bSelection); });
    OnCommand(Paste, [this] { OnEditPaste(); });
    OnUpdateCommandUI(Paste, [this](CCmdUI* ui) { ui->Enable(!m_bTraced && !m_bTracing && ClipboardHoldsImage()); });
}

void CFontBitmapDoc::OnTraceOptions()
{
    CBmpOptionDlg dialog;
    dialog.m_nControlPoints = m_settings.controlPoints;
    dialog.m_nLineLimit = m_settings.lineLimit;
    dialog.m_nFitKind = m_settings.fitKind;
    dialog.m_bWallpaper = m_settings.wallpaper;
    dialog.m_bDeleteNoise = m_settings.deleteNoise;
    dialog.m_nNoiseArea = m_settings.noiseThreshold;
    dialog.m_bMedianFilter = m_settings.medianFilter;
    dialog.m_nMedianSize = unsigned(m_settings.medianSize);
    if (dialog.DoModal() != IDOK)
        return;
    // The values are matched to the settings by position, so their order must follow that of
    // TraceSettings.
    ApplyTraceOptions({dialog.m_nControlPoints, dialog.m_nLineLimit, dialog.m_nFitKind, dialog.m_bWallpaper,
                       dialog.m_bDeleteNoise, dialog.m_nNoiseArea, dialog.m_bMedianFilter, int(dialog.m_nMedianSize)});
}

// The host is not owned and must live as long as it is set; null brings back the quiet default.
void CFontBitmapDoc::SetTraceHost(BitmapTraceHost* host)
{
    g_host = host ? host : &g_quietHost;
}

bool CFontBitmapDoc::OnOpenDocument(const QString& path)
{
    m_bLoaded = 0;
    QString error;
    if (!LoadImageAsMonochrome(path, m_dib, error, true)) {
        if (!error.isEmpty())
            KvMessageBox(error, MB_OK);
        return false;
    }
    SetPathName(path);
    m_undo.Reset(m_dib);
    m_bLoaded = 1;
    return true;
}

// The file is loaded into a local image first, so a failed load leaves the current image, path and
// traced state as they were. A failure with an empty error text is passed over without a message.
bool CFontBitmapDoc::OpenImageFile(const QString& path)
{
    CDib image;
    QString error;
    // Entry 0 dark as on the first load: every tool paints by that order.
    if (!LoadImageAsMonochrome(path, image, error, true)) {
        if (!error.isEmpty())
            KvMessageBox(error, MB_OK);
        return false;
    }
    m_dib = std::move(image);
    SetPathName(path);
    m_bTracing = m_bTraced = 0;
    // The fitted outline belongs to the previous picture and must not be importable with the new
    // one.
    m_aFitted.clear();
    UpdateAllViews(nullptr);
    return true;
}

void CFontBitmapDoc::OnOpenBitmapFile()
{
    QFileDialog dialog(nullptr, QString(), QString(),
                       QStringLiteral("ビットマップファイル (*.bmp *.jpeg *.jpg *.jpe *.png);;BMP (*.bmp);;"
                                      "JPEG (*.jpeg *.jpg *.jpe);;PNG (*.png);;すべてのファイル (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenImageFile(dialog.selectedFiles().constFirst());
}

// Computed anew on each call, because the image size, the fit kind and the glyph's advance width
// can all change between two traces.
double CFontBitmapDoc::FitScale() const
{
    return TraceFitScale(m_settings.fitKind, m_dib.Width(), m_dib.Height(), g_host->OriginPlusDescent(),
                         g_host->ActiveAdvanceWidth());
}

// The median filter works on a copy, so the image the user sees and edits keeps its own pixels.
bool CFontBitmapDoc::TraceImage()
{
    if (!m_settings.medianFilter)
        return m_tracer.Trace(m_dib, true);
    CDib filtered(m_dib);
    filtered.MedianFilter(m_settings.medianSize);
    return m_tracer.Trace(filtered, true);
}

// Starts from the contours the tracer still holds and replaces m_aFitted whole. New fitting or
// noise settings can therefore be applied to a finished trace without tracing again.
void CFontBitmapDoc::FitAndClean()
{
    m_aFitted = FitTracedContours(m_tracer.GetContours(), m_settings.lineLimit, m_settings.controlPoints,
                                  TraceSplitMinPixels(FitScale()));
    // The noise limit is worked out from the font's units per em, so without a font document the
    // small contours stay.
    if (m_settings.deleteNoise && g_host->HasFontDocument())
        RemoveSmallTracedContours(m_aFitted,
                               TraceNoiseLimit(g_host->UnitsPerEm(), m_settings.noiseThreshold, FitScale()));
}

// Changes only the colour of the dark palette entry, not the pixels, so the traced state can grey
// the picture and OnBitmapEdit can turn it black again.
void CFontBitmapDoc::SetDarkEntry(uint8_t level)
{
    if (m_dib.BitCount() != 1)
        return;
    RGBQUAD& dark = m_dib.GetColorTable()[m_dib.IsIndexZeroDark() ? 0 : 1];
    dark = RGBQUAD{level, level, level, 0};
    m_dib.CreateImagePalette();
}

void CFontBitmapDoc::OnTrace()
{
    if (m_bTracing || m_bTraced)
        return;
    // The floating selection and unfinished drawing are part of the picture
    // the user traces: they land in the image first, as before every
    // whole-image operation.
    if (CFontBitmapView* view = PaintView())
        view->FinishPendingOperations();
    // Must be set before the tracer starts: it makes a second OnTrace return at once and sends
    // OnCloseImport down its stopping path.
    m_bTracing = 1;
    g_host->SetMainFrameTracing(true);
    TraceImage();
    m_bTracing = 0;
    g_host->SetMainFrameTracing(false);
    // A close request during the trace cancels the trace, not the window. The partial result is
    // dropped and the image can be edited again; a further request, now with m_bTracing at 0,
    // closes the window.
    if (m_bCloseRequested) {
        m_bCloseRequested = 0;
        m_bTraced = 0;
        m_aFitted.clear();
        UpdateAllViews(nullptr);
        return;
    }
    if (m_tracer.TooManyPoints()) {
        // Nothing was traced: the image stays as it is, for a median filter
        // or another image.
        KvMessageBox(CFontBmpInfo::TooManyPointsMessage(), MB_ICONWARNING);
        UpdateAllViews(nullptr);
        return;
    }
    FitAndClean();
    m_bTraced = 1;
    SetDarkEntry(192);
    UpdateAllViews(nullptr);
}

// The check applies only where there is a font to change. Without one, an empty outline passes and
// OnEndImport goes on to close the window.
bool CFontBitmapDoc::RefuseEmptyImport() const
{
    // An empty outline would change nothing in the glyph but mark the font
    // modified.
    if (!m_aFitted.empty() || !g_host->HasFontDocument())
        return false;
    KvMessageBox(TracedImportEmptyMessage(), MB_ICONWARNING);
    return true;
}

// Everything that can fail comes before the window is closed, so a refused import leaves the
// traced state intact. Without a font document the host receives an empty outline and an advance
// of -1.
void CFontBitmapDoc::OnEndImport()
{
    // The window stays for editing the image.
    if (RefuseEmptyImport())
        return;
    std::vector<CGlyphPoint> outline;
    int pendingAdvance = -1;
    if (g_host->HasFontDocument()) {
        const TracedImportInput input{m_settings.fitKind, m_dib.Width(), m_dib.Height(),
                                      g_host->OriginPlusDescent(), g_host->Descent(), g_host->ActiveAdvanceWidth()};
        TracedImport result;
        if (!PrepareTracedImport(m_aFitted, input, result)) {
            // Nothing changes: the window stays for another fit kind.
            KvMessageBox(TracedImportRangeMessage(), MB_ICONWARNING);
            return;
        }
        outline = std::move(result.outline);
        pendingAdvance = result.pendingAdvance;
        if (m_settings.wallpaper)
            g_host->ShowWallpaper(GetPathName(), m_settings.fitKind);
    }
    // From here on only locals and the host are used. Keep it so: reading a member after this call
    // would rely on the document outliving its window.
    g_host->CloseBitmapWindow(*this);
    g_host->DeliverTracedOutline(outline, pendingAdvance);
}

// OnTrace returns only when the trace has ended, so m_bTraced tells how it went. After a stop or
// too many points it is 0 and the window stays open; if a result already stood, OnTrace does
// nothing and that result is imported.
void CFontBitmapDoc::TraceAndImport()
{
    OnTrace();
    if (!m_bTraced)
        return;
    // No one edits the image of an automatic import: its window goes.
    if (RefuseEmptyImport()) {
        g_host->CloseBitmapWindow(*this);
        return;
    }
    OnEndImport();
}

// During a trace OnTrace is still on the call stack, so the window is not closed here. The request
// is noted, the tracer told to stop, and OnTrace cleans up once TraceImage returns.
void CFontBitmapDoc::OnCloseImport()
{
    if (m_bTracing) {
        m_bCloseRequested = 1;
        m_tracer.Stop();
        return;
    }
    g_host->CloseBitmapWindow(*this);
}

void CFontBitmapDoc::OnBitmapEdit()
{
    m_bTraced = 0;
    m_aFitted.clear();
    // Takes back the grey of 192 that OnTrace gave the dark pixels.
    SetDarkEntry(0);
    UpdateAllViews(nullptr);
}

void CFontBitmapDoc::ApplyTraceOptions(const TraceSettings& settings)
{
    // Only the median filter changes what the tracer sees, so only it calls for a new trace. A
    // size going from 3 to 5 counts while the filter is on and is ignored while it is off. The
    // comparison must come before m_settings is overwritten.
    const bool retrace = settings.medianFilter != m_settings.medianFilter ||
                         (settings.medianFilter && settings.medianSize != m_settings.medianSize);
    m_settings = settings;
    if (m_bTraced) {
        if (retrace)
            TraceImage();
        FitAndClean();
        UpdateAllViews(nullptr);
    }
    m_settings.Write();
}

void CFontBitmapDoc::OnEditUndo()
{
    if (m_bTraced || m_bTracing || !m_undo.Undo(m_dib))
        return;
    // The floating selection is dropped without landing, since committing it would draw over the
    // image just restored.
    m_bSelection = false;
    UpdateAllViews(nullptr);
}

void CFontBitmapDoc::OnEditRedo()
{
    if (m_bTraced || m_bTracing || !m_undo.Redo(m_dib))
        return;
    m_bSelection = false;
    UpdateAllViews(nullptr);
}

void CFontBitmapDoc::OnEditCopy() const
{
    if (!m_bSelection || m_dibSelection.IsEmpty())
        return;
    const CDib& s = m_dibSelection;
    QImage mono(s.Width(), s.Height(), QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const bool zeroDark = s.IsIndexZeroDark();
    for (int row = 0; row < s.Height(); ++row)
        for (int x = 0; x < s.Width(); ++x)
            mono.setPixel(x, s.Height() - 1 - row, s.IsBlack(x, row, zeroDark) ? 1 : 0);
    QGuiApplication::clipboard()->setImage(mono);
}

bool CFontBitmapDoc::PasteImage(const QImage& picture)
{
    if (m_bTraced || m_bTracing || picture.isNull() || m_dib.IsEmpty())
        return false;
    CDib pasted;
    // Converted before anything is touched, so a picture that cannot be used leaves the earlier
    // selection floating.
    if (!MonochromeFromImage(picture, pasted))
        return false;
    CFontBitmapView* view = PaintView();
    // An earlier floating selection lands where it lies first.
    if (view)
        view->CommitSelection();
    const int w = pasted.Width();
    const int h = pasted.Height();
    // The canvas only grows, each side by itself: a 120 by 50 paste on a 100 by 80 image gives 120
    // by 80.
    if (w > m_dib.Width() || h > m_dib.Height())
        m_dib.ResizeCanvas(std::max(w, m_dib.Width()), std::max(h, m_dib.Height()));
    // Must come before the selection is set up, because it clears m_bSelection. It also lands
    // unfinished drawing and text in m_dib, so that the snapshot below includes them.
    if (view)
        view->EnterSelectionMode();
    m_dibSelection = std::move(pasted);
    // Rows count from the bottom, so the top left corner needs an offset: 50 rows on a canvas of
    // 80 start at row 30.
    const int top = std::max(0, m_dib.Height() - h);
    m_rcSelection = QRect(0, top, w, h);
    m_bSelection = true;
    // The snapshot holds the image as it will look once the paste is placed.
    CDib placed(m_dib);
    if (view)
        view->CommitSelection(m_dibSelection, placed);
    else
        DropSelection(m_dibSelection, placed, m_rcSelection, false, nullptr);
    m_undo.Push(placed);
    if (view)
        view->UpdateScrollSizes();
    UpdateAllViews(nullptr);
    return true;
}

void CFontBitmapDoc::OnEditPaste()
{
    if (m_bTraced || m_bTracing)
        return;
    QString error;
    const QImage picture = ReadClipboardImage(ClipboardTypes::OfferForPaste(), error);
    if (picture.isNull() && !error.isEmpty())
        KvMessageBox(error, MB_OK | MB_ICONWARNING);
    // No test for a null picture is needed here, as PasteImage refuses one.
    PasteImage(picture);
}
