#pragma once
// The kerning previews: the same glyphs drawn without and with kerning, as
// two rows (horizontal) or two columns (vertical), with their advance boxes.
// CKerningPreview shows the per-character page's glyph string with the
// values of its working pairs; CGroupKerningPreview one glyph of each class
// of the selected class pair with that pair's value. Both only paint the
// layout of KerningPreviewLayout; outlines are loaded lazily and stay loaded.

#include "formats/FontFileView.h"
#include "sheets/KernPairRows.h"
#include "sheets/KerningPreviewLayout.h"

#include <QWidget>

#include <vector>

class CKivrelDoc;

class CKerningPreviewBase : public QWidget {
    Q_OBJECT
public:
    explicit CKerningPreviewBase(QWidget* parent = nullptr);

    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetVertical(bool vertical) { m_bVertical = vertical; }
    bool m_bProportional = false;

    // What would be painted now.
    KerningPreviewLayout CurrentLayout() const;

protected:
    virtual PreviewFrame Frame() const = 0;
    virtual int KerningAfter(size_t index) const = 0;
    void paintEvent(QPaintEvent* event) override;

    std::vector<uint16_t> m_glyphs;
    bool m_bVertical = false;
    CKivrelDoc* m_pDoc = nullptr;

private:
    PreviewGlyphMetrics Metrics(uint16_t glyph) const;
    void PaintLine(QPainter& painter, const std::vector<PreviewCell>& cells, int em, bool captions);
    void PaintTitles(QPainter& painter, const KerningPreviewLayout& layout);

    FontFileView m_file;
};

class CKerningPreview : public CKerningPreviewBase {
    Q_OBJECT
public:
    using CKerningPreviewBase::CKerningPreviewBase;

    void SetGlyphString(const std::vector<uint16_t>& glyphs) { m_glyphs = glyphs; }
    void SetSize(int points) { m_nSize = points; }
    int Size() const { return m_nSize; }
    // The page's working collection of the orientation shown.
    const CKernPairRows* m_pPairs = nullptr;

protected:
    PreviewFrame Frame() const override;
    int KerningAfter(size_t index) const override;

private:
    int m_nSize = 100;
};

class CGroupKerningPreview : public CKerningPreviewBase {
    Q_OBJECT
public:
    using CKerningPreviewBase::CKerningPreviewBase;

    void SetPair(const std::vector<uint16_t>& glyphs, int16_t value)
    {
        m_glyphs = glyphs;
        m_nValue = value;
    }

protected:
    PreviewFrame Frame() const override;
    int KerningAfter(size_t) const override { return m_nValue; }

private:
    int16_t m_nValue = 0;
};
