#pragma once
// Running one export plug-in on one glyph: the library is loaded for the
// run, its "Export" entry called with the records of KivrelExportPlugIn.h,
// and the library unloaded again, so nothing of it stays between runs.

#include "exchange/KivrelExportPlugIn.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <vector>

class CKivrelDoc;

// The glyph as a plug-in sees it.
struct ExportPlugInGlyph {
    uint16_t unitsPerEm = 0;
    uint16_t ascent = 0;
    uint16_t descent = 0;
    uint16_t advanceWidth = 0;
    uint32_t unicode = 0;
    uint16_t glyphIndex = 0;
    std::vector<CGlyphPoint> outline;
};

ExportPlugInGlyph MakeExportPlugInGlyph(const CKivrelDoc& document, uint16_t glyph);

// A point's plug-in flags: contour start 3, on-curve +1, contour end +4, selected +8.
uint16_t ExportPlugInFlags(uint16_t pointFlags);

enum class ExportPlugInRun {
    Done,
    NoExport,   // a whole library without "Export": loaded and unloaded, nothing called
    Missing,    // no file at the listed path any more (deleted or moved since start-up)
    Unloadable, // a file that cannot be read, or a whole library the loader refuses
    Refused,    // not a whole shared object with an "Export" function: nothing called
    Failed,     // "Export" ended with an exception, caught here
};

ExportPlugInRun RunExportPlugInLibrary(const QString& libraryPath, const ExportPlugInGlyph& glyph);

// The message for a run that did not end well; empty for Done and NoExport.
QString ExportPlugInRunMessage(ExportPlugInRun result, const QString& libraryPath);
