#pragma once
// What becomes of a file dropped on the main window, by its extension
// (compared without regard to case).

#include <QString>

enum class DroppedFileAction {
    // Open the image as a bitmap document and trace it into the current glyph.
    TraceImage,
    // Open the image as a bitmap document in a window of its own.
    OpenImage,
    // Import into the current glyph (a font must be open).
    ImportSvg,
    ImportEmf,
    ImportCsv,
    // An import without an open font: passed over.
    Ignore,
    // Open through the document template of the extension.
    OpenDocument,
};

// autoTraceImages: the "ImportBMPAuto" setting; fontOpen: a current document exists.
DroppedFileAction ClassifyDroppedFile(const QString& path, bool autoTraceImages, bool fontOpen);
