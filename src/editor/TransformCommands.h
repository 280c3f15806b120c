#pragma once
// The selection's transform commands (move, scale, rotate, vertical and
// horizontal skew) with the values their dialogs left in the document. Each
// transforms the glyph's selection, recomputes the selection rectangle, marks
// the glyph and the document modified and records an undo step. A transform
// that is refused (results outside the edit range) or does nothing (an angle
// of 0) changes nothing, records nothing and gives false; the caller repaints
// and refreshes the point table after a true result.

class CKivrelDoc;

bool RunMoveSelectionCommand(CKivrelDoc& doc, int glyph);
bool RunScaleSelectionCommand(CKivrelDoc& doc, int glyph);
bool RunRotateSelectionCommand(CKivrelDoc& doc, int glyph);
bool RunVerticalSkewCommand(CKivrelDoc& doc, int glyph);
bool RunHorizontalSkewCommand(CKivrelDoc& doc, int glyph);
