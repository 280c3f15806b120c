#pragma once
// The preview window's page: a white page of preview frames that the user
// places, selects, moves, resizes, copies and deletes, stores as a layout
// file, and sees follow the glyph being edited. The rules live in
// CGlyphPreviewPage; this widget forwards the mouse and keyboard to them,
// paints, and runs the clipboard and file commands.

#include "sysfonts/GlyphPreviewPage.h"
#include "sysfonts/PreviewGlyphRenderer.h"
#include "platform/CmdTarget.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class CKivrelDoc;
class QMenu;

// The metrics of the edited document, at the widths the page shows them.
// Asking an installed face is slow (the face is looked up and opened each
// time), and every paint asks again for every character of every frame at
// every size: a face's characters are asked once, in the face's own units,
// and scaled to each size the way the document scales them; the answers are
// kept until the document or the fonts change.
class DocumentPreviewMetrics : public PreviewMetricsSource {
public:
    explicit DocumentPreviewMetrics(const CKivrelDoc* doc) : m_doc(doc) {}
    PreviewCharMetrics Metrics(const QString& face, bool vertical, int charSet, const GlyphPreviewChar& ch,
                               int pointSize) const override;
    // The document's own glyphs may have changed.
    void ForgetDocumentGlyphs() { m_ownGlyphs.clear(); }
    // Fonts were installed or removed.
    void ForgetAll()
    {
        m_ownGlyphs.clear();
        m_faceChars.clear();
        m_faceEms.clear();
    }

private:
    PreviewCharMetrics Ask(const QString& face, bool vertical, int charSet, const GlyphPreviewChar& ch,
                           double pointSize) const;
    PreviewCharMetrics FaceCharUnits(const QString& face, int charSet, uint32_t code, int& em) const;

    const CKivrelDoc* m_doc;
    mutable QHash<QString, QHash<quint64, PreviewCharMetrics>> m_ownGlyphs;
    mutable QHash<QString, QHash<uint32_t, PreviewCharMetrics>> m_faceChars; // in font units
    mutable QHash<QString, int> m_faceEms;
};

class CGlyphPreviewView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    // The MIME type of copied frames.
    static const QString kFramesMimeType;

    CGlyphPreviewView(CKivrelDoc* doc, QWidget* parent);
    ~CGlyphPreviewView() override;

    // Loads the default layout file, or sets out the four built-in frames.
    void StartPage();

    CGlyphPreviewPage& Page() { return m_page; }
    int Mode() const { return m_nMode; }
    void SetMode(int mode);

    // The face of the edited font and its kind.
    QString GetDocumentFaceName() const;
    // The glyph being edited as code, selector and glyph number.
    std::optional<GlyphPreviewChar> CurrentChar() const;

    void AddSizesFrame(bool vertical, int x, int y, const GlyphPreviewChar& ch, bool selected);
    void AddCharsFrame(bool vertical, QRect rect, int size, const std::optional<GlyphPreviewChar>& ch, bool selected);
    void UpdateCurrentChar();
    bool LoadLayoutFile(const QString& path, bool showMessages);
    bool SaveLayoutTo(const QString& path);

    // Commands.
    void OpenLayout();
    void SaveLayoutAs();
    void SaveLayoutAsDefault();
    void DeleteSelectedFrames();
    void EditProperties();
    void CutFrames();
    void CopyFrames();
    void PasteFrames();
    void SelectAll();
    void DeselectAll();
    void ClearChars();
    // Whether each command can run now.
    bool HasSelection() const { return !m_page.SelectedFrames().empty(); }
    bool CanEditProperties() const { return m_page.SelectedFrames().size() < 2; }
    bool CanPaste() const;
    bool CanClearChars() const;

    // The page's pop-up menu and the bar's save menu: their commands and update
    // rules (GlyphPreviewViewMenus.cpp).
    void AddMenuCommands();
    // The bar's save menu, its commands coming here; the caller owns it.
    QMenu* CreateSaveMenu(QWidget* parent);

    // Files dropped on the page.
    void DropFiles(const QStringList& paths);

    QString DefaultLayoutPath() const { return m_strDefaultFile; }
    // Fonts were installed or removed: faces are opened again.
    void FontsChanged();

    // Opens the preview window's settings; set by the window.
    std::function<void()> m_openSettings;
    // Asks for a layout file to open or save; empty when cancelled. File
    // dialogs unless a test answers.
    std::function<QString(bool save)> m_askLayoutPath;

signals:
    // The selection, the mode or the clipboard changed: commands update.
    void commandStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PaintFrame(QPainter& painter, CGlyphPreviewWaku& frame, bool severalSelected);
    void SetViewCursor(int cursorId);
    void PressToSelect(QMouseEvent* event);
    void ReleaseToAddFrame(QPoint point);
    void InvalidateFrame(const CGlyphPreviewWaku& frame);
    void InvalidateSelected();
    void TakeEditedFont(CGlyphPreviewWaku& frame) const;
    void Changed();

    CKivrelDoc* m_pDoc;
    DocumentPreviewMetrics m_metrics;
    CPreviewGlyphRenderer m_renderer;
    CGlyphPreviewPage m_page;
    int m_nMode = 0;
    QPoint m_ptDown;
    QPoint m_ptLast;
    QRect m_rcDrag;
    PreviewHit m_hit;
    int m_nHitCursor = kCursorArrow;
    int m_nCursorId = 0;
    bool m_bDragging = false;
    QPoint m_ptMouse;
    QString m_strDefaultFile;
};
