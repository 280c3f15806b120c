#pragma once
// Copy and paste of outlines through the clipboard in our own format, with a
// metafile for other programs, and reading the sibling editor's format. The
// Edit menu's Copy, Cut and Paste and the character table call these; the
// clipboard data is a QMimeData whose formats are MIME types
// ("application/x-kivrel-format", "application/x-mendro-format", "image/emf").

#include "geometry/GlyphPoint.h"
#include "platform/ClipboardTypes.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CKivrelDoc;
class QMimeData;

inline constexpr const char* kEmfMime = "image/emf";

// The selected whole contours of `points` in our own format, with the
// document's ascent, descent and units per em; no data for an empty array.
std::unique_ptr<QMimeData> CreateOutlineDataSource(const CKivrelDoc& doc, const std::vector<CGlyphPoint>& points);
// Adds every point of the array as a metafile; false when nothing is drawable.
bool AddMetafileToDataSource(const CKivrelDoc& doc, const std::vector<CGlyphPoint>& points, QMimeData& data);
// Copy: the glyph's lasso-cut piece when it has one, else its outline, put on
// the system clipboard in both forms. False (clipboard untouched) when empty.
bool CopyGlyphToClipboard(const CKivrelDoc& doc, int glyph);

// Appends the data's own-format contours (scaled to the document's em), or
// else the sibling format's, to the glyph as the new selection. False, glyph
// untouched, when neither gives at least 3 points; an own-format block of
// count 0 ends the paste there. Marks nothing modified and records no undo.
bool PastePrivateOutline(CKivrelDoc& doc, const ClipboardOffer& offer, int glyph);
// Whether the offer lists either outline format.
bool HasPrivateOutline(const ClipboardOffer& offer);

// Every contour starts on-curve, has at least three points and the array
// ends a contour; the array holds at least 3 points.
void NormalisePastedContours(std::vector<CGlyphPoint>& points);
// Moves the pasted points by (+step, -step) while they lie exactly on a run
// of existing points (position and the on-curve, start and end bits), so
// that repeated pastes step right and down.
void OffsetRepeatedPaste(std::vector<CGlyphPoint>& pasted, const std::vector<CGlyphPoint>& existing, int step);
