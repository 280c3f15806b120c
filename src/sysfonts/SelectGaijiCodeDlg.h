#pragma once
// The gaiji code picker ("コードの選択"): a grid of sixteen columns of the
// private-use codes the font's character map covers, in Shift-JIS or
// Unicode, each cell drawn with the glyph being edited or as the linked face
// shows it, an enlarged preview of the current code, and the kind to show.
// The user picks with the mouse and confirms; the chosen code goes into the
// history of chosen codes.

#include "sysfonts/GaijiCodeGrid.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class CKivrelDoc;
class GaijiCodeCells;
class QComboBox;
class QLabel;
class QScrollBar;

class CSelectGaijiCodeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectGaijiCodeDlg(QWidget* parent = nullptr);
    ~CSelectGaijiCodeDlg() override;

    // 1 after OK, otherwise 2.
    int DoModal();
    // Builds the grid from the inputs; DoModal calls it, tests may first.
    void Prepare();

    // In: the gaiji font file name, the display's code kind (0 Shift-JIS,
    // otherwise Unicode), the glyph count, the document's file name and the
    // starting code. Out: the chosen code and the possibly changed kind.
    QString m_strFontFile;
    int m_nCodeKind = 1;
    int m_nGlyphs = 0;
    QString m_strFileName;
    uint32_t m_dwCode = 0;
    // The face the gaiji font is linked to; the main frame's when left empty.
    QString m_strFaceName;
    // The document whose glyphs are shown; the current one when left null.
    QPointer<CKivrelDoc> m_pDoc;

    const GaijiCodeGrid& grid() const { return *m_grid; }
    QWidget* gridView() const { return m_gridView; }
    QComboBox* kindCombo() const { return m_kindCombo; }
    QLabel* codeLabel() const { return m_codeLabel; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    // The client point of a code's cell centre in the grid view (for tests).
    QPoint cellCentre(uint32_t code) const;

    // The grid's geometry for its view's size.
    int cellSize() const;
    QRect cellsArea() const;
    // The code at a point of the grid view; 0 for none.
    uint32_t codeAt(const QPoint& point) const;

    void paintGrid(QPainter& painter);
    void paintPreview(QPainter& painter, const QRect& box);
    void clickCode(const QPoint& point, bool confirm);
    void wheelRows(int rows);

public slots:
    void accept() override;

protected:
    void done(int result) override;

private:
    void buildWidgets();
    void onCodeKindChanged(int index);
    void refresh();
    void updateScrollRange();

    std::unique_ptr<GaijiCodeGrid> m_grid;
    std::unique_ptr<GaijiCodeCells> m_cells;
    QWidget* m_gridView = nullptr;
    QWidget* m_preview = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QComboBox* m_kindCombo = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_fontLabel = nullptr;
};
