#pragma once
// Bringing the font's glyph window forward before a table opens a glyph in it.

class CKivrelDoc;

// Raises the main window and, unless a glyph window is already the active one,
// activates the window that last showed this document, so that the glyph
// opens beside what the user was working on.
void ActivateLastFontWindow(CKivrelDoc& doc);
