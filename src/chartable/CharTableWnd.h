#pragma once
// The character table window: the least the font document needs until the
// character tables are built. It keeps the list of created characters (the
// glyphs opened for editing), which the document adds to and removes from,
// and the glyph it was asked to show. The table's grid, code bar, list and
// text-file modes come with the character tables.

#include <QWidget>

#include <cstdint>
#include <vector>

class CKivrelDoc;

class CCharTableWnd : public QWidget {
public:
    explicit CCharTableWnd(CKivrelDoc* document, QWidget* parent = nullptr);
    ~CCharTableWnd() override;

    // Adds the glyph of the code (code kind 4: the glyph id) to the created
    // characters; non-zero when it was added, 0 when the code has no glyph or
    // the glyph is already listed.
    int AddCreatedChar(int codeKind, uint32_t code, int vertical);
    // Removes every entry of the glyph; true when one was removed.
    bool RemoveCreatedChar(uint16_t glyph);
    // Rebuilds the display after entries were added or removed.
    void RefreshLayout();
    // Makes the glyph visible and selected.
    void GoToGlyph(uint16_t glyph);

    const std::vector<uint16_t>& CreatedChars() const { return m_createdChars; }
    int LayoutCount() const { return m_layoutCount; }
    uint16_t SelectedGlyph() const { return m_selectedGlyph; }

private:
    CKivrelDoc* m_pDoc;
    std::vector<uint16_t> m_createdChars;
    int m_layoutCount = 0;
    uint16_t m_selectedGlyph = 0xFFFF;
};
