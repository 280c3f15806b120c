// A font opened as a user opens it (Ctrl+O, the file's path typed into the
// open dialog, Return) shows its first glyph fitted to the em box, 880 units
// above the baseline to 120 below, whatever the font's format: a Type 1 font,
// whose document has no OS/2 table, as well as an OpenType font.

#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <gtest/gtest.h>

namespace {

class FontOpenFitRoute : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The document of the file opened with Ctrl+O and its path typed.
    CKivrelDoc* openWithCtrlO(const QString& path)
    {
        EXPECT_TRUE(OpenWithCtrlO(main(), path));
        settle();
        for (CDocument* document : m_app->GetDocTemplates()[0]->GetDocuments()) {
            if (document->GetPathName() == path)
                return qobject_cast<CKivrelDoc*>(document);
        }
        return nullptr;
    }
};

TEST_P(FontOpenFitRoute, TheFirstGlyphOpensWithTheWholeEmBoxFittedAndCentred)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString path = m_dir.filePath(name);
    ASSERT_TRUE(QFile::copy(FixturePath(name), path));
    CKivrelDoc* doc = openWithCtrlO(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    ASSERT_EQ(view()->GetDocument(), doc);
    EXPECT_TRUE(NothingShown());

    // The usable area lies right of and below the rulers.
    const QSize usable = view()->UsableClientSize();
    const QSize ruler = view()->m_RulerSize;
    const int top = view()->GlyphToClient(0, 880).y();
    const int bottom = view()->GlyphToClient(0, -120).y();
    EXPECT_GE(top, ruler.height());
    EXPECT_LE(bottom, ruler.height() + usable.height());
    EXPECT_NEAR((top + bottom) / 2.0, ruler.height() + usable.height() / 2.0, 1.0);
    // Fitted: the zoom is a whole percent, the largest at which the em box
    // and a tenth more fit the height and the glyph's advance and a tenth
    // more the width; one percent more and one of them would not fit.
    const int advance = doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph));
    const double zoom = view()->m_geom.zoom;
    const double em = bottom - top, width = advance * zoom;
    EXPECT_LE(em * 1.1, usable.height() + 1.0);
    EXPECT_LE(width * 1.1, usable.width() + 1.0);
    const double larger = zoom + 0.01;
    EXPECT_TRUE(1100 * larger > usable.height() || advance * 1.1 * larger > usable.width())
        << em << " px of em box in " << usable.height() << ", " << width << " px of advance in " << usable.width()
        << " at " << zoom;
    // The shown glyph's top is in the view (the apex of the Type 1 "A").
    const CCharData& glyph = doc->m_CharData[size_t(view()->m_nGlyph)];
    EXPECT_GT(glyph.m_yMax, 700);
    EXPECT_GE(view()->GlyphToClient(0, glyph.m_yMax).y(), ruler.height());
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontOpenFitRoute, ::testing::Values("NimbusSans-Regular.pfb", "aj1-small.otf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).section(u'.', -1).toStdString();
                         });

} // namespace
