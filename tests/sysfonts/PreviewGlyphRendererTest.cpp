// The preview's glyphs against independent readers: the glyph ids HarfBuzz's
// own shaper gives, and FreeType's rendering of the glyph.

#include "sysfonts/PreviewFontFamilies.h"
#include "sysfonts/PreviewFramePainter.h"
#include "sysfonts/PreviewGlyphRenderer.h"
#include "sysfonts/GlyphPreviewView.h"

#include "platform/FontCatalog.h"

#include "common/CharacterInFace.h"
#include "common/FreeTypeRaster.h"
#include "model/DocumentCids.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/FontSubstitution.h"
#include "platform/ScreenDpi.h"
#include "common/TestSupport.h"
#include "sysfonts/FontFolders.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

namespace {

// A frame that shows the edited Japanese font's own face.
const PreviewGlyphNumbers kOwnJapanese{true};

class PreviewGlyphs : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {FixturePath("latin-253.otf"), "latin-253.otf", false, false}});
    }
    static QString FamilyOf(const QString& file)
    {
        for (const InstalledFace& face : FontCatalog::Faces()) {
            if (face.file.endsWith(file))
                return face.family;
        }
        return QString();
    }
    // hb-shape's glyph ids for the text.
    static std::vector<uint32_t> HbShape(const QString& file, const QStringList& options)
    {
        QProcess process;
        process.start(QStringLiteral("hb-shape"),
                      QStringList{inSystem(file), QStringLiteral("--no-glyph-names"), QStringLiteral("--no-positions"),
                                  QStringLiteral("--no-clusters")} +
                          options);
        process.waitForFinished();
        QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        out.remove(u'[').remove(u']');
        std::vector<uint32_t> ids;
        for (const QString& id : out.split(u'|', Qt::SkipEmptyParts))
            ids.push_back(id.toUInt());
        return ids;
    }
    CPreviewGlyphRenderer renderer;
};

TEST_F(PreviewGlyphs, HorizontalGlyphsAreHarfBuzzs)
{
    const QString face = FamilyOf(QStringLiteral("aj1-small.otf"));
    ASSERT_FALSE(face.isEmpty());
    const std::vector<uint32_t> expected = HbShape(QStringLiteral("aj1-small.otf"), {QStringLiteral("あA")});
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(renderer.Shape(face, {0x3042, 0, 0}, false, false, {}).glyph, expected[0]);
    EXPECT_EQ(renderer.Shape(face, {'A', 0, 0}, false, false, {}).glyph, expected[1]);
    const ShapedPreviewGlyph sequence = renderer.Shape(face, {0x845B, 0xE0101, 0}, false, false, {});
    EXPECT_EQ(sequence.glyph, 7652u);
    EXPECT_EQ(HbShape(QStringLiteral("aj1-small.otf"), {QStringLiteral("--unicodes=U+845B,U+E0101")}),
              std::vector<uint32_t>{7652});
}

TEST_F(PreviewGlyphs, AGlyphNumberIsDrawnByNumber)
{
    const QString face = FamilyOf(QStringLiteral("aj1-small.otf"));
    EXPECT_EQ(renderer.Shape(face, {0, 0, 1234}, false, false, kOwnJapanese).glyph, 1234u);
    EXPECT_EQ(renderer.Shape(face, {0, 0, 1234}, true, true, kOwnJapanese).glyph, 1234u);
}

TEST_F(PreviewGlyphs, VerticalFormsAreHarfBuzzsTopToBottomGlyphs)
{
    const QString face = FamilyOf(QStringLiteral("aj1-small.otf"));
    const QString text = QStringLiteral("、「あ」ーA");
    const std::vector<uint32_t> expected = HbShape(
        QStringLiteral("aj1-small.otf"), {QStringLiteral("--direction=ttb"), QStringLiteral("--features=vrt2"), text});
    ASSERT_EQ(expected.size(), 6u);
    for (int i = 0; i < text.size(); ++i) {
        const ShapedPreviewGlyph shaped = renderer.Shape(face, {text[i].unicode(), 0, 0}, true, true, {});
        EXPECT_EQ(shaped.glyph, expected[i]) << i;
        EXPECT_TRUE(shaped.upright) << i << ": substituted or full-width glyphs stand upright";
    }
}

TEST_F(PreviewGlyphs, VerticalLatinFramesTurnTheirGlyphs)
{
    const QString face = FamilyOf(QStringLiteral("latin-253.otf"));
    ASSERT_FALSE(face.isEmpty());
    const std::vector<uint32_t> horizontal = HbShape(QStringLiteral("latin-253.otf"), {QStringLiteral("AB")});
    ASSERT_EQ(horizontal.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const ShapedPreviewGlyph shaped = renderer.Shape(face, {uint32_t('A' + i), 0, 0}, true, false, {});
        EXPECT_EQ(shaped.glyph, horizontal[i]);
        EXPECT_FALSE(shaped.upright);
    }
}

TEST_F(PreviewGlyphs, A72PointGlyphIsFreeTypesButAlongItsEdges)
{
    const QString face = FamilyOf(QStringLiteral("aj1-small.otf"));
    CPreview1CodeMultiSizeWaku frame;
    frame.SetEditedFont(face, 0);
    const GlyphPreviewChar ch{0x3042, 0, 0};
    const ShapedPreviewGlyph shaped = renderer.Shape(face, ch, false, false, {});
    QImage image(200, 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        PlacedPreviewChar placed{ch, 72, QPoint(40, 150), 96, 96, 84};
        renderer.Draw(painter, frame, placed, 96);
    }
    FreeTypeRaster raster(inSystem(QStringLiteral("aj1-small.otf")));
    const std::optional<FreeTypeBitmap> bitmap = raster.Render(static_cast<int>(shaped.glyph), 96.0 / shaped.unitsPerEm, false);
    ASSERT_TRUE(bitmap);
    int inked = 0, differing = 0;
    for (int y = -5; y < bitmap->rows + 5; ++y) {
        for (int x = -5; x < bitmap->width + 5; ++x) {
            // Only pixels whose whole neighbourhood FreeType leaves fully in or out.
            int lo = 255, hi = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    lo = std::min(lo, bitmap->At(x + dx, y + dy));
                    hi = std::max(hi, bitmap->At(x + dx, y + dy));
                }
            if (lo != hi)
                continue;
            const int ours = 255 - qGray(image.pixel(40 + bitmap->left + x, 150 - bitmap->top + y));
            inked += ours > 128;
            differing += std::abs(ours - lo) > 64;
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(differing, 0);
}

TEST_F(PreviewGlyphs, JapaneseFamiliesAreListedFirstWithWholeNames)
{
    std::vector<INSTALLEDFONTINFO> families;
    EnumPreviewFontFamilies(families);
    ASSERT_GE(families.size(), 2u);
    EXPECT_EQ(families.front().szFaceName, FamilyOf(QStringLiteral("aj1-small.otf")));
    EXPECT_EQ(families.front().nCharSet, 128);
    EXPECT_EQ(families.back().szFaceName, FamilyOf(QStringLiteral("latin-253.otf")));
    EXPECT_TRUE(CompareFaceNames(QStringLiteral("AB"), QStringLiteral("ABC")));
    EXPECT_TRUE(CompareFaceNames(QStringLiteral("Z"), QStringLiteral("a")));
    EXPECT_TRUE(CompareFaceNames(QStringLiteral("\uFF21"), QString::fromUcs4(U"\U00020000", 1)) == false)
        << "UTF-16 units, not code points: a surrogate sorts below U+FF21";
}

// Every character an em wide, lines 1.2 em apart, ascent 0.88 em.
class EmMetrics : public PreviewMetricsSource {
public:
    PreviewCharMetrics Metrics(const QString&, bool, int, const GlyphPreviewChar&, int size) const override
    {
        return {10000 * size / 72, 12000 * size / 72, 8800 * size / 72, 1200 * size / 72};
    }
};

// The page as the view paints it: white, antialiased, the one frame on it.
QImage PaintedPage(CGlyphPreviewWaku& frame, CPreviewGlyphRenderer& renderer, const QSize& size)
{
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPreviewFrame(painter, frame, EmMetrics(), renderer, {96, 96}, false);
    return page;
}

bool Inked(const QImage& page, int x, int y)
{
    return qGray(page.pixel(x, y)) < 128;
}

// A frame that starts left of the page: a character whose pen lies most of
// an em left of the page's edge still reaches into it with its glyph, and
// is painted there just as it is where the whole frame shows.
TEST_F(PreviewGlyphs, ACharacterOutsideThePageIsPaintedWhereItsGlyphReachesIn)
{
    constexpr int kEm = 96; // 72 points at 96 dpi
    CPreview1SizeMultiCodeWaku frame;
    frame.SetEditedFont(FamilyOf(QStringLiteral("aj1-small.otf")), 0);
    frame.m_bFixedChars = true;
    frame.m_nSize = 72;
    frame.m_arrChars = {{0x3042, 0, 0}};
    frame.m_nX = 20;
    frame.m_nY = 10;
    frame.m_nWidth = 8 + kEm + 20;
    frame.m_nHeight = 8 + kEm * 6 / 5;
    const QSize size(frame.m_nX + frame.m_nWidth + 20, frame.m_nY + frame.m_nHeight + 20);
    const std::vector<PlacedPreviewChar> placed = frame.Layout(EmMetrics(), {96, 96});
    ASSERT_EQ(placed.size(), 1u);
    const int penX = placed[0].pen.x();
    const QImage whole = PaintedPage(frame, renderer, size);

    // How far right of its pen the glyph leaves ink inside the frame's
    // dotted edges.
    const QRect inside = frame.Rect().adjusted(1, 1, -1, -1);
    int reach = 0;
    for (int x = penX; x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (Inked(whole, x, y))
                reach = x - penX + 1;
    ASSERT_GT(reach, kEm * 4 / 5 + 4) << "the glyph reaches most of an em right of its pen";

    for (const int distance : {kEm * 3 / 4 + 2, kEm * 4 / 5, reach - 2}) {
        SCOPED_TRACE(testing::Message() << "pen " << distance << " px left of the page");
        const int shift = penX + distance;
        CPreview1SizeMultiCodeWaku moved = frame;
        moved.m_nX = frame.m_nX - shift;
        const QImage page = PaintedPage(moved, renderer, size);
        int inked = 0, differing = 0;
        for (int x = 0; x + shift <= inside.right(); ++x) {
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                inked += Inked(page, x, y);
                differing += page.pixel(x, y) != whole.pixel(x + shift, y);
            }
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(differing, 0);
    }
}

const QString kUrw = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");

// The installed fonts of this machine, with the Adobe-Japan1 fixture added.
class PreviewOfAnotherFace : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontCatalog::AddApplicationFont(FixturePath("aj1-small.otf"))); }
    static void TearDownTestSuite() { FontCatalog::RemoveApplicationFont(FixturePath("aj1-small.otf")); }
    static QString Aj1Family()
    {
        for (const InstalledFace& face : FontCatalog::Faces())
            if (face.file.endsWith(QStringLiteral("aj1-small.otf")))
                return face.family;
        return QString();
    }
    CPreviewGlyphRenderer renderer;
};

// A frame of another face draws each character as that face draws it
// through its character map, and a glyph number as the character of the
// edited font's glyph of that number unless the face is keyed in the edited
// font's collection: Noto's CFF collections order their glyphs their own
// way. A face installed as Type 1 and OpenType is drawn from its OpenType
// file; what a Latin face lacks, or maps to an empty glyph, comes from the
// Japanese face that goes with it.
TEST_F(PreviewOfAnotherFace, DrawsTheCharacterAsThatFaceDoes)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    renderer.SetGlyphCharacter([&doc](uint32_t glyph, uint32_t& code, uint32_t& selector) {
        doc.GetGlyphUnicodeAndSelector(glyph, code, selector);
        return code != 0;
    });
    const QString aj1 = Aj1Family();
    const struct {
        QString face;
        GlyphPreviewChar ch;
        QString drawnBy;
        char32_t character;
    } cases[] = {
        {QStringLiteral("Noto Serif CJK JP"), {0, 0, 843}, QStringLiteral("Noto Serif CJK JP"), U'あ'},
        {QStringLiteral("Noto Sans CJK JP"), {0, 0, 1125}, QStringLiteral("Noto Sans CJK JP"), U'亜'},
        {QStringLiteral("Noto Sans CJK JP"), {0x3042, 0, 843}, QStringLiteral("Noto Sans CJK JP"), U'あ'},
        {QStringLiteral("IPAexMincho"), {0, 0, 843}, QStringLiteral("IPAexMincho"), U'あ'},
        {aj1, {0, 0, 843}, aj1, U'あ'},
        // Installed as Type 1 too: drawn from the OpenType file.
        {QStringLiteral("Nimbus Sans"), {'A', 0, 0}, kUrw + QStringLiteral("NimbusSans-Regular.otf"), U'A'},
        {QStringLiteral("Nimbus Roman"), {'g', 0, 0}, kUrw + QStringLiteral("NimbusRoman-Regular.otf"), U'g'},
        {QStringLiteral("Z003"), {'Z', 0, 0}, kUrw + QStringLiteral("Z003-MediumItalic.otf"), U'Z'},
        {QStringLiteral("Nimbus Sans"), {0x3042, 0, 0}, QStringLiteral("Noto Sans CJK JP"), U'あ'},
        {QStringLiteral("Nimbus Roman"), {0, 0, 1125}, QStringLiteral("Noto Serif CJK JP"), U'亜'},
        {QStringLiteral("Baekmuk Headline"), {0x6C38, 0, 0}, QStringLiteral("Noto Sans CJK JP"), U'永'},
        {QStringLiteral("Baekmuk Headline"), {0x3042, 0, 0}, QStringLiteral("Baekmuk Headline"), U'あ'},
    };
    const int pointSize = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.face + u' ' + QString::number(c.ch.nGlyph) + u' ' + QString::fromUcs4(&c.character, 1))
                         .toStdString());
        CPreview1CodeMultiSizeWaku frame;
        frame.SetEditedFont(c.face, 0);
        frame.m_bOtherFont = true;
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::black);
            renderer.Draw(painter, frame, PlacedPreviewChar{c.ch, pointSize, QPoint(40, 150), 64, 64, 56}, 96);
        }
        const std::optional<CharacterInFace> found = c.drawnBy.startsWith(u'/')
                                                         ? FindCharacterInFile(c.drawnBy, 0, c.character)
                                                         : FindCharacterInFace(c.drawnBy, c.character);
        ASSERT_TRUE(found && found->glyph != 0);
        const std::optional<FreeTypeBitmap> expected = RenderCharacterInFace(*found, 96.0 * pointSize / 72);
        ASSERT_TRUE(expected);
        EXPECT_GT(InkLikeness(image, image.rect(), [](QRgb p) { return qGray(p) < 128; }, *expected), 0.8);
    }
}

// A glyph number of the edited font has no character: a face of another
// order draws nothing for it.
TEST_F(PreviewOfAnotherFace, AGlyphNumberWithoutACharacterIsNotTakenFromAFaceOfAnotherOrder)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    renderer.SetGlyphCharacter([](uint32_t, uint32_t&, uint32_t&) { return false; });
    renderer.SetFontCids([&doc] { return PreviewFontCids{DocumentCollection(doc), DocumentGlyphCids(doc)}; });
    EXPECT_FALSE(renderer.Shape(QStringLiteral("Noto Serif CJK JP"), {0, 0, 15976}, false, false, {false}).found);
    EXPECT_EQ(renderer.Shape(Aj1Family(), {0, 0, 15976}, false, false, {false}).glyph, 15976u);
}

// On the page, a frame of another face fixed to a glyph number shows the
// edited font's character of that glyph as that face draws it.
TEST_F(PreviewOfAnotherFace, ThePageDrawsAGlyphNumberAsTheEditedFontsCharacter)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    CGlyphPreviewView view(&doc, nullptr);
    view.resize(400, 300);
    view.AddSizesFrame(false, 10, 10, GlyphPreviewChar{0, 0, 843}, false);
    auto& frame = dynamic_cast<CPreview1CodeMultiSizeWaku&>(*view.Page().Frames().front());
    frame.m_bOtherFont = true;
    frame.m_strFaceName = QStringLiteral("Noto Serif CJK JP");
    frame.m_bFixedChar = true;
    frame.m_arrSizes = {48};
    const QImage page = view.grab().toImage();
    const std::optional<CharacterInFace> found = FindCharacterInFace(frame.m_strFaceName, U'あ');
    ASSERT_TRUE(found && found->glyph != 0);
    const std::optional<FreeTypeBitmap> expected = RenderCharacterInFace(*found, CScreenDpi::DpiY() * 48.0 / 72);
    ASSERT_TRUE(expected);
    EXPECT_GT(InkLikeness(page, frame.Rect().adjusted(2, 2, -2, -2), [](QRgb p) { return qGray(p) < 128; }, *expected),
              0.8);
}

// The edited font and the frame's face, each of every keying: a frame of
// another face fixed to a glyph number draws that face's glyph of the
// glyph's character, or of its CID where both are Adobe-Japan1 fonts; the
// two agree wherever both exist, whatever the glyph numbers are. (A face
// installed as Type 1 is drawn from its OpenType file, as above.)
class PreviewAcrossKinds : public ::testing::Test {
protected:
    static inline const char* const kFixtures[] = {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf",
                                                   "named-japanese.otf", "identity.otf", "latin-253.otf"};
    static void SetUpTestSuite()
    {
        for (const char* fixture : kFixtures)
            ASSERT_TRUE(FontCatalog::AddApplicationFont(FixturePath(QString::fromLatin1(fixture))));
    }
    static void TearDownTestSuite()
    {
        for (const char* fixture : kFixtures)
            FontCatalog::RemoveApplicationFont(FixturePath(QString::fromLatin1(fixture)));
    }
    // The renderer of a page on the document: its characters and CIDs.
    void Edit(CKivrelDoc& doc)
    {
        renderer.SetGlyphCharacter([&doc](uint32_t glyph, uint32_t& code, uint32_t& selector) {
            doc.GetGlyphUnicodeAndSelector(glyph, code, selector);
            return code != 0;
        });
        renderer.SetFontCids([&doc] { return PreviewFontCids{DocumentCollection(doc), DocumentGlyphCids(doc)}; });
    }
    // The frame drawn with its glyph number on white, at 48 points.
    QImage Drawn(const QString& face, uint32_t glyph, bool ownFace)
    {
        CPreview1CodeMultiSizeWaku frame;
        frame.SetEditedFont(face, 0);
        frame.m_bOtherFont = !ownFace;
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        renderer.Draw(painter, frame, PlacedPreviewChar{{0, 0, uint16_t(glyph)}, 48, QPoint(40, 150), 64, 64, 56}, 96);
        return image;
    }
    static double Likeness(const QImage& drawn, const CharacterInFace& found)
    {
        const std::optional<FreeTypeBitmap> expected = RenderCharacterInFace(found, 96.0 * 48 / 72);
        return expected ? InkLikeness(drawn, drawn.rect(), [](QRgb p) { return qGray(p) < 128; }, *expected) : 0;
    }
    CPreviewGlyphRenderer renderer;
};

TEST_F(PreviewAcrossKinds, AGlyphNumberIsTheFacesGlyphOfItsCharacter)
{
    const char* const faces[] = {"KivrelTest AJ1 Small", "KivrelTest AJ1 Subset", "KivrelTest AJ1 Upto999",
                                 "KivrelTest Named Japanese", "KivrelTest Identity", "KivrelTest Latin 253",
                                 "IPAexGothic"};
    for (const char* document : {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf", "named-japanese.otf",
                                 "identity.otf", "latin-253.otf"}) {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromLatin1(document))));
        Edit(doc);
        for (const char32_t character : {U'あ', U'一', U'A'}) {
            const uint16_t glyph = doc.GetGlyphIndex(character, 0, CodeKind::Unicode, 0);
            if (glyph >= doc.m_CharData.size())
                continue;
            for (const char* faceName : faces) {
                const QString face = QString::fromLatin1(faceName);
                SCOPED_TRACE(std::string(document) + " glyph " + std::to_string(glyph) + " in " + faceName);
                const std::optional<CharacterInFace> found = FindCharacterInFace(face, character);
                ASSERT_TRUE(found);
                // What a face lacks comes from the Japanese face that goes with it.
                if (found->glyph == 0)
                    continue;
                const ShapedPreviewGlyph shaped = renderer.Shape(face, {0, 0, glyph}, false, false, {false});
                EXPECT_TRUE(shaped.found);
                EXPECT_EQ(shaped.glyph, uint32_t(found->glyph));
                EXPECT_GT(Likeness(Drawn(face, glyph, false), *found), 0.8);
            }
        }
    }
}

// A frame of the edited font's own face whose name is not installed is
// drawn by the Japanese face that stands for it, a face of its own order:
// the glyph number goes to it through its character, never as its number.
TEST_F(PreviewAcrossKinds, TheOwnFaceNotInstalledIsStoodInForByCharacter)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    Edit(doc);
    const QString notInstalled = QStringLiteral("キブレル試験未導入明朝");
    const QStringList standIns = JapaneseFamiliesFor(notInstalled);
    ASSERT_FALSE(standIns.isEmpty());
    const std::optional<CharacterInFace> found = FindCharacterInFace(standIns.front(), U'あ');
    ASSERT_TRUE(found && found->glyph != 0 && found->glyph != 843) << standIns.front().toStdString();
    const ShapedPreviewGlyph shaped = renderer.Shape(notInstalled, {0, 0, 843}, false, false, kOwnJapanese);
    EXPECT_EQ(shaped.glyph, uint32_t(found->glyph));
    EXPECT_GT(Likeness(Drawn(notInstalled, 843, true), *found), 0.8);
}

} // namespace
