// The paint view's text tool: a drag opens a box with an edit field over
// the image, in the chosen font at the view's magnification; the next press,
// a tool or zoom change or a transform renders the typed text into the
// image. The font bar's choices are stored as they change.

#include "bitmap/FontBitmapView.h"

#include "bitmap/FontBitmapDoc.h"
#include "bitmap/TransparentEdit.h"

namespace {

// Takes typed text from a dragged box to pixels in the image. TextPress commits any open box and
// borrows the selection's marquee and rectangle for the outline, TextDrag stretches it, and
// TextRelease fixes m_textBox in image pixels and lays the edit field over it. CommitText later
// draws the field's text into that box. The field uses the font at the current zoom, the final
// drawing uses it at image scale, and changes of font or style reach the field at once.
enum TextCommand : unsigned { Bold = 32956, Italic = 32957, Underline = 32958 };

} // namespace

void CFontBitmapView::CreateTextEdit()
{
    m_edit = new CTransparentEdit(canvas());
    m_edit->setObjectName(QStringLiteral("2"));
    m_edit->setGeometry(0, 0, 100, 100);
    m_edit->hide();
    m_textFont = TextFontChoice::Read();
    m_edit->setFont(EditFont());
    for (const unsigned id : {Bold, Italic, Underline}) {
        // Relies on the three ids being consecutive: Italic gives 32957 - 32956 = 1, the index of
        // the italic flag here and in SetTextStyle. Reordering one side would switch the wrong
        // style.
        const int style = int(id - Bold);
        OnCommand(id, [this, style] {
            const bool flags[3] = {m_textFont.bold, m_textFont.italic, m_textFont.underline};
            SetTextStyle(style, !flags[style]);
        });
        OnUpdateCommandUI(id, [this, style](CCmdUI* ui) {
            const bool flags[3] = {m_textFont.bold, m_textFont.italic, m_textFont.underline};
            ui->SetCheck(flags[style] ? 1 : 0);
        });
    }
}

CTransparentEdit* CFontBitmapView::textEdit() const
{
    return m_edit;
}

QFont CFontBitmapView::EditFont() const
{
    // A pixel height of 24 becomes 96 at 400% and 12 at 50%.
    return m_textFont.Font(m_textFont.PixelHeight() * m_nZoom / 100);
}

void CFontBitmapView::ApplyEditFont()
{
    // Needs the edit field, so CreateTextEdit must have run before any font or style change.
    m_edit->setFont(EditFont());
    canvas()->update();
}

void CFontBitmapView::SetTextStyle(int style, bool on)
{
    bool* flags[3] = {&m_textFont.bold, &m_textFont.italic, &m_textFont.underline};
    // Other indexes are ignored, before the array is touched or anything is stored.
    if (style < 0 || style > 2)
        return;
    *flags[style] = on;
    m_textFont.WriteStyles();
    ApplyEditFont();
}

void CFontBitmapView::OnFontNameChange(const QString& face)
{
    if (face.isEmpty())
        return;
    m_textFont.face = face;
    m_textFont.WriteFace();
    ApplyEditFont();
}

void CFontBitmapView::OnFontSizeChange(int twips)
{
    const int points = PointsOfTwips(twips);
    // A size that comes to no whole positive number of points leaves the current font as it was.
    if (points <= 0)
        return;
    m_textFont.points = points;
    m_textFont.WritePoints();
    ApplyEditFont();
}

bool CFontBitmapView::TextPress(QPoint logical)
{
    // The open box has to be rendered first, since the release of this drag overwrites m_textBox
    // and clears the field.
    CommitText();
    CFontBitmapDoc* doc = GetDocument();
    // Makes PaintMarquee draw the rectangle; after a lasso the flag would still select the
    // free-form line.
    m_bFreeForm = false;
    m_bMarquee = true;
    m_bTextCapture = true;
    m_ptSelectionPress = logical;
    doc->m_rcSelection = QRect(Mapping().PixelOf(logical), QSize(1, 1));
    RefreshCanvas();
    return true;
}

void CFontBitmapView::TextDrag(QPoint logical)
{
    GetDocument()->m_rcSelection = QRect(Mapping().PixelOf(m_ptSelectionPress), Mapping().PixelOf(logical)).normalized();
    RefreshCanvas();
}

void CFontBitmapView::TextRelease(QPoint logical)
{
    m_bTextCapture = false;
    m_bMarquee = false;
    const CFontBitmapDoc* doc = GetDocument();
    m_textBox = TextBoxOfDrag(Mapping().PixelOf(m_ptSelectionPress), Mapping().PixelOf(logical),
                              m_textFont.PixelHeight(), m_nZoom, doc->m_dib.Width());
    ApplyEditFont();
    const int z = m_nZoom;
    const QPoint a = DevicePointOf({m_textBox.left * z / 100, m_textBox.top * z / 100});
    // The box's right and bottom pixels belong to it, so the corner is the last unit inside them:
    // right 9 at 400% gives 10 * 4 - 1 = 39.
    const QPoint b = DevicePointOf({(m_textBox.right + 1) * z / 100 - 1, (m_textBox.bottom + 1) * z / 100 - 1});
    // One field serves all boxes, so the previous text has to go.
    m_edit->clear();
    m_edit->SetTransparent(m_bTransparent);
    m_edit->setGeometry(QRect(a, b).normalized());
    m_edit->show();
    m_edit->setFocus();
    if (m_onShowToolPane)
        m_onShowToolPane(1);
    canvas()->update();
}

void CFontBitmapView::CommitText()
{
    CFontBitmapDoc* doc = GetDocument();
    // Only an open box is rendered, and only while the text tool is still current, so a tool
    // change has to call this before m_nTool takes its new value.
    if (doc && m_nTool == TextTool && m_edit && m_edit->isVisible()) {
        // The font at image scale: the box holds image pixels.
        RenderTextBlock(doc->m_dib, m_textBox, m_edit->text(), m_textFont.Font(m_textFont.PixelHeight()),
                        m_bTransparent);
        // Pushed after rendering: an undo entry holds the picture as it is after the step.
        doc->PushUndoSnapshot(doc->m_dib);
        canvas()->update();
    }
    // Hiding the field and the font bar happens even when nothing was rendered, so calling this
    // with no open box is harmless to the image.
    if (m_edit)
        m_edit->hide();
    if (m_onShowToolPane)
        m_onShowToolPane(0);
}
