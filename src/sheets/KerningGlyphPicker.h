#pragma once
// How the kerning pages and group dialogs let the user pick glyphs in the
// character table run as a chooser. The table's chooser is installed by the
// wing that owns it; until one is installed the quiet default answers as a
// cancelled pick, so the buttons that open it do nothing.

#include <QString>

#include <cstdint>
#include <vector>

class CKivrelDoc;
class QWidget;

struct GlyphPickRequest {
    bool vertical = false;
    // Picked at the start; the result, in the order the user picked.
    std::vector<uint16_t> picked;
    // Shown crossed out; cannot be picked.
    std::vector<uint16_t> excluded;
};

class CKerningGlyphPicker {
public:
    virtual ~CKerningGlyphPicker() = default;
    // Runs the chooser modally over `caller` (disabled meanwhile); true on OK.
    virtual bool PickGlyphs(CKivrelDoc& document, QWidget* caller, GlyphPickRequest& request);

    // The chooser in force; the quiet default unless another was installed.
    static CKerningGlyphPicker& Current();
    // Installs a chooser (null: the default) and returns the previous one.
    static CKerningGlyphPicker* Install(CKerningGlyphPicker* picker);
};

// The text that names picked glyphs in a character box: each glyph's
// character with its variation selector, or "@id;" when it has none.
QString PickedGlyphsText(const CKivrelDoc& document, const std::vector<uint16_t>& glyphs);
