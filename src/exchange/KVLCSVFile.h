#pragma once
// The glyph CSV file: one glyph's outline as rows of point kind, x and y,
// optionally after a line with the advance width. Written in code page 932
// with CR LF line ends, read as every user text file is (platform/UserText.h):
//
//   文字幅=1000            (optional)
//   "種別","X","Y"
//   1,100,0                kind 1 starts a contour (on-curve), 2 on-curve, 3 control
//
// Contour ends are not stored: a contour ends before the next kind-1 row or
// at the end of the file. Reading checks the rows against the contour
// grammar (control points in pairs, a new contour only after three points)
// and refuses coordinates that do not fit the outline's 16-bit fields and
// lines whose bytes cannot be decoded; a file that fails appends nothing.

#include "geometry/GlyphPoint.h"
#include "platform/DiskFile.h"
#include "platform/MessageService.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What reading the text of a glyph CSV file found.
struct GlyphCsvParse {
    // Empty: neither a row nor an advance width (an empty file, a mark or a
    // header alone, blank lines).
    enum class Outcome { Read, Empty, GrammarError, RangeError };
    Outcome outcome = Outcome::Empty;
    // The points of the file's contours, the last of each flagged as its end.
    std::vector<CGlyphPoint> points;
    std::optional<int> advanceWidth;
    // The row (counting non-empty rows from 1) of a grammar or range error.
    int errorRow = 0;
};

class CKVLCSVFile : public DiskFile {
public:
    // The whole file's bytes for an outline; no advance line when the
    // advance width is negative.
    static QByteArray FormatOutline(const std::vector<CGlyphPoint>& outline, int advanceWidth);
    // The file's text, already decoded.
    static GlyphCsvParse ParseOutline(const QString& text);

    // Writes the whole file into the open file; false after a write error,
    // which has been shown.
    bool WriteOutline(const std::vector<CGlyphPoint>& outline, int advanceWidth);
    // Reads the rest of the open file and appends its points to
    // `destination`, which must be empty or end with a closed contour. True
    // with the points appended and `advanceWidth` set when the file gives one
    // (0..65535); false with `destination` and `advanceWidth` unchanged and,
    // for a grammar, range, undecodable-byte or read error and a file
    // without rows, the message that says why in `refusal` (left empty for
    // a destination that ends in an open contour).
    bool ReadOutline(std::vector<CGlyphPoint>& destination, int& advanceWidth, MessageRequest& refusal);
};

// The file operations behind the document's CSV commands, on a path.
// Export shows its own open and write errors. Import gives its refusal,
// the open error among them, for the caller to show or list; the second
// form shows it with `showMessages`, and a read error always.
bool WriteGlyphCsvFile(const QString& path, const std::vector<CGlyphPoint>& outline, int advanceWidth);
bool ReadGlyphCsvFile(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                      MessageRequest& refusal);
bool ReadGlyphCsvFile(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                      bool showMessages);
