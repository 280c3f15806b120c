#pragma once
// The preview of the proportional-metrics list: the chosen glyph set once
// with its full advance and once with its proportional adjustment, side by
// side (vertical) or one above the other (horizontal).

#include "formats/FontFileView.h"
#include "sheets/PropoMetricsList.h"

#include <QWidget>

#include <optional>

class CKivrelDoc;

class CGPOSPropoPreviewGypyh : public QWidget {
public:
    explicit CGPOSPropoPreviewGypyh(QWidget* parent = nullptr);

    void SetGlyph(int glyph) { m_nGlyph = glyph; }
    void SetVertical(bool vertical) { m_bVertical = vertical; }
    void SetDocument(CKivrelDoc* doc) { m_pDoc = doc; }
    int Glyph() const { return m_nGlyph; }
    bool IsVertical() const { return m_bVertical; }

    // Where the shown glyph is drawn; nothing without a glyph or without its
    // entry in the chosen store.
    std::optional<PropoPreviewLayout> Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int VerticalOrigin(uint16_t glyph) const;

    FontFileView m_file;
    CKivrelDoc* m_pDoc = nullptr;
    int m_nGlyph = -1;
    bool m_bVertical = false;
};
