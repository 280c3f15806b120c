// The whole-image transforms of the paint view's "変形" menu. Every one but
// the transparency switch first drops the floating selection and commits
// pending drawing, even when its dialog is then cancelled, and records one
// undo step when it changes the image.

#include "bitmap/FontBitmapView.h"

#include "bitmap/TransparentEdit.h"
#include "bitmap/BmpExpandShearDlg.h"
#include "bitmap/BmpRotateDlg.h"
#include "bitmap/CampusSizeDlg.h"
#include "bitmap/FontBitmapDoc.h"
#include "platform/MessageService.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

// Binds the transform commands to their handlers and runs them on the document's image in place.
// Menu and keys share the same command ids, so both end in one handler. A handler that edits the
// image finishes pending work first, asks its dialog if it has one, changes m_dib and ends in
// AfterImageTransform, which refreshes the scroll range, records the undo step and repaints. The
// transparency switch alters only the view's state and skips that path.
enum TransformCommand : unsigned {
    FlipRotate = 32962,
    ExpandShear = 32963,
    InvertColorsCmd = 32964,
    CanvasSize = 32965,
    ClearAllCmd = 32966,
    OpaqueBackground = 32967,
};

} // namespace

void CFontBitmapView::AddTransformCommands()
{
    const std::pair<unsigned, void (CFontBitmapView::*)()> commands[] = {
        {FlipRotate, &CFontBitmapView::OnFlipRotate},         {ExpandShear, &CFontBitmapView::OnExpandShear},
        {InvertColorsCmd, &CFontBitmapView::OnInvertColors},  {CanvasSize, &CFontBitmapView::OnCanvasSize},
        {ClearAllCmd, &CFontBitmapView::OnClearAll},          {OpaqueBackground, &CFontBitmapView::OnToggleTransparent},
    };
    for (const auto& [id, handler] : commands) {
        // The init-capture copies the member pointer out of the structured binding, so the stored
        // lambda does not depend on the local table.
        OnCommand(id, [this, handler = handler] { (this->*handler)(); });
        OnUpdateCommandUI(id, [this, id = id](CCmdUI* ui) {
            ui->Enable(!IsTraceBusy());
            // The command stands for the opaque background, so its check mark is the inverse of
            // m_bTransparent.
            if (id == OpaqueBackground)
                ui->SetCheck(m_bTransparent ? 0 : 1);
        });
    }
    // The keys the menu shows, in this window only.
    const std::pair<const char*, unsigned> keys[] = {
        {"Ctrl+R", FlipRotate}, {"Ctrl+W", ExpandShear}, {"Ctrl+I", InvertColorsCmd},
        {"Ctrl+E", CanvasSize}, {"Ctrl+Shift+N", ClearAllCmd},
    };
    for (const auto& [key, id] : keys) {
        // This context lets the key work only while the view or one of its children has the focus;
        // the view owns the shortcut as its parent.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this, nullptr, nullptr,
                                       Qt::WidgetWithChildrenShortcut);
        // A shortcut does not pass through the menu's enabled state, so the trace test is repeated
        // here.
        connect(shortcut, &QShortcut::activated, this, [this, id = id] {
            if (!IsTraceBusy())
                OnCmdMsg(id, CmdCode::Command, nullptr);
        });
    }
}

void CFontBitmapView::AfterImageTransform(bool sizeChanged)
{
    CFontBitmapDoc* doc = GetDocument();
    if (sizeChanged)
        UpdateScrollSizes();
    // Runs after the change, so the entry holds the new picture. Calling it without a change would
    // add a step that undoes nothing.
    doc->PushUndoSnapshot(doc->m_dib);
    canvas()->update();
}

void CFontBitmapView::OnFlipRotate()
{
    // Comes before the dialog and the transform, so a floating selection is part of the image that
    // gets turned.
    FinishPendingOperations();
    CFontBitmapDoc* doc = GetDocument();
    if (!doc)
        return;
    CBmpRotateDlg dialog(this);
    dialog.m_nOperation = 0;
    dialog.m_nAngle = 0;
    if (dialog.DoModal() != IDOK)
        return;
    switch (dialog.m_nOperation) {
    case 0: doc->m_dib.FlipHorizontal(); break;
    case 1: doc->m_dib.FlipVertical(); break;
    case 2:
        // The loop includes its upper bound: choice 0 makes one quarter turn, 1 makes two and 2
        // makes three. Values outside 0 to 2 are clamped.
        for (int turn = 0; turn <= std::clamp(dialog.m_nAngle, 0, 2); ++turn)
            doc->m_dib.Rotate90();
        break;
    // An unknown operation leaves without an undo step, as the image was not touched.
    default: return;
    }
    // Of the three operations only the quarter turns can exchange width and height; the flips keep
    // the size.
    AfterImageTransform(dialog.m_nOperation == 2);
}

void CFontBitmapView::OnExpandShear()
{
    FinishPendingOperations();
    CFontBitmapDoc* doc = GetDocument();
    if (!doc)
        return;
    CBmpExpandShearDlg dialog(this);
    // 100 percent and a shear of 0 are the neutral values; each step below is skipped when its
    // value is neutral.
    dialog.m_nExpandHorizontal = 100;
    dialog.m_nExpandVertical = 100;
    dialog.m_nShearHorizontal = 0;
    dialog.m_nShearVertical = 0;
    if (dialog.DoModal() != IDOK)
        return;
    // Confirming the dialog with all values neutral records no undo step.
    if (dialog.m_nExpandHorizontal == 100 && dialog.m_nExpandVertical == 100 && dialog.m_nShearHorizontal == 0
        && dialog.m_nShearVertical == 0)
        return;
    // Scaling first, then the shears: a skew then acts on the stretched image.
    if (dialog.m_nExpandHorizontal != 100)
        doc->m_dib.ScaleWidth(dialog.m_nExpandHorizontal);
    if (dialog.m_nExpandVertical != 100)
        doc->m_dib.ScaleHeight(dialog.m_nExpandVertical);
    if (dialog.m_nShearHorizontal != 0)
        doc->m_dib.ShearHorizontal(dialog.m_nShearHorizontal);
    if (dialog.m_nShearVertical != 0)
        doc->m_dib.ShearVertical(dialog.m_nShearVertical);
    AfterImageTransform(true);
}

void CFontBitmapView::OnInvertColors()
{
    // Pending work is merged first, so pixels that were floating are inverted along with the rest.
    FinishPendingOperations();
    if (CFontBitmapDoc* doc = GetDocument()) {
        doc->m_dib.InvertColors();
        AfterImageTransform(false);
    }
}

void CFontBitmapView::OnCanvasSize()
{
    FinishPendingOperations();
    CFontBitmapDoc* doc = GetDocument();
    if (!doc)
        return;
    CCampusSizeDlg dialog(this);
    // The dialog opens with the current size, so the user changes only the side that matters.
    dialog.m_nWidth = uint32_t(doc->m_dib.Width());
    dialog.m_nHeight = uint32_t(doc->m_dib.Height());
    if (dialog.DoModal() != IDOK)
        return;
    doc->m_dib.ResizeCanvas(int(dialog.m_nWidth), int(dialog.m_nHeight));
    AfterImageTransform(true);
}

void CFontBitmapView::OnClearAll()
{
    FinishPendingOperations();
    if (CFontBitmapDoc* doc = GetDocument()) {
        doc->m_dib.ClearAll();
        AfterImageTransform(false);
    }
}

// Records no undo step because the image stays the same. The new setting applies to a selection
// that already floats, both in the next paint and when it is dropped, and to text rendered later.
void CFontBitmapView::OnToggleTransparent()
{
    m_bTransparent = !m_bTransparent;
    // An open text box shows the picture through itself only while transparent.
    if (m_edit)
        m_edit->SetTransparent(m_bTransparent);
    canvas()->update();
}
