#pragma once
// CFontBitmapDoc: the document of the bitmap window, where a scanned or drawn
// character is imported, retouched and traced into the glyph. It holds the
// image (1 bit, bottom-up, entry 0 dark), the floating selection, the tracer,
// the fitted outline, the tracing settings and the undo snapshots. What it
// needs of the program around it (the font, the editing view, the main
// frame's traced-outline buffer, closing its window) it asks through
// BitmapTraceHost, which the application supplies.

#include "bitmap/BitmapUndoRing.h"
#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/TraceSettings.h"
#include "geometry/BmpPoint.h"
#include "platform/Document.h"

#include <QImage>
#include <QRect>

#include <vector>

class CFontBitmapDoc;
class CFontBitmapView;

class BitmapTraceHost {
public:
    virtual ~BitmapTraceHost() = default;
    virtual bool HasFontDocument() const { return false; }
    virtual int UnitsPerEm() const { return 1000; }
    // The font's default vertical origin plus its descent.
    virtual int OriginPlusDescent() const { return 1000; }
    virtual int Descent() const { return 0; }
    // The advance width of the glyph in the active editing view; -1 without one.
    virtual int ActiveAdvanceWidth() const { return -1; }
    // Fills the main frame's traced-outline buffer and pending advance and
    // asks it to insert them into the shown glyph.
    virtual void DeliverTracedOutline(const std::vector<CGlyphPoint>& outline, int pendingAdvance) { }
    virtual void CloseBitmapWindow(CFontBitmapDoc& document) { }
    // Shows the image file as the wallpaper of the active editing view,
    // placed as the fit kind scaled the outline.
    virtual void ShowWallpaper(const QString& path, int fitKind) { }
    virtual void SetMainFrameTracing(bool tracing) { }
};

class CFontBitmapDoc : public CDocument {
    Q_OBJECT
public:
    CFontBitmapDoc();

    static void SetTraceHost(BitmapTraceHost* host);

    bool OnOpenDocument(const QString& path) override;
    // Opening another file into the window (after its file dialog).
    bool OpenImageFile(const QString& path);
    void OnOpenBitmapFile();

    void OnTrace();
    void OnEndImport();
    void TraceAndImport();
    void OnCloseImport();
    void OnBitmapEdit();
    // The options dialog confirmed with these values.
    void ApplyTraceOptions(const TraceSettings& settings);
    void OnEditUndo();
    void OnEditRedo();

    // The clipboard: copy puts the selection on it as a 1-bit image; paste
    // floats an image at the top left, growing the canvas where it must.
    void OnEditCopy() const;
    bool PasteImage(const QImage& picture);
    void OnEditPaste();
    // The options dialog with the current settings; OK applies them.
    void OnTraceOptions();

    // ---- The selection's clipboard commands ----
    // Cut copies the floating selection and discards it; clear discards it;
    // select all lifts the whole image. Each goes through the paint view.
    void OnEditCut();
    void OnEditClear();
    void OnEditSelectAll();
    CFontBitmapView* PaintView() const;

    void PushUndoSnapshot(const CDib& image) { m_undo.Push(image); }
    void ReplaceLastSnapshot(const CDib& image) { m_undo.ReplaceLast(image); }

    CDib m_dib;
    CDib m_dibSelection;
    QRect m_rcSelection; // in image columns and rows
    bool m_bSelection = false;
    CFontBmpInfo m_tracer;
    std::vector<CBmpPoint> m_aFitted;
    int m_bTraced = 0;
    int m_bTracing = 0;
    int m_bLoaded = 0;
    int m_bCloseRequested = 0;
    TraceSettings m_settings;
    BitmapUndoRing m_undo;

private:
    void AddCommands();
    void AddSelectionCommands();
    bool TraceImage();
    void FitAndClean();
    // True, with the user told, when the trace found nothing to import into the font.
    bool RefuseEmptyImport() const;
    void SetDarkEntry(uint8_t level);
    double FitScale() const;
};
