#pragma once
// The one-character web font: a complete OpenType (CFF) font of three glyphs
// (.notdef, the space and the exported glyph) that maps one Unicode value to
// glyph 2. It is built by a second, headless document, the export document,
// through the document's own table writers, in a memory image whose tables
// lie in the order head, hhea, maxp, OS/2, hmtx, cmap, post, name, CFF from
// offset 156, each 4-aligned, the directory in ascending tag order.

#include <QByteArray>
#include <QString>

#include <cstdint>

class CKivrelDoc;

// The notice text of the web fonts: CFF Notice, name ID 0 and the SVG
// font's metadata.
QString WebFontNotice();
// The longest notice, in Shift-JIS bytes, that the name records can carry.
constexpr int kWebFontNoticeLimit = 255;

// The table setters: each fills fields of the export document and the
// directory length of its table.
void SetWebFontMaxp(CKivrelDoc& doc);
void SetWebFontHead(CKivrelDoc& doc);
void SetWebFontCmap(CKivrelDoc& doc, uint32_t code);
void SetWebFontHmtx(CKivrelDoc& doc);
void SetWebFontOS2(CKivrelDoc& doc, uint32_t code);
// False when the notice is longer than kWebFontNoticeLimit bytes.
bool SetWebFontName(CKivrelDoc& doc, const QString& notice);
void SetWebFontCFF(CKivrelDoc& doc, uint32_t code, const QString& notice);
// The three placeholder charstrings: .notdef without width, the space and
// glyph 2 at nominalWidthX.
void SetWebFontCharStrings(CKivrelDoc& doc);

// Builds the whole font with a placeholder glyph 2 into `image` (replaced).
// False, after a message, when the notice is too long or the CFF table
// cannot be built; `image` is then empty.
bool BuildWebFontImage(CKivrelDoc& doc, uint32_t code, const QString& notice, QByteArray& image);

// Whether a value can be exported as a character: a scalar value from
// U+0021 to U+10FFFF that is not a surrogate.
bool IsExportableCodePoint(uint32_t code);

// Builds the font of the source's glyph into `image`: dates now, the
// source's metrics scaled to 1000 units per em, the glyph's outline scaled,
// cleaned and encoded, the extents and style fields recomputed. False after
// a message when a scaled value leaves 16 bits, the glyph cannot be
// encoded, the image cannot be built or its table directory does not
// describe its bytes; `image` then holds nothing usable.
// The source glyph's outline must already be loaded.
bool BuildWebFont(CKivrelDoc& doc, const CKivrelDoc& source, uint16_t glyph, uint32_t code,
                  const QString& notice, QByteArray& image);

// A value scaled from the source's em to 1000 units, half away from zero.
int64_t ScaleToWebFontEm(int64_t value, uint16_t sourceUnitsPerEm);
