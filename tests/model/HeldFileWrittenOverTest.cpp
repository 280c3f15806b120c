// The font file the document holds, written over in place by another
// program: the metrics and the code map the open left in the file are never
// read from what the file holds now; what the document shows and saves stays
// the font it opened.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kHiraganaA = 0x3042;

class HeldFileWrittenOver : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_path = m_dir.filePath(QStringLiteral("opened.otf"));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(m_doc.LoadFontFile(m_path));
        ASSERT_TRUE(m_reference.LoadFontFile(FixturePath("aj1-small.otf")));
    }

    // The same font at 2,000 units per em, as fontTools scales it: every
    // advance doubled.
    QByteArray ScaledFont()
    {
        const QString scaled = m_dir.filePath(QStringLiteral("scaled.otf"));
        RunPython(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "from fontTools.ttLib.scaleUpem import scale_upem\n"
                                 "f = TTFont(sys.argv[1])\nscale_upem(f, 2000)\nf.save(sys.argv[2])\n"),
                  {FixturePath("aj1-small.otf"), scaled});
        return ReadWholeFile(scaled);
    }

    uint16_t GlyphOf(const CKivrelDoc& doc, uint32_t code) const
    {
        return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
    }

    // Every glyph's metrics and the glyphs of a range of codes, as the
    // document that read the untouched fixture gives them.
    void ExpectAsOpened()
    {
        ASSERT_EQ(m_doc.m_CharData.size(), m_reference.m_CharData.size());
        EXPECT_EQ(m_doc.GetAdvanceWidth(GlyphOf(m_doc, kHiraganaA)), 1000);
        for (uint16_t glyph = 0; glyph < m_reference.m_CharData.size(); ++glyph) {
            ASSERT_EQ(m_doc.GetAdvanceWidth(glyph), m_reference.GetAdvanceWidth(glyph)) << glyph;
            ASSERT_EQ(m_doc.GetLeftSideBearing(glyph), m_reference.GetLeftSideBearing(glyph)) << glyph;
            ASSERT_EQ(m_doc.GetAdvanceHeight(glyph), m_reference.GetAdvanceHeight(glyph)) << glyph;
            ASSERT_EQ(m_doc.GetTopSideBearing(glyph), m_reference.GetTopSideBearing(glyph)) << glyph;
        }
        for (uint32_t code = 0x20; code < 0x10000; ++code)
            ASSERT_EQ(GlyphOf(m_doc, code), GlyphOf(m_reference, code)) << code;
    }

    QTemporaryDir m_dir;
    QString m_path;
    CKivrelDoc m_doc;
    CKivrelDoc m_reference;
};

// Once the event loop has been idle after the open, the document keeps the
// metrics and code map of the font it opened, whatever the file holds later:
// the same font scaled to 2,000 units per em, or another font altogether.
TEST_F(HeldFileWrittenOver, TheMetricsAndCodeMapStayThoseOfTheFontOpened)
{
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !m_doc.m_hmtx.hMetrics.Pending() && !m_doc.m_vmtx.vMetrics.Pending()
            && !m_doc.m_cmap.format12.groups.Pending();
    }));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"the same font at 2,000 units per em", ScaledFont()},
        {"another font", ReadWholeFile(FixturePath("kana.otf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        ASSERT_TRUE(WriteOverInPlace(m_path, c.bytes));
        ExpectAsOpened();
        EXPECT_TRUE(NothingShown());
    }
}

// Written over before anything read them, the metrics are still those of
// the font opened, which the open copied first: they are read and saved as
// it holds them, silently.
TEST_F(HeldFileWrittenOver, MetricsLeftInTheFileAreThoseOfTheFontOpenedWhateverItHoldsNow)
{
    ASSERT_TRUE(m_doc.m_hmtx.hMetrics.Pending()) << "the open leaves the metrics in the file";
    ASSERT_TRUE(WriteOverInPlace(m_path, ScaledFont()));

    ExpectAsOpened();
    const QString target = m_dir.filePath(QStringLiteral("saved.otf"));
    EXPECT_TRUE(m_doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    CKivrelDoc saved;
    ASSERT_TRUE(saved.LoadFontFile(target));
    EXPECT_EQ(saved.GetAdvanceWidth(GlyphOf(saved, kHiraganaA)), 1000);
}

} // namespace
