// Copy and paste of outlines in our own format and the sibling editor's,
// between fonts of different em sizes, with the repeated-paste offset and
// the fall-through to the metafile.

#include "../common/MessageRecorder.h"
#include "../common/TestSupport.h"
#include "editor/GlyphClipboard.h"
#include "editor/PasteSources.h"
#include "formats/GlyphClipboardFormat.h"
#include "formats/LittleEndian.h"
#include "geometry/CurveMath.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;
using namespace PointFlag;

// The document's side of a glyph window, without the window.
class StubView : public CGlyphViewLink {
public:
    // The glyph number is fixed for the stub's life, so the test that builds the view decides
    // which record PasteIntoGlyphView fills.
    explicit StubView(int glyph) : m_glyph(glyph) {}
    int GetShownGlyph() const override { return m_glyph; }
    void ShowCurrentGlyph() override {}
    void RefreshGlyphView() override { ++refreshes; }
    void ActivateFrame() override {}
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}
    // Counts the redraw requests, so a test can tell that one paste asks for exactly one redraw.
    int refreshes = 0;

private:
    int m_glyph;
};

// Builds a document without a font file: glyphs 0 to 3 exist with empty outlines. Each record is
// marked loaded because there is no file to read an outline from. The em, ascent and descent are
// what pasted coordinates are scaled to.
void MakeDocument(CKivrelDoc& doc, uint16_t unitsPerEm, uint16_t ascent, uint16_t descent)
{
    doc.m_head.unitsPerEm = unitsPerEm;
    doc.m_Ascent = ascent;
    doc.m_Descent = descent;
    doc.AllocateGlyphRecords(4);
    for (CCharData& record : doc.m_CharData)
        record.m_bOutlineLoaded = 1;
}

// Takes the outline by value and returns the changed copy, so the constant kSquare stays
// unselected for later comparisons.
Outline SelectAll(Outline points)
{
    for (CGlyphPoint& p : points)
        p.flags |= Selected;
    return points;
}

// Keeps only the on-curve and contour bits. Pasted points come back with Selected set, which would
// make a direct comparison with the plain expected points fail.
Outline Shape(const Outline& points)
{
    Outline result;
    for (const CGlyphPoint& p : points)
        result.emplace_back(p.x, p.y, p.flags & (OnCurve | ContourStart | ContourEnd));
    return result;
}

// Runs counter-clockwise with y upwards. 0x0101 is an on-curve point that starts a contour, 0x0201
// one that ends it.
const Outline kSquare {{100, 100, 0x0101}, {300, 100, 1}, {300, 300, 1}, {100, 300, 0x0201}};

// Lays out a clipboard block as little-endian 16-bit words: a 12-byte header of six words with the
// point count last, then x, y and flags for each point, 6 bytes together. The count is written as
// given and not checked against the words, which lets a test claim more points than it supplies or
// a negative number.
QByteArray Block(int16_t count, const std::vector<int16_t>& words, uint16_t ascent, uint16_t descent,
                 uint16_t unitsPerEm)
{
    LittleEndianWriter out;
    for (int v : {int(ascent), int(descent), int(unitsPerEm), 0, 0, int(count)})
        out.u16(uint16_t(v));
    for (int16_t w : words)
        out.s16(w);
    return out.take();
}

std::unique_ptr<QMimeData> Mendro(const QByteArray& block)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kMendroClipboardMime), block);
    return data;
}

TEST(GlyphClipboard, CopyFromA1000UnitFontIntoA2048UnitFontScales)
{
    CKivrelDoc source;
    ASSERT_TRUE(source.LoadFontFile(FixturePath("latin-253.otf")));
    ASSERT_EQ(source.m_head.unitsPerEm, 1000);
    CKivrelDoc target;
    ASSERT_TRUE(target.LoadFontFile(FixturePath("latin-2048.otf")));
    ASSERT_EQ(target.m_head.unitsPerEm, 2048);
    const uint16_t from = source.GetGlyphIndex('A', 0, 3, 0);
    const uint16_t into = target.GetGlyphIndex(' ', 0, 3, 0);
    ASSERT_TRUE(source.LoadGlyph(from));
    ASSERT_TRUE(target.LoadGlyph(into));
    const Outline copied = SelectAll(source.m_CharData[from].m_Outline);
    ASSERT_FALSE(copied.empty());
    const auto data = CreateOutlineDataSource(source, copied);
    ASSERT_TRUE(PastePrivateOutline(target, *data, into));
    const Outline& pasted = target.m_CharData[into].m_Outline;
    // Equal sizes also need the target's space glyph to start without points, since this paste
    // appends to what is there.
    ASSERT_EQ(pasted.size(), copied.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        // The factor is 2048 / 1000, so a coordinate of 500 becomes 1024.
        EXPECT_EQ(pasted[i].x, RoundToFontUnit(copied[i].x * 2.048)) << i;
        EXPECT_EQ(pasted[i].y, RoundToFontUnit(copied[i].y * 2.048)) << i;
        EXPECT_TRUE(pasted[i].HasFlag(Selected));
    }
}

TEST(GlyphClipboard, PastingTheSameContourTwiceStepsByTheGrid)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    doc.m_Settings.nGridSize = 4;
    Outline& outline = doc.m_CharData[1].m_Outline;
    outline = SelectAll(kSquare);
    // This triangle stays unselected and off the clipboard. It shows that a paste goes after the
    // existing points and leaves them unselected.
    outline.push_back({500, 500, 0x0101});
    outline.push_back({600, 500, 1});
    outline.push_back({600, 600, 0x0201});
    const auto data = CreateOutlineDataSource(doc, Outline(outline.begin(), outline.begin() + 4));
    ASSERT_TRUE(PastePrivateOutline(doc, *data, 1));
    ASSERT_TRUE(PastePrivateOutline(doc, *data, 1));
    // 4 points of the square, 3 of the triangle and 4 for each of the two pastes. The copies
    // therefore start at indices 7 and 11.
    ASSERT_EQ(outline.size(), 15u);
    for (size_t i = 0; i < 4; ++i) {
        // With a grid of 4, the corner (100, 100) lands on (104, 96) the first time and on (108,
        // 92) the second: right and down by one more step each time.
        EXPECT_EQ(outline[7 + i].x, kSquare[i].x + 4);
        EXPECT_EQ(outline[7 + i].y, kSquare[i].y - 4);
        EXPECT_EQ(outline[11 + i].x, kSquare[i].x + 8);
        EXPECT_EQ(outline[11 + i].y, kSquare[i].y - 8);
    }
    // Only the last paste is selected.
    for (size_t i = 0; i < outline.size(); ++i)
        EXPECT_EQ(outline[i].HasFlag(Selected), i >= 11) << i;
}

TEST(GlyphClipboard, PartlySelectedContourFallsThroughToTheMetafile)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    Outline source = SelectAll(kSquare);
    // Only the first of the triangle's three points is selected, so the contour is not whole and
    // stays out of the private format.
    source.push_back({500, -100, 0x0101 | Selected});
    source.push_back({700, -100, 1});
    source.push_back({700, 100, 0x0201});
    const auto data = CreateOutlineDataSource(doc, source);
    ASSERT_TRUE(AddMetafileToDataSource(doc, source, *data));
    // The square alone is whole in the private format, which Paste prefers...
    EXPECT_EQ(data->data(QString::fromLatin1(kKivrelClipboardMime)).size(), 12 + 6 * 4);
    StubView first(3);
    ASSERT_TRUE(PasteIntoGlyphView(doc, first, data.get()));
    // Glyph 3 was empty, so the square arrives at its own coordinates without the grid offset.
    EXPECT_EQ(Shape(doc.m_CharData[3].m_Outline), kSquare);
    // ...and with nothing whole it holds count 0, so Paste takes the metafile.
    for (CGlyphPoint& p : source)
        if (p.y == 300)
            p.flags &= ~Selected;
    const auto partial = CreateOutlineDataSource(doc, source);
    AddMetafileToDataSource(doc, source, *partial);
    ASSERT_EQ(partial->data(QString::fromLatin1(kKivrelClipboardMime)).size(), 12);
    StubView view(2);
    ASSERT_TRUE(PasteIntoGlyphView(doc, view, partial.get()));
    const Outline& pasted = doc.m_CharData[2].m_Outline;
    // Both contours from the metafile, scaled so that they span the em.
    ASSERT_EQ(pasted.size(), 7u);
    int low = pasted[0].y, high = pasted[0].y;
    for (const CGlyphPoint& p : pasted) {
        low = std::min<int>(low, p.y);
        high = std::max<int>(high, p.y);
        EXPECT_TRUE(p.HasFlag(Selected));
    }
    // The source spans y from -100 to 300, 400 units. Stretched to the em of 1000 that is a factor
    // of 2.5, with -100 falling on the descent and 300 on the ascent.
    EXPECT_EQ(low, -120);
    EXPECT_EQ(high, 880);
    EXPECT_EQ(doc.m_CharData[2].m_bModified, 1);
    EXPECT_TRUE(doc.CanUndoGlyph(2) || doc.HasUndoHistory(2));
    EXPECT_EQ(view.refreshes, 1);
}

TEST(GlyphClipboard, SiblingSquareComesBackReversed)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    const auto data = Mendro(Block(4, {0, 0, 0x0101, 0, 300, 1, 300, 300, 1, 300, 0, 0x0201}, 880, 120, 1000));
    ASSERT_TRUE(PastePrivateOutline(doc, *data, 1));
    // The start point stays first and the other three follow in opposite order, so the clockwise
    // input becomes counter-clockwise.
    const Outline expected {{0, 0, 0x0101}, {300, 0, 1}, {300, 300, 1}, {0, 300, 0x0201}};
    EXPECT_EQ(Shape(doc.m_CharData[1].m_Outline), expected);
}

TEST(GlyphClipboard, SiblingQuadraticContourBecomesCubicReversed)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    // Two quadratic curves: (0,0) to (300,300) with control (300,0), and back with control
    // (0,300). The last point is off the curve, so the second one closes onto the start.
    const auto data = Mendro(Block(4, {0, 0, 0x0101, 300, 0, 0, 300, 300, 1, 0, 300, 0x0200}, 880, 120, 1000));
    ASSERT_TRUE(PastePrivateOutline(doc, *data, 1));
    // on, c, c, on, c, c (end) run backwards from the same start.
    const Outline expected {{0, 0, 0x0101}, {0, 200, 0}, {100, 300, 0}, {300, 300, 1}, {300, 100, 0},
                            {200, 0, 0x0200}};
    EXPECT_EQ(Shape(doc.m_CharData[1].m_Outline), expected);
}

TEST(GlyphClipboard, SiblingEmZeroCountsAsAscentPlusDescent)
{
    CKivrelDoc doc;
    MakeDocument(doc, 2000, 1760, 240);
    // The block's em is 0, so 880 + 120 = 1000 is used. Against the target's 2000 the factor is 2,
    // which takes 301 to 602 and 300 to 600.
    const auto data = Mendro(Block(4, {0, 0, 0x0101, 0, 300, 1, 301, 300, 1, 301, 0, 0x0201}, 880, 120, 0));
    ASSERT_TRUE(PastePrivateOutline(doc, *data, 1));
    const Outline expected {{0, 0, 0x0101}, {602, 0, 1}, {602, 600, 1}, {0, 600, 0x0201}};
    EXPECT_EQ(Shape(doc.m_CharData[1].m_Outline), expected);
}

TEST(GlyphClipboard, TruncatedOrNegativeBlocksPasteNothing)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    doc.m_CharData[1].m_Outline = kSquare;
    // In order: four points claimed but two supplied, a negative count, a header cut off after 7
    // of its 12 bytes, and an em, ascent and descent of zero, which leave nothing to scale by.
    const QByteArray blocks[] = {
        Block(4, {0, 0, 0x0101, 0, 300, 1}, 880, 120, 1000),
        Block(-4, {0, 0, 0x0101, 0, 300, 1, 300, 300, 1, 300, 0, 0x0201}, 880, 120, 1000),
        Block(4, {}, 880, 120, 1000).left(7),
        Block(4, {0, 0, 0x0101, 0, 300, 1, 300, 300, 1, 300, 0, 0x0201}, 0, 0, 0),
    };
    for (const QByteArray& block : blocks) {
        for (const char* mime : {kKivrelClipboardMime, kMendroClipboardMime}) {
            QMimeData data;
            data.setData(QString::fromLatin1(mime), block);
            EXPECT_FALSE(PastePrivateOutline(doc, data, 1));
            // The glyph starts with a square, so a partial append or a cleared outline would both
            // show here.
            EXPECT_EQ(doc.m_CharData[1].m_Outline, kSquare);
        }
    }
}

TEST(GlyphClipboard, PasteIntoAnOpenLastContourIsDisabled)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    Outline open = kSquare;
    // Drops the end flag from the last point. A contour appended after it would follow one that is
    // still unfinished.
    open.back().flags = OnCurve;
    doc.m_CharData[1].m_Outline = open;
    const auto data = CreateOutlineDataSource(doc, SelectAll(kSquare));
    EXPECT_FALSE(CanPasteToGlyph(doc, 1, data.get()));
    StubView view(1);
    EXPECT_FALSE(PasteIntoGlyphView(doc, view, data.get()));
    EXPECT_EQ(doc.m_CharData[1].m_Outline, open);
    EXPECT_FALSE(PasteToGlyph(doc, 1, data.get()));
    // Glyph 2 is empty and accepts the same data, so the refusal above comes from the open contour
    // and not from the clipboard.
    EXPECT_TRUE(CanPasteToGlyph(doc, 2, data.get()));
    EXPECT_FALSE(CanPasteToGlyph(doc, 2, nullptr));
}

TEST(GlyphClipboard, CharacterTablePasteKeepsTheOutlineWhenNoSourceWorks)
{
    CKivrelDoc doc;
    MakeDocument(doc, 1000, 880, 120);
    doc.m_CharData[1].m_Outline = kSquare;
    // The recorder is shared by the whole test program. Without this, messages from earlier tests
    // would upset the count of one below.
    MessageRecorder::instance().clear();
    QMimeData unreadable;
    unreadable.setData(QString::fromLatin1(kRtfMime), QByteArray("{\\rtf1 no font table}"));
    EXPECT_FALSE(PasteToGlyph(doc, 1, &unreadable));
    EXPECT_EQ(doc.m_CharData[1].m_Outline, kSquare);
    EXPECT_EQ(doc.m_CharData[1].m_bModified, 0);
    ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
    EXPECT_EQ(MessageRecorder::instance().last().stringId, 61267u);
    MessageRecorder::instance().clear();
    // A working source replaces the outline.
    const auto data = CreateOutlineDataSource(doc, SelectAll({{0, 0, 0x0101}, {9, 0, 1}, {9, 9, 0x0201}}));
    EXPECT_TRUE(PasteToGlyph(doc, 1, data.get()));
    // Three points and not seven: PasteToGlyph replaces the square, where PastePrivateOutline adds
    // to the outline.
    EXPECT_EQ(Shape(doc.m_CharData[1].m_Outline), Outline({{0, 0, 0x0101}, {9, 0, 1}, {9, 9, 0x0201}}));
    EXPECT_EQ(doc.m_CharData[1].m_bModified, 1);
}

} // namespace
