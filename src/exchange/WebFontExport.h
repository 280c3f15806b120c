#pragma once
// The one-character web-font export: the chosen outputs (.woff, .otf, .svg,
// and the .html sample page) written under one base path from the glyph of
// the source font, through a headless export document.

#include <QString>

#include <cstdint>

class CKivrelDoc;
class QWidget;

struct WebFontChoices {
    bool woff = true;
    bool svg = true;
    bool openType = true;
    bool sampleHtml = true;
};

// The base path of a chosen file: the path itself, unless its extension is
// one of the outputs' (.woff, .svg, .otf, .htm, .html, any case), which is
// dropped. "a.woff" gives "a", "a.b" stays "a.b".
QString WebFontBasePath(const QString& chosenPath);
// The dialog's default file name: "EUDC" in gaiji mode, else the PostScript
// name without characters a file name cannot hold and without spaces; then
// "_" and the code in lower-case hexadecimal, or "_xxxx" without a code.
QString DefaultWebFontFileName(const QString& postScriptName, uint32_t code, bool gaijiMode);

// Writes the chosen files in the order WOFF, OpenType, SVG, sample page;
// the first failure (told with a message) ends the export, the files
// written before it stay. The glyph's outline must be loaded. True when
// every chosen file was written.
bool ExportWebFont(const CKivrelDoc& source, uint16_t glyph, uint32_t code, const QString& basePath,
                   const WebFontChoices& choices, const QString& notice);

// The command: the save dialog with the document's default name, the
// settings' choices and the glyph's code, then the export of the dialog's
// base path and choices. The glyph is loaded first when it is not yet.
void RunWebFontExportCommand(CKivrelDoc& source, uint16_t glyph, uint32_t code, bool gaijiMode, QWidget* parent);
