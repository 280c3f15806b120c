// Preview frames: following the edited glyph, the layout of their characters
// and their records.

#include "common/TestSupport.h"
#include "sysfonts/GlyphPreviewLayoutFile.h"
#include "sysfonts/PreviewFramePainter.h"
#include "sysfonts/PreviewGlyphRenderer.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every character one inch-tenth per point wide (1/10 inch at 1 pt... in
// ten-thousandths: advance = 100 × size), lines 120 × size high, ascent 88 × size.
class FixedMetrics : public PreviewMetricsSource {
public:
    PreviewCharMetrics Metrics(const QString&, bool, int, const GlyphPreviewChar& ch, int size) const override
    {
        const int advance = (ch.nCode == 10 || ch.nCode == 13) ? 0 : 100 * size;
        return {advance, m_cross * size, 88 * size, 32 * size};
    }
    int m_cross = 120;
};

std::vector<GlyphPreviewChar> Chars(const std::u32string& text)
{
    std::vector<GlyphPreviewChar> chars;
    for (char32_t c : text)
        chars.push_back({static_cast<uint32_t>(c), 0, 0});
    return chars;
}

std::u32string Codes(const std::vector<PlacedPreviewChar>& placed)
{
    std::u32string text;
    for (const PlacedPreviewChar& p : placed)
        text += static_cast<char32_t>(p.ch.nCode);
    return text;
}

TEST(PreviewFrameFollowing, CollectingMovesAnEqualEntryToTheInsertionEnd)
{
    struct Case {
        bool atHead;
        std::u32string before;
        char32_t added;
        std::u32string after;
    };
    const Case cases[] = {
        {false, U"AB", U'A', U"BA"},
        {false, U"AB", U'C', U"ABC"},
        {true, U"AB", U'B', U"BA"},
        {true, U"AB", U'C', U"CAB"},
        {false, U"", U'A', U"A"},
    };
    for (const Case& c : cases) {
        CPreview1SizeMultiCodeWaku frame;
        frame.m_bInsertAtHead = c.atHead;
        frame.m_arrChars = Chars(c.before);
        frame.AddCurrentChar(c.added, 0, 0);
        std::u32string after;
        for (const auto& ch : frame.m_arrChars)
            after += static_cast<char32_t>(ch.nCode);
        EXPECT_EQ(after, c.after);
    }
}

TEST(PreviewFrameFollowing, AFullListDropsItsOldestEntry)
{
    for (bool atHead : {false, true}) {
        CPreview1SizeMultiCodeWaku frame;
        frame.m_bInsertAtHead = atHead;
        constexpr auto kMaxChars = static_cast<uint32_t>(CPreview1SizeMultiCodeWaku::kMaxChars);
        for (uint32_t i = 0; i < kMaxChars; ++i)
            frame.m_arrChars.push_back({0x10000 + (atHead ? kMaxChars - 1 - i : i), 0, 0});
        frame.AddCurrentChar(0x41, 0, 0);
        ASSERT_EQ(frame.m_arrChars.size(), CPreview1SizeMultiCodeWaku::kMaxChars);
        const GlyphPreviewChar newest = atHead ? frame.m_arrChars.front() : frame.m_arrChars.back();
        const GlyphPreviewChar oldestLeft = atHead ? frame.m_arrChars.back() : frame.m_arrChars.front();
        EXPECT_EQ(newest.nCode, 0x41u);
        EXPECT_EQ(oldestLeft.nCode, 0x10001u) << "the oldest entry 0x10000 leaves";
    }
}

TEST(PreviewFrameLayout, OneCharacterFrameSizesItselfToItsSizes)
{
    CPreview1CodeMultiSizeWaku frame;
    frame.m_nX = 8;
    frame.m_nY = 16;
    frame.m_nWidth = 5000; // whatever was loaded
    frame.m_arrSizes = {10, 20};
    frame.SetCurrentChar(0x3042, 0, 0);
    const auto placed = frame.Layout(FixedMetrics(), {96, 96});
    ASSERT_EQ(placed.size(), 2u);
    // 10 pt: 1000/10000 inch → 9.6 → 10 px; 20 pt: 19.2 → 19 px.
    EXPECT_EQ(frame.m_nWidth, 2 * 4 + 10 + 19);
    // Line height at 20 pt: 2400 → 23.04 → 23 px.
    EXPECT_EQ(frame.m_nHeight, 23 + 8);
    EXPECT_EQ(placed[0].pen, QPoint(12, 16 + 4 + 17)); // ascent 1760 → 16.9 → 17
    EXPECT_EQ(placed[1].pen, QPoint(22, 37));
}

TEST(PreviewFrameLayout, VerticalOneCharacterFrameCentresNarrowColumns)
{
    CPreview1CodeMultiSizeWaku frame;
    frame.m_bVertical = true;
    frame.m_arrSizes = {10, 20};
    const auto placed = frame.Layout(FixedMetrics(), {96, 96});
    ASSERT_EQ(placed.size(), 2u);
    // Widest column 23 px; the 10-pt column (11.52 px) sits 5.76 → 6 px in.
    EXPECT_EQ(placed[0].pen, QPoint(4 + 23 - 6, 4));
    EXPECT_EQ(placed[1].pen, QPoint(4 + 23, 14));
    EXPECT_EQ(frame.m_nWidth, 23 + 8);
    EXPECT_EQ(frame.m_nHeight, 8 + 10 + 19);
}

TEST(PreviewFrameLayout, GlyphNumberFrameKeepsItsGlyph)
{
    CPreview1CodeMultiSizeWaku frame;
    frame.m_arrSizes = {72};
    frame.SetCurrentChar(0, 0, 1234);
    const auto placed = frame.Layout(FixedMetrics(), {96, 96});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].ch, (GlyphPreviewChar{0, 0, 1234}));
}

CPreview1SizeMultiCodeWaku CharsFrame(bool forward, const std::u32string& text, int width, int height)
{
    CPreview1SizeMultiCodeWaku frame;
    frame.m_bFixedChars = forward;
    frame.m_nSize = 10; // 10 px a character, 12 px a line (at 100 dpi)
    frame.m_nWidth = width;
    frame.m_nHeight = height;
    frame.m_arrChars = Chars(text);
    return frame;
}

TEST(PreviewFrameLayout, SeveralCharactersShowTheirFirstOrLastLines)
{
    struct Case {
        bool forward;
        std::u32string text;
        int width, height;
        std::u32string shown;
    };
    const Case cases[] = {
        {true, U"ABCDEF", 8 + 20, 8 + 12, U"AB"},     // one line of two
        {false, U"ABCDEF", 8 + 20, 8 + 12, U"EF"},    // the newest stay in view
        {true, U"ABCDEF", 8 + 20, 8 + 24, U"ABCD"},   // two lines
        {true, U"\nAB", 8 + 20, 8 + 12, U""},         // a first line feed on a one-line frame
        {true, U"A\nB", 8 + 20, 8 + 24, U"A\nB"},     // the line feed breaks the line
        {true, U"AB", 8 + 20, 2, U"AB"},              // at least one line
    };
    for (const Case& c : cases) {
        CPreview1SizeMultiCodeWaku frame = CharsFrame(c.forward, c.text, c.width, c.height);
        EXPECT_EQ(Codes(frame.Layout(FixedMetrics(), {100, 100})), c.shown);
    }
}

TEST(PreviewFrameLayout, LinesWrapDownOrLeftward)
{
    CPreview1SizeMultiCodeWaku frame = CharsFrame(true, U"ABC", 8 + 20, 8 + 24);
    auto placed = frame.Layout(FixedMetrics(), {100, 100});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[2].pen, QPoint(4, 4 + 9 + 12)); // ascent 880 → 8.8 → 9
    frame.m_bVertical = true;
    std::swap(frame.m_nWidth, frame.m_nHeight);
    placed = frame.Layout(FixedMetrics(), {100, 100});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].pen, QPoint(frame.m_nWidth - 4, 4));
    EXPECT_EQ(placed[2].pen, QPoint(frame.m_nWidth - 4 - 12, 4));
}

TEST(PreviewFrameLayout, ZeroLinePitchCountsAsOnePixel)
{
    FixedMetrics flat;
    flat.m_cross = 0;
    CPreview1SizeMultiCodeWaku frame = CharsFrame(true, U"ABCDEF", 8 + 20, 8 + 3);
    const auto placed = frame.Layout(flat, {100, 100});
    EXPECT_EQ(Codes(placed), U"ABCDEF");
}

TEST(PreviewFrameFonts, CharacterSetsAndVerticalFormsFollowTheFontKind)
{
    const std::pair<int, int> sets[] = {{0, 128}, {1, 0}, {2, 2}, {3, 128}, {4, 128}, {5, 128}, {6, 1}};
    for (auto [kind, set] : sets)
        EXPECT_EQ(CharSetFromFontKind(kind), set) << kind;
    CPreview1CodeMultiSizeWaku frame;
    frame.m_bVertical = true;
    frame.SetEditedFont(QStringLiteral("Latin"), 1);
    EXPECT_FALSE(frame.UsesVerticalForms());
    frame.SetEditedFont(QStringLiteral("Japanese"), 0);
    EXPECT_TRUE(frame.UsesVerticalForms());
}

} // namespace

namespace {

// Metrics of a font whose advances, lines and ascents are huge.
class HugeMetrics : public PreviewMetricsSource {
public:
    PreviewCharMetrics Metrics(const QString&, bool, int, const GlyphPreviewChar&, int size) const override
    {
        return {1'000'000 * size, 1'000'000 * size, 900'000 * size, 100'000 * size};
    }
};

// Frames whose every stored field is at the top of its range: at the far
// corner of the page, as large as the file holds, with the widest margin;
// the one-character frames with 60,000 sizes of the largest point size.
PreviewFrameList FramesAtTheirLimits()
{
    PreviewFrameList frames;
    for (const bool vertical : {false, true}) {
        auto sizes = std::make_unique<CPreview1CodeMultiSizeWaku>();
        sizes->m_arrSizes.assign(60000, uint16_t(CGlyphPreviewWaku::kMaxPointSize));
        auto chars = std::make_unique<CPreview1SizeMultiCodeWaku>();
        chars->m_nSize = CGlyphPreviewWaku::kMaxPointSize;
        chars->m_arrChars = Chars(U"永\n字あ");
        const std::initializer_list<CGlyphPreviewWaku*> both = {sizes.get(), chars.get()};
        for (CGlyphPreviewWaku* frame : both) {
            frame->m_nX = frame->m_nY = frame->m_nWidth = frame->m_nHeight = frame->m_nMargin = 65535;
            frame->m_bVertical = vertical;
            frame->m_bSelected = true;
        }
        frames.push_back(std::move(sizes));
        frames.push_back(std::move(chars));
    }
    return frames;
}

// Painted at a screen's and a printer's resolution, alone and among several
// selected frames, with fonts of ordinary and of huge metrics, every frame
// keeps to the largest size a frame may take, and its rectangle, band and
// handles are formed without leaving the int range (the sanitizer build
// reports any overflow).
TEST(PreviewFrameLayout, FramesAtTheirLimitsPaintWithinTheLargestFrame)
{
    PreviewFrameList frames;
    ASSERT_EQ(ReadPreviewLayout(WritePreviewLayout(FramesAtTheirLimits()), frames), kPreviewReadOk);
    ASSERT_EQ(frames.size(), 4u);
    const FixedMetrics ordinary;
    const HugeMetrics huge;
    CPreviewGlyphRenderer renderer;
    QImage page(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    const std::initializer_list<const PreviewMetricsSource*> fonts = {&ordinary, &huge};
    for (const PreviewMetricsSource* metrics : fonts) {
        for (const PreviewResolution dpi : {PreviewResolution{96, 96}, PreviewResolution{2400, 2400}}) {
            for (const auto& frame : frames) {
                SCOPED_TRACE(testing::Message() << "kind " << frame->m_nKind << (frame->m_bVertical ? " vertical" : "")
                                                << " at " << dpi.dpiX << " dpi");
                for (const bool several : {false, true})
                    PaintPreviewFrame(painter, *frame, *metrics, renderer, dpi, several);
                EXPECT_LE(frame->m_nWidth, CGlyphPreviewWaku::kMaxFrameSize);
                EXPECT_LE(frame->m_nHeight, CGlyphPreviewWaku::kMaxFrameSize);
                EXPECT_EQ(frame->Rect(), QRect(65535, 65535, frame->m_nWidth, frame->m_nHeight));
            }
        }
    }
    // The one-character frames grow to the largest frame along their line.
    EXPECT_EQ(frames[0]->m_nWidth, CGlyphPreviewWaku::kMaxFrameSize);
    EXPECT_EQ(frames[2]->m_nHeight, CGlyphPreviewWaku::kMaxFrameSize);
}

// A layout of sizes no frame can show (60,000 sizes of 65,535 points) is
// refused, and the page names the limit.
TEST(PreviewFrameLayout, SizesPastTheLargestPointSizeAreRefused)
{
    QFile file(FixturePath(QStringLiteral("prev-huge-sizes.prev")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PreviewFrameList frames;
    EXPECT_EQ(ReadPreviewLayout(file.readAll(), frames), kPreviewSizeTooLarge);
    EXPECT_TRUE(frames.empty());
}

} // namespace
