#pragma once
// What the character table wing offers the rest of the program, installed
// behind the interfaces the document and the sheets own: the outline copy
// and the replacing paste of the table's cell commands (through the glyph
// clipboard), and the glyph picker the kerning pages and group dialogs open.

#include "sheets/KerningGlyphPicker.h"

// The picker: the character table run as a modal chooser over the caller.
class CharTableGlyphPicker : public CKerningGlyphPicker {
public:
    bool PickGlyphs(CKivrelDoc& document, QWidget* caller, GlyphPickRequest& request) override;
};

void InstallCharTableServices();
// Puts back the quiet picker when ours is still the one installed.
void RemoveCharTableServices();
