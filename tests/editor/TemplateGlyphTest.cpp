// The template font's glyph behind the outline: against FreeType's own
// rendering of an installed face, against the document's own outline with
// the document's font installed as its template, by glyph index, by character
// and variation selector, and for vertical forms hung from the vertical
// origin; and where the glyph goes when the template cannot be measured.

#include "GlyphViewPaintFixture.h"

#include "common/CharacterInFace.h"
#include "common/FreeTypeRaster.h"
#include "editor/TemplateFontFace.h"
#include "editor/TemplateGlyphPlan.h"
#include "exchange/FontNoSizeDlg.h"
#include "model/EditSettings.h"
#include "platform/InstalledFonts.h"
#include "geometry/OutlinePath.h"
#include "model/PrivateFontConfig.h"
#include "platform/CodeConversion.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kTemplateZoom = 0.5;

class TemplateGlyph : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_view->resize(640, 640);
        QCoreApplication::processEvents();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        // Only the template: no outline, marks or rulers over it.
        Record().m_Outline.clear();
        m_view->m_Display.scale = false;
        m_view->m_Display.pointMark = false;
        m_view->m_Display.contourStartMark = false;
        m_view->m_Display.templateFont = true;
        m_doc->m_TemplateFont.faceName = QStringLiteral("IPAexGothic");
        Place(kTemplateZoom, QPoint(70, 520));
    }
};

// A face whose glyph order is its own gives its glyph of the character,
// wherever FreeType draws that glyph through the face's character map: a
// TrueType face, one named by its other name, and CFF collections keyed in
// their own order, where glyph 843 is no あ.
TEST_F(TemplateGlyph, TheFacesGlyphOfTheCharacterIsFilledInCyanWhereFreeTypeDrawsIt)
{
    const char* const faces[] = {"IPAexGothic", "IPAexMincho", "Noto Serif CJK JP", "Noto Sans CJK JP",
                                 "Noto Sans Mono CJK JP"};
    const QRgb cyan = qRgb(0, 255, 255);
    for (const char* name : faces) {
        SCOPED_TRACE(name);
        m_doc->m_TemplateFont.faceName = QString::fromUtf8(name);
        const std::optional<CharacterInFace> face = FindCharacterInFace(QString::fromUtf8(name), 0x3042);
        ASSERT_TRUE(face && face->glyph != 0);
        const FreeTypeRaster raster(face->path, face->index);
        // The document has 1000 units per em.
        const std::optional<FreeTypeBitmap> reference =
            raster.Render(face->glyph, kTemplateZoom * 1000.0 / face->unitsPerEm, true);
        ASSERT_TRUE(reference);

        const QImage frame = Frame();
        const QPoint origin = Client(0, 0);
        const auto ink = [&](int x, int y) {
            return reference->At(x - origin.x() - reference->left, y - origin.y() + reference->top) != 0;
        };
        int inside = 0, cyanInside = 0, cyanAway = 0;
        for (int y = 1; y + 1 < frame.height(); ++y) {
            for (int x = 1; x + 1 < frame.width(); ++x) {
                int around = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        around += ink(x + dx, y + dy) ? 1 : 0;
                const QRgb pixel = frame.pixel(x, y);
                if (around == 25) {
                    ++inside;
                    // Metric lines may cross the shape; white inside is a miss.
                    cyanInside += pixel == cyan || pixel != qRgb(255, 255, 255);
                } else if (around == 0) {
                    cyanAway += pixel == cyan;
                }
            }
        }
        EXPECT_GT(inside, 500);
        EXPECT_EQ(cyanInside, inside);
        EXPECT_EQ(cyanAway, 0);
    }

    m_view->m_Display.templateFont = false;
    EXPECT_EQ(CountColour(Frame(), Frame().rect(), QColor(cyan)), 0);
}

// With nothing stored and none of the preferred faces installed, the
// template is the installed face that the font dialog shows as chosen, and
// that face is drawn; so is a face name kept from elsewhere that is not
// installed here.
TEST_F(TemplateGlyph, OnAFreshProfileTheFaceShownIsTheFaceDrawn)
{
    const auto fileOf = [](const QString& face) {
        QString path;
        int index = 0;
        return FindInstalledFontFile(face, path, index) ? path + u'#' + QString::number(index) : QString();
    };
    const auto drawnWith = [&](const QString& face) {
        m_doc->m_TemplateFont.faceName = face;
        return Frame();
    };
    const QString chosen = ReadEditSettings().TemplateFontName;
    const QString shown = CFontNoSizeDlg(chosen).FaceName();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(fileOf(chosen).isEmpty()) << chosen.toStdString() << " is not installed";
    EXPECT_EQ(fileOf(chosen), fileOf(shown));
    const QImage drawn = drawnWith(shown);
    EXPECT_GT(CountColour(drawn, drawn.rect(), QColor(0, 255, 255)), 500);
    EXPECT_EQ(drawnWith(chosen), drawn);
    EXPECT_EQ(drawnWith(QStringLiteral("ＭＳ 明朝")), drawnWith(CFontNoSizeDlg(QStringLiteral("ＭＳ 明朝")).FaceName()));
}

TEST_F(TemplateGlyph, AGlyphWithoutACharacterHasNone)
{
    ASSERT_GT(CountColour(Frame(), QRect(0, 0, 640, 640), QColor(0, 255, 255)), 0);
    m_view->m_nGlyph = 0;
    Record().m_Outline.clear();
    EXPECT_EQ(CountColour(Frame(), QRect(0, 0, 640, 640), QColor(0, 255, 255)), 0);
}

TEST_F(TemplateGlyph, GreyWhenAskedForEmptyGlyphsOnly)
{
    m_view->m_Display.templateFont = false;
    m_doc->m_Settings.bDispTmplFontWhenNoPoint = 1;
    const QImage frame = Frame();
    EXPECT_EQ(CountColour(frame, frame.rect(), QColor(0, 255, 255)), 0);
    EXPECT_GT(CountInk(frame, frame.rect()), 500) << "the grey glyph";
}

// ---- Choosing the glyph and placing it ----

TEST(TemplateGlyphPlan, AVerticalFormIsTheVerticalVariantOfAnotherGlyph)
{
    EXPECT_FALSE(IsShownAsVerticalForm(0));
    EXPECT_TRUE(IsShownAsVerticalForm(CharFlag::VerticalForm));
    EXPECT_FALSE(IsShownAsVerticalForm(CharFlag::HasVerticalForm));
    EXPECT_FALSE(IsShownAsVerticalForm(CharFlag::VerticalForm | CharFlag::HasVerticalForm));
}

struct PlacementCase {
    const char* what;
    bool vertical;
    int unitsPerEm;
    int vertOrigin;
    double zoom;
    TemplateEmMetrics metrics;
    QPoint reference;
    QPoint shift;
};

TEST(TemplateGlyphPlan, AVerticalFormHangsItsEmBoxFromTheVerticalOrigin)
{
    const PlacementCase cases[] = {
        {"upright: at the glyph origin", false, 1000, 880, 0.5, {1000, 120}, {0, 0}, {0, 0}},
        // The em top at 880 moves to the vertical origin 900.
        {"em and descent of the document's own", true, 1000, 900, 0.5, {1000, 120}, {60, 450}, {0, 10}},
        // 1000 x 300 / 2048 = 146.48; the em top at 853.5.
        {"another em", true, 1000, 880, 1.0, {2048, 300}, {146, 880}, {0, 26}},
        // 2048 x 120 / 1000 = 245.76, whole 245: 73.5 pixels, the em's left at 73.7.
        {"a 2048 em at zoom 0.3", true, 2048, 1802, 0.3, {1000, 120}, {74, 541}, {0, 0}},
        // 1000 x 144 / 1024 = 140.625: the whole units leave the em box a
        // pixel to the left.
        {"unreadable: an em of 1024, a descent of 144", true, 1000, 880, 1.0, kUnreadableTemplateMetrics,
         {140, 880}, {-1, 21}},
        {"an em read as 0 counts as unreadable", true, 1000, 880, 1.0, {0, 0}, {140, 880}, {-1, 21}},
    };
    for (const PlacementCase& c : cases) {
        const TemplatePlacement at = PlaceTemplateGlyph(c.vertical, c.unitsPerEm, c.vertOrigin, c.zoom, c.metrics);
        EXPECT_EQ(at.reference, c.reference) << c.what;
        EXPECT_EQ(at.shift, c.shift) << c.what;
    }
}

TEST(TemplateGlyphPlan, AFaceThatCannotBeOpenedIsMeasuredAsUnreadable)
{
    // A name not installed opens the face that stands for it; no name, none.
    TemplateFontFace face;
    EXPECT_FALSE(face.Open(QString()));
    EXPECT_FALSE(face.IsOpen());
    EXPECT_EQ(face.EmMetrics(), (TemplateEmMetrics{1024, 144}));
    std::vector<CGlyphPoint> outline;
    EXPECT_FALSE(face.Outline(1, 1000, outline));
    EXPECT_EQ(face.GlyphOfCharacter(0x3042, 0), 0u);
}

// ---- With the test's own fonts installed as templates ----

// The font configuration calls of the model's private-configuration fixture.
struct TemplateFontConfig : PrivateFontConfigTest {
    using PrivateFontConfigTest::fontFolder;
    using PrivateFontConfigTest::InstallFontConfig;
    using PrivateFontConfigTest::RestoreFontConfig;
};

const QString kAj1Small = QStringLiteral("KivrelTest AJ1 Small");
// em 2048, descent 256; U+845B with a variant for E0101; U+3001 with a
// vertical form. Every glyph is one rectangle.
const QString kTemplateFace = QStringLiteral("KivrelTest Template");
// A face that the configuration lists but whose file is cut short after the scan.
const QString kCutShort = QStringLiteral("KivrelTest Kana");

class InstalledTemplate : public GlyphViewPaintTest {
protected:
    static void SetUpTestSuite()
    {
        TemplateFontConfig::InstallFontConfig({FixturePath("aj1-small.otf"), FixturePath("template-face.ttf")});
        // A copy, not a link: one test cuts it short.
        QFile::copy(FixturePath("kana.otf"), CutShortFile());
        FontCatalog::Reload();
    }
    static QString CutShortFile() { return QDir(TemplateFontConfig::fontFolder()).filePath(QStringLiteral("kana.otf")); }
    static void TearDownTestSuite() { TemplateFontConfig::RestoreFontConfig(); }

    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_view->resize(640, 640);
        QCoreApplication::processEvents();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_Display.scale = false;
        Place(kTemplateZoom, QPoint(70, 560));
    }

    void Show(uint16_t glyph, const QString& templateFace)
    {
        // As the document shows a glyph: its outline, then its metrics.
        ASSERT_TRUE(m_doc->LoadGlyph(glyph));
        m_doc->RefreshCharMetrics(glyph, m_doc->GetAdvanceWidth(glyph));
        m_view->m_nGlyph = glyph;
        m_doc->m_TemplateFont.faceName = templateFace;
    }

    // The template glyph alone, painted by the view's own painter on white.
    QImage TemplateOnly()
    {
        QImage image(m_view->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_view->DrawTemplateGlyph(painter, kCyan);
        return image;
    }

    // The document's outline of the shown glyph, moved up by `raise` units,
    // filled by winding the way a glyph is filled.
    QImage OwnOutline(int raise)
    {
        const OutlinePaths paths = BuildOutlinePaths(
            Record().m_Outline, [&](const CGlyphPoint& p) { return QPointF(Client(p.x, p.y + raise)); },
            UnfinishedCurve::Drop);
        QPainterPath fill = paths.closed;
        fill.setFillRule(Qt::WindingFill);
        QImage image(m_view->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCyan);
        painter.drawPath(fill);
        return image;
    }

    // The rectangle of font units (y up) in viewport pixels, edges included.
    QRect ClientBox(int left, int bottom, int right, int top) const
    {
        return QRect(Client(left, top), Client(right, bottom) - QPoint(1, 1));
    }

    static QRect CyanBounds(const QImage& image)
    {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kCyan.rgb())
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    static constexpr double kTemplateZoom = 0.5;
    static inline const QColor kCyan = QColor(0, 255, 255);
};

// Each side within one pixel of where it belongs.
::testing::AssertionResult Near(const QRect& actual, const QRect& expected)
{
    const bool near = std::abs(actual.left() - expected.left()) <= 1 && std::abs(actual.top() - expected.top()) <= 1 &&
                      std::abs(actual.right() - expected.right()) <= 1 &&
                      std::abs(actual.bottom() - expected.bottom()) <= 1;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn over (" << actual.left() << ", " << actual.top() << ")-("
                                         << actual.right() << ", " << actual.bottom() << "), expected ("
                                         << expected.left() << ", " << expected.top() << ")-(" << expected.right()
                                         << ", " << expected.bottom() << ")";
}

TEST_F(InstalledTemplate, TheDocumentsOwnFontAsTemplateCoversItsOutlinePixelForPixel)
{
    struct Case {
        const char* what;
        uint16_t glyph;
    } const cases[] = {
        {"あ", 843},
        {"an unencoded CID: only its index leads to it", 15976},
    };
    for (const Case& c : cases) {
        Show(c.glyph, kAj1Small);
        ASSERT_FALSE(Record().m_Outline.empty()) << c.what;
        const QImage drawn = TemplateOnly();
        EXPECT_GT(CountColour(drawn, drawn.rect(), kCyan), 1000) << c.what;
        EXPECT_EQ(drawn, OwnOutline(0)) << c.what;
    }
}

TEST_F(InstalledTemplate, AVariationSequenceTakesTheTemplatesVariant)
{
    // The template's glyphs, in units of a 1000 em: 葛 500 to 875 across
    // with E0101, 125 to 500 without; both 0 to 750 high.
    const uint16_t base = m_doc->GetGlyphIndex(0x845B, 0, CodeKind::Unicode, 0);
    const uint16_t variant = m_doc->GetGlyphIndex(0x845B, 0xE0101, CodeKind::Unicode, 0);
    ASSERT_EQ(variant, 7652);
    ASSERT_NE(base, variant);
    struct Case {
        const char* what;
        uint16_t glyph;
        QRect box;
    } const cases[] = {
        {"U+845B E0101", variant, ClientBox(500, 0, 875, 750)},
        // The document lists E0100 for its base glyph; the template does not
        // know that sequence and shows the base character.
        {"U+845B", base, ClientBox(125, 0, 500, 750)},
    };
    for (const Case& c : cases) {
        Show(c.glyph, kTemplateFace);
        EXPECT_TRUE(Near(CyanBounds(TemplateOnly()), c.box)) << c.what;
    }
}

TEST_F(InstalledTemplate, AVerticalFormByIndexStandsAtItsVerticalOrigin)
{
    Show(7887, kAj1Small);
    ASSERT_TRUE(IsShownAsVerticalForm(Record().m_Flags));
    ASSERT_EQ(Record().m_VertOriginY, 900);
    // The template's em box (1000, descent 120) hangs from the vertical origin
    // 900 instead of standing on the baseline, whose em top is 880: the same
    // glyph 20 units higher.
    EXPECT_EQ(TemplateOnly(), OwnOutline(20));
}

TEST_F(InstalledTemplate, AVerticalFormByCharacterTakesTheTemplatesVerticalSubstitute)
{
    // The template's 、 is 125 to 375 across and 0 to 250 high; its vertical
    // form lies 625 to 875 across and 125 below the em top. With the em box
    // hung from the vertical origin 900, that top lies at 775.
    struct Case {
        const char* what;
        uint16_t glyph;
        QRect box;
    } const cases[] = {
        {"、", m_doc->GetGlyphIndex(0x3001, 0, CodeKind::Unicode, 0), ClientBox(125, 0, 375, 250)},
        {"vertical 、", 7887, ClientBox(625, 525, 875, 775)},
    };
    for (const Case& c : cases) {
        Show(c.glyph, kTemplateFace);
        EXPECT_TRUE(Near(CyanBounds(TemplateOnly()), c.box)) << c.what;
    }
}

TEST_F(InstalledTemplate, AListedFaceThatCannotBeReadIsMeasuredAsUnreadable)
{
    TemplateFontFace face;
    ASSERT_TRUE(face.Open(kCutShort));
    EXPECT_EQ(face.EmMetrics(), (TemplateEmMetrics{1000, 120}));
    QFile file(CutShortFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(100));
    file.close();
    EXPECT_FALSE(face.Open(kCutShort));
    EXPECT_EQ(face.EmMetrics(), kUnreadableTemplateMetrics);

    Show(843, kCutShort);
    EXPECT_EQ(CountColour(TemplateOnly(), QRect(0, 0, 640, 640), kCyan), 0);
}

// ---- A template of another keying than the document ----

// The document and the template face, each of every keying: Adobe-Japan1
// numbered by CID, Adobe-Japan1 subsets (one numbered by CID up to 999
// only), name-keyed Japanese, Identity order, Latin, TrueType and Type 1.
class TemplateAcrossKinds : public GlyphViewPaintTest {
protected:
    static void SetUpTestSuite()
    {
        QStringList files;
        for (const char* fixture : {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf", "named-japanese.otf",
                                    "identity.otf", "latin-253.otf"})
            files.append(FixturePath(QString::fromLatin1(fixture)));
        files << QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf")
              << QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
        TemplateFontConfig::InstallFontConfig(files);
    }
    static void TearDownTestSuite() { TemplateFontConfig::RestoreFontConfig(); }

    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_view->resize(640, 640);
        QCoreApplication::processEvents();
        m_view->m_Display.scale = false;
    }

    void OpenDocument(const QString& fixture)
    {
        // A view keeps one document in the program; here it takes another,
        // and forgets the template glyph it read for the last one.
        m_view->AttachDocument(nullptr);
        m_view->TemplateOutline();
        m_doc = std::make_unique<CKivrelDoc>();
        Open(FixturePath(fixture), 'A');
        Place(kZoom, QPoint(70, 560));
    }

    void Show(uint16_t glyph, const QString& face)
    {
        ASSERT_TRUE(m_doc->LoadGlyph(glyph));
        m_doc->RefreshCharMetrics(glyph, m_doc->GetAdvanceWidth(glyph));
        m_view->m_nGlyph = glyph;
        m_doc->m_TemplateFont.faceName = face;
    }

    QImage TemplateOnly()
    {
        QImage image(m_view->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_view->DrawTemplateGlyph(painter, kCyan);
        return image;
    }

    // Whether the cyan lies where FreeType inks the face's glyph of the
    // character, in its place from the glyph origin: all of the pixels well
    // inside that glyph cyan, none well away from it; or no cyan at all where
    // the face has no glyph of the character.
    ::testing::AssertionResult DrawnAsTheFacesOwn(const QImage& drawn, const QString& face, char32_t character)
    {
        const std::optional<CharacterInFace> found = FindCharacterInFace(face, character);
        if (!found)
            return ::testing::AssertionFailure() << "not installed";
        const int cyan = CountColour(drawn, drawn.rect(), kCyan);
        if (found->glyph == 0)
            return cyan == 0 ? ::testing::AssertionSuccess()
                             : ::testing::AssertionFailure() << cyan << " cyan pixels where the face has no glyph";
        const FreeTypeRaster raster(found->path, found->index);
        const std::optional<FreeTypeBitmap> reference =
            raster.Render(found->glyph, kZoom * m_doc->m_head.unitsPerEm / found->unitsPerEm, true);
        if (!reference)
            return ::testing::AssertionFailure() << "FreeType renders nothing";
        const QPoint origin = Client(0, 0);
        const auto ink = [&](int x, int y) {
            return reference->At(x - origin.x() - reference->left, y - origin.y() + reference->top) != 0;
        };
        int inside = 0, cyanInside = 0, cyanAway = 0;
        for (int y = 2; y + 2 < drawn.height(); ++y) {
            for (int x = 2; x + 2 < drawn.width(); ++x) {
                int around = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        around += ink(x + dx, y + dy) ? 1 : 0;
                const bool isCyan = drawn.pixel(x, y) == kCyan.rgb();
                if (around == 25) {
                    ++inside;
                    cyanInside += isCyan;
                } else if (around == 0) {
                    cyanAway += isCyan;
                }
            }
        }
        if (inside > 100 && cyanInside == inside && cyanAway == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << cyanInside << " of " << inside << " pixels inside the face's glyph "
                                             << found->glyph << " cyan, " << cyanAway << " away from it";
    }

    static constexpr double kZoom = 0.5;
    static inline const QColor kCyan = QColor(0, 255, 255);
};

TEST_F(TemplateAcrossKinds, EveryDocumentShowsTheTemplatesGlyphOfItsCharacter)
{
    const char* const documents[] = {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf", "named-japanese.otf",
                                     "identity.otf", "latin-253.otf"};
    const char* const faces[] = {"KivrelTest AJ1 Small", "KivrelTest AJ1 Subset", "KivrelTest AJ1 Upto999",
                                 "KivrelTest Named Japanese", "KivrelTest Identity", "KivrelTest Latin 253",
                                 "IPAexGothic", "Nimbus Sans"};
    for (const char* document : documents) {
        OpenDocument(QString::fromLatin1(document));
        for (const char32_t character : {U'A', U'あ', U'一'}) {
            const uint16_t glyph = m_doc->GetGlyphIndex(character, 0, CodeKind::Unicode, 0);
            if (glyph >= m_doc->m_CharData.size())
                continue;
            for (const char* face : faces) {
                SCOPED_TRACE(std::string(document) + " glyph " + std::to_string(glyph) + " before " + face + ", U+"
                             + QString::number(uint32_t(character), 16).toStdString());
                Show(glyph, QString::fromLatin1(face));
                EXPECT_TRUE(DrawnAsTheFacesOwn(TemplateOnly(), QString::fromLatin1(face), character));
            }
        }
    }
}

// An unencoded glyph has no character: only its CID leads to the template's
// glyph, in a face numbered otherwise than the document. The vertical 、
// (CID 7887) of each Adobe-Japan1 font, hung from its vertical origin 900,
// is the document's own outline 20 units up.
TEST_F(TemplateAcrossKinds, AnUnencodedGlyphCrossesByItsCid)
{
    const struct {
        const char* document;
        uint16_t glyph;
        const char* face;
    } cases[] = {
        {"aj1-small.otf", 7887, "KivrelTest AJ1 Subset"},
        {"aj1-subset.otf", 7, "KivrelTest AJ1 Small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        OpenDocument(QString::fromLatin1(c.document));
        Show(c.glyph, QString::fromLatin1(c.face));
        ASSERT_TRUE(IsShownAsVerticalForm(Record().m_Flags));
        const OutlinePaths paths = BuildOutlinePaths(
            Record().m_Outline, [&](const CGlyphPoint& p) { return QPointF(Client(p.x, p.y + 20)); },
            UnfinishedCurve::Drop);
        QPainterPath fill = paths.closed;
        fill.setFillRule(Qt::WindingFill);
        QImage own(m_view->viewport()->size(), QImage::Format_RGB32);
        own.fill(Qt::white);
        {
            QPainter painter(&own);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kCyan);
            painter.drawPath(fill);
        }
        EXPECT_GT(CountColour(own, own.rect(), kCyan), 500);
        EXPECT_EQ(TemplateOnly(), own);
    }
}

} // namespace
