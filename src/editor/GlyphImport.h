#pragma once
// Edit > Glyph import: one character of an installed font, chosen in the
// glyph-import dialog, appended to the view's glyph as the new selection.

class CGlyphViewLink;
class CKivrelDoc;
class QWidget;

// False when the dialog was cancelled or the import failed (after its message).
bool ImportFontGlyph(CKivrelDoc& doc, CGlyphViewLink& view, QWidget* parent);
