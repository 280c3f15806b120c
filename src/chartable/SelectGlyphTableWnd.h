#pragma once
// The character table as a modal chooser of glyphs (caption "グリフ選択"):
// the kerning pages and group dialogs let the user pick one or several
// glyphs of the font with it. A click toggles the glyph of a cell in the
// picked set (red check mark); glyphs the caller excluded carry a grey cross
// and cannot be picked; a double click or "OK" finishes, "キャンセル" or the
// close box cancels. The table's codes, ranges and display modes stay; its
// settings and placement are shared with the table and saved when the
// caller finally closes the window.
//
// Caller protocol: construct with the initial selection and the excluded
// glyphs, RunModalLoop over the calling window (the picker is modal to it),
// read m_pickedGlyphs on IDOK, then close() the window (the first close only
// ends the loop) and bring the caller back to the top. The window deletes
// itself.

#include "chartable/CharTableWnd.h"

#include <cstdint>
#include <vector>

class QEventLoop;
class QPushButton;

class SelectGlyphTableWnd : public CCharTableWnd {
public:
    SelectGlyphTableWnd(CKivrelDoc* document, bool vertical, std::vector<uint16_t> picked,
                        std::vector<uint16_t> excluded);
    ~SelectGlyphTableWnd() override;

    // Shows the window at the table's saved placement and runs until OK,
    // Cancel, a finishing double click or the close box: IDOK or IDCANCEL.
    int RunModalLoop(QWidget* caller);

    // Toggles the glyph of the cell under a client point (testOnly: only
    // whether it could); false off the grid, on an empty cell or an excluded glyph.
    bool PickAt(int x, int y, bool testOnly);
    // Keeps the picked glyphs the table's code kind can name (Shift-JIS and
    // JIS drop variation-sequence glyphs and glyphs without such a code).
    void FinishPicking();
    // The glyph a cell stands for in the picker; 0xFFFF for none.
    uint16_t PickGlyphOfCell(int column, int row) const;

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool m_bEnded = false;
    std::vector<uint16_t> m_excludedGlyphs; // sorted
    std::vector<uint16_t> m_pickedGlyphs;   // in the order picked
    int m_nPickCodeKind = 0;
    bool m_bVertical = false;
    int m_nBarTemplateId = 589;

    void DrawTable(QPainter& painter) override;

protected:
    bool ShowsGsubAlternateMarks() const override { return false; }
    bool ShowsIVSMarks() const override { return false; }
    bool ShowsOpenGlyphs() const override { return false; }
    void OnCodeKindChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddButtonRow();
    void EndModalLoop(int result);
    void DrawPickMarks(QPainter& painter);

    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QEventLoop* m_loop = nullptr;
    ulong m_lastPressTime = 0;
    QPoint m_lastPressCell{-1, -1};
    int m_nResult = 2;
};
