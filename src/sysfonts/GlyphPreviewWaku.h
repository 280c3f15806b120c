#pragma once
// The preview frames: rectangles of the preview page that set sample text in
// one font. A one-character frame (kind 1) shows one character at several
// point sizes and sizes itself to them; a several-characters frame (kind 2)
// wraps a list of characters at one size into the rectangle the user gave it.
// By default a frame follows the edited glyph: kind 1 shows it, kind 2
// collects it.
//
// Everything here is headless: the records, the layout of the characters in
// pixels (from metrics the caller supplies, in ten-thousandths of an inch) and
// the rules by which frames follow the edited glyph. Painting is the view's.

#include "sysfonts/PreviewRecordBytes.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One character of a frame: a code point with its variation selector, or
// (code 0) a glyph drawn by number.
struct tagGLYPHPREVIEWCHAR {
    uint32_t nCode = 0;
    uint32_t nSelector = 0;
    uint16_t nGlyph = 0;
    bool operator==(const tagGLYPHPREVIEWCHAR&) const = default;
};
using GlyphPreviewChar = tagGLYPHPREVIEWCHAR;

// Outcomes of reading a frame record or a layout file.
enum PreviewReadResult : int {
    kPreviewReadOk = 0,
    kPreviewNotPreviewFile = 1,
    kPreviewUnsupportedVersion = 2,
    kPreviewShortRead = 3,
    kPreviewNewerVersion = 4,
    kPreviewFileError = 6,
    kPreviewSizeTooLarge = 7, // a frame's point size above CGlyphPreviewWaku::kMaxPointSize
    kPreviewNoKnownFrame = 8, // frames claimed, every one of a kind this program does not know
};

// The character set a frame takes with the edited font's kind.
uint8_t CharSetFromFontKind(int fontKind);
// Japanese font kinds set vertical text with the font's vertical forms.
bool IsJapaneseFontKind(int fontKind);

// The metrics of one character at a point size, in ten-thousandths of an
// inch: the advance along the line, the cross extent (line height, or column
// width when vertical), ascent and descent.
struct PreviewCharMetrics {
    int advance = 0;
    int cross = 0;
    int ascent = 0;
    int descent = 0;
};

class PreviewMetricsSource {
public:
    virtual ~PreviewMetricsSource() = default;
    virtual PreviewCharMetrics Metrics(const QString& face, bool vertical, int charSet, const GlyphPreviewChar& ch,
                                       int pointSize) const = 0;
};

// One character placed by a frame's layout: horizontal frames give the pen on
// the baseline at the character's left, vertical frames the top of the
// column's right edge (the character's cell lies left of it).
struct PlacedPreviewChar {
    GlyphPreviewChar ch;
    int pointSize = 0;
    QPoint pen;
    int advance = 0; // pixels along the line
    int cross = 0;   // pixels across the line
    int ascent = 0;  // pixels
};

struct PreviewResolution {
    int dpiX = 96;
    int dpiY = 96;
};

class CGlyphPreviewWaku {
public:
    // The largest point size a frame shows, as its property dialogs allow;
    // a layout or a copied frame with a larger one is refused.
    static constexpr int kMaxPointSize = 999;
    // The layout file keeps a frame's width and height in 16 bits: a frame
    // that sizes itself grows no larger, and its samples beyond are clipped.
    // So every edge and handle of a frame on the page stays far inside the
    // int range its rectangles are painted with.
    static constexpr int kMaxFrameSize = 65535;

    virtual ~CGlyphPreviewWaku() = default;

    // Appends the frame record (base part and kind part).
    virtual void Save(PreviewRecordWriter& out) const;
    // Reads a frame record; a PreviewReadResult.
    virtual int Load(PreviewRecordReader& in);
    virtual std::unique_ptr<CGlyphPreviewWaku> Clone() const = 0;
    // Places the characters to draw; kind 1 also resizes itself to them.
    virtual std::vector<PlacedPreviewChar> Layout(const PreviewMetricsSource& metrics,
                                                  const PreviewResolution& dpi) = 0;

    // The frame on the page; its far edges saturate at the int range.
    QRect Rect() const;
    // The face drawn with: vertical Japanese kinds take the vertical forms.
    bool UsesVerticalForms() const { return m_bVertical && IsJapaneseFontKind(m_nFontKind); }
    // Takes the edited font.
    void SetEditedFont(const QString& face, int fontKind);
    // The selection handles (1 top-left clockwise to 8 left); empty for others.
    QRect HandleRect(int handle) const;

    int m_nKind = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nMargin = 4;
    bool m_bVertical = false;
    bool m_bOtherFont = false;
    uint8_t m_nCharSet = 128;
    uint8_t m_nFontKind = 0;
    QString m_strFaceName;
    bool m_bSelected = false; // never stored

protected:
    void SaveBase(PreviewRecordWriter& out) const;
    int LoadBase(PreviewRecordReader& in);
};

// A one-character frame at several sizes.
class CPreview1CodeMultiSizeWaku : public CGlyphPreviewWaku {
public:
    CPreview1CodeMultiSizeWaku() { m_nKind = 1; }

    void Save(PreviewRecordWriter& out) const override;
    int Load(PreviewRecordReader& in) override;
    std::unique_ptr<CGlyphPreviewWaku> Clone() const override;
    std::vector<PlacedPreviewChar> Layout(const PreviewMetricsSource& metrics, const PreviewResolution& dpi) override;

    void SetCurrentChar(uint32_t code, uint32_t selector, uint16_t glyph);
    GlyphPreviewChar Char() const { return {m_nCode, m_nSelector, m_nGlyph}; }

    static std::vector<uint16_t> DefaultSizes();

    std::vector<uint16_t> m_arrSizes;
    bool m_bFixedChar = false;
    uint32_t m_nCode = 0;
    uint32_t m_nSelector = 0;
    uint16_t m_nGlyph = 0;
};

// A several-characters frame at one size.
class CPreview1SizeMultiCodeWaku : public CGlyphPreviewWaku {
public:
    // The count field of a record is 16-bit: no list grows beyond it.
    static constexpr size_t kMaxChars = 65535;

    CPreview1SizeMultiCodeWaku() { m_nKind = 2; }

    void Save(PreviewRecordWriter& out) const override;
    int Load(PreviewRecordReader& in) override;
    std::unique_ptr<CGlyphPreviewWaku> Clone() const override;
    std::vector<PlacedPreviewChar> Layout(const PreviewMetricsSource& metrics, const PreviewResolution& dpi) override;

    // Writes the record with the character list, or with an empty one.
    void SaveWithChars(PreviewRecordWriter& out, bool withChars) const;
    // Moves an equal entry to the front or the back, the oldest leaving a full list.
    void AddCurrentChar(uint32_t code, uint32_t selector, uint16_t glyph);

    std::vector<GlyphPreviewChar> m_arrChars;
    uint16_t m_nSize = 0;
    bool m_bInsertAtHead = false;
    bool m_bFixedChars = false;

private:
    struct VisibleRange {
        size_t first = 0;
        size_t end = 0; // one past the last
    };
    VisibleRange ChooseVisible(const std::vector<int>& advances, int lines, int lineLength) const;
    size_t ReferenceEntry() const;
};

// Reads one record of that kind; null (with the result) when it fails or the
// kind is unknown (result 0 then).
std::unique_ptr<CGlyphPreviewWaku> LoadPreviewFrame(uint16_t kind, PreviewRecordReader& in, int& result);
