#pragma once
// What the bitmap document needs of the program while it traces and imports:
// the current font's metrics, the glyph in the active editing view, the main
// frame's traced-outline buffer and message, and its bitmap window. Also the
// main frame's trace runner, which opens an image, hides its window when
// asked and traces it into the current glyph.

#include "bitmap/FontBitmapDoc.h"

class CDocument;

class AppBitmapTraceHost : public BitmapTraceHost {
public:
    bool HasFontDocument() const override;
    int UnitsPerEm() const override;
    int OriginPlusDescent() const override;
    int Descent() const override;
    int ActiveAdvanceWidth() const override;
    void DeliverTracedOutline(const std::vector<CGlyphPoint>& outline, int pendingAdvance) override;
    void CloseBitmapWindow(CFontBitmapDoc& document) override;
    void ShowWallpaper(const QString& path, int fitKind) override;
    void SetMainFrameTracing(bool tracing) override;
};

// The one host of the program, installed with the bitmap template.
void InstallAppBitmapTraceHost();
// The main frame's runner: hides the bitmap window when asked, then traces
// the document and imports the result.
void RunBitmapTrace(CDocument& document, bool hide);
