#pragma once
// What one cell of the gaiji code picker shows: the glyph being edited
// (drawn from its outline) or the character as the linked face draws it,
// with the gaiji file linked to that face for what the face lacks.

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

class CKivrelDoc;
class QPainter;

class GaijiCodeCells {
public:
    GaijiCodeCells(CKivrelDoc* doc, const QString& faceName);

    // Draws the character of `code` (of the grid's kind, 0 Shift-JIS or 1
    // Unicode) into the square at `cell`, its text `size` pixels high.
    void draw(QPainter& painter, const QRect& cell, uint32_t code, int codeKind, int size) const;
    // Whether the cell shows the edited outline rather than the linked face's
    // character: the glyph was changed, or the program is not in gaiji mode.
    bool showsOutline(uint32_t code, int codeKind) const;

private:
    uint16_t glyphOf(uint32_t code, int codeKind) const;

    CKivrelDoc* m_doc;
    QStringList m_families;
};
