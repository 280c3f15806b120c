#pragma once
// Pasting into a glyph from what other programs put on the clipboard, and
// importing a character of an installed font. Edit > Paste tries our own
// outline formats, then rich text (a character in a named font), a metafile
// and a picture (traced); the character table's Paste replaces the glyph's
// outline, but only once a source has succeeded. Every successful paste
// selects the new points, marks the glyph modified and records one undo step.

#include "geometry/GlyphPoint.h"
#include "platform/ClipboardTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CGlyphViewLink;
class CKivrelDoc;
class QImage;
class QMimeData;

inline constexpr const char* kRtfMime = "text/rtf";

// The glyph is being drawn: its outline ends in an open contour.
bool HasOpenLastContour(const CKivrelDoc& doc, int glyph);
// The enable rule of Edit > Paste, decided from the offer's type list alone.
bool CanPasteToGlyph(const CKivrelDoc& doc, int glyph, const ClipboardOffer& offer);
// The enable rule of the character table's Paste, which takes what Edit >
// Paste takes but a picture.
bool CanReplaceGlyphOutline(const CKivrelDoc& doc, int glyph, const ClipboardOffer& offer);
// Edit > Paste into the view's glyph (appends); true when something was pasted.
bool PasteIntoGlyphView(CKivrelDoc& doc, CGlyphViewLink& view, const ClipboardOffer& offer);
// The character table's Paste: the glyph's outline is replaced by the first
// source that succeeds and kept as it was when none does.
bool PasteToGlyph(CKivrelDoc& doc, int glyph, const ClipboardOffer& offer);

// The sources; each shows its own messages.
bool PasteRtfCharacter(CKivrelDoc& doc, int glyph, const QByteArray& rtf);
bool PasteMetafileToGlyph(CKivrelDoc& doc, int glyph, const QByteArray& emf);
bool PasteBitmapAsOutline(CKivrelDoc& doc, int glyph, const QImage& picture);
// One character of an installed font, one em tall, appended to the glyph;
// a font with TrueType outlines is turned to the document's direction.
bool InsertSystemFontOutline(CKivrelDoc& doc, int glyph, const QString& faceName, uint32_t code, bool isUnicode,
                             uint32_t selector);

// Whether the face the system uses for that name has PostScript outlines
// (CFF or Type 1): those keep their direction, all others are reversed.
bool IsPostScriptOutlineFace(const QString& faceName);
// The warning about a traced outline of more than 10,000 points, until the
// user ticks "次回から表示しない" (for the rest of this run).
void WarnTracedPointCount(size_t count);

// The Edit menu's Copy and Paste on the active glyph window and the paste
// enable rule, over the system clipboard: what the document's Edit-menu
// commands call. The rule takes the type list the commands' states share
// (ClipboardTypes), a paste the list as it is now.
void CopyActiveGlyph(CKivrelDoc& doc);
void PasteIntoActiveGlyph(CKivrelDoc& doc);
bool CanPasteIntoGlyph(const CKivrelDoc& doc, int glyph);
bool CanPasteReplacingGlyph(const CKivrelDoc& doc, int glyph);
