#pragma once
// The headless side of the related-character window: which groups a
// character belongs to, the list the window shows for a document, and the
// bytes of the list saved as text.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// One group as shown: code points.
using CDWordArray2 = std::vector<uint32_t>;

// Appends every built-in group holding the code, then one group per radical
// row holding it, each sorted ascending. Always true.
bool GetRelatedCharGroups(uint32_t code, std::vector<CDWordArray2>& groups);

struct RelatedListOptions {
    int drawOrder = 1;            // 1 Unicode order, 0 Shift-JIS order
    bool onlyCreated = false;     // only glyphs with an outline or the modified mark
};

// The groups shown for the code in the document: the code itself, characters
// without a glyph and (by the options) others are removed; emptied groups go.
std::vector<CDWordArray2> BuildRelatedList(CKivrelDoc& doc, uint32_t code, const RelatedListOptions& options);

// All shown characters in display order, later repeats removed.
std::vector<uint32_t> RelatedListCharacters(const std::vector<CDWordArray2>& groups);

// UTF-16LE with the byte-order mark; empty (no mark) when nothing is shown.
QByteArray RelatedListText(const std::vector<CDWordArray2>& groups);

// Writes the text to the path; a file that cannot be created is reported
// with the shared file-open message and false.
bool SaveRelatedListText(const QString& path, const std::vector<CDWordArray2>& groups);
