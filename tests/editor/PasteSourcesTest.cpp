// Pasting what other programs put on the clipboard: a character as rich
// text, a picture traced into contours, and glyph import from installed fonts.

#include "../common/FreeTypeOutline.h"
#include "../common/MessageRecorder.h"
#include "../common/NamedLatinFaces.h"
#include "bitmap/TraceSettings.h"
#include "editor/PasteSources.h"
#include "editor/RtfCharacter.h"
#include "geometry/ContourDirection.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Outline = std::vector<CGlyphPoint>;
using namespace PointFlag;

// Builds a document with no font opened in it: the em, ascent and descent that a paste scales and
// places by, and four glyph records, of which the tests paste into record 1. A caller that wants
// the source's units kept as they are passes the em of the source face.
void MakePasteDocument(CKivrelDoc& doc, uint16_t unitsPerEm, uint16_t ascent, uint16_t descent)
{
    doc.m_head.unitsPerEm = unitsPerEm;
    doc.m_Ascent = ascent;
    doc.m_Descent = descent;
    doc.AllocateGlyphRecords(4);
    // Marks the records as having their outlines, empty as they are, since no font was opened to
    // read them from. This has to follow the allocation, which makes the records.
    for (CCharData& record : doc.m_CharData)
        record.m_bOutlineLoaded = 1;
}

// Keeps the coordinates and only the flags that make up the shape. A paste leaves its points
// selected and FreeType's reading does not, so comparing the raw flags would fail on equal
// outlines.
Outline PasteShape(const Outline& points)
{
    Outline result;
    for (const CGlyphPoint& p : points)
        result.emplace_back(p.x, p.y, p.flags & (OnCurve | ContourStart | ContourEnd));
    return result;
}

// A quadratic outline comes to the editor as cubic curves whose control
// points are rounded from exact thirds; FreeType's own decomposition, which
// the tests read beside it, truncates its implied on-curve midpoints and its
// thirds, so on such a face the two agree to a unit, point for point.
void ExpectSameShape(const Outline& pasted, const Outline& expected, int unitsApart, const QString& face)
{
    const Outline a = PasteShape(pasted);
    const Outline b = PasteShape(expected);
    // Guards the loop, which indexes both outlines by the size of the first. A failure returns
    // from this helper alone, and the calling test goes on to its later checks.
    ASSERT_EQ(a.size(), b.size()) << face.toStdString();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].flags, b[i].flags) << face.toStdString() << " point " << i;
        EXPECT_LE(std::abs(a[i].x - b[i].x), unitsApart) << face.toStdString() << " point " << i;
        EXPECT_LE(std::abs(a[i].y - b[i].y), unitsApart) << face.toStdString() << " point " << i;
    }
}

// "ＭＳ 明朝" in code page 932, as rich text escapes it.
const char kMinchoFontTable[] = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil"
                                "\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}";

QByteArray RichText(const char* fontTable, const char* body)
{
    return QByteArray(fontTable) + "\\viewkind4\\uc1\\pard\\lang1041\\f0\\fs20 " + body + "\\par\n}";
}

// Covers the ways a character can be written. RTF numbers are signed 16-bit, so the surrogates are
// negative: -10174 + 65536 is 0xD842 and -8289 + 65536 is 0xDF9F, and the pair gives 0x10000 +
// 0x42 * 0x400 + 0x39F = 0x20B9F.
TEST(RtfCharacter, FontAndCharacterAreRead)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString face;
        uint32_t code;
        bool isUnicode;
    };
    const QByteArray noto = "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset128 Noto Sans CJK JP;}}";
    const Case cases[] = {
        {"unicode escape", RichText(kMinchoFontTable, "\\u12354?"), QStringLiteral("ＭＳ 明朝"), 0x3042, true},
        {"surrogate pair", RichText(noto.constData(), "\\u-10174?\\u-8289?"), QStringLiteral("Noto Sans CJK JP"),
         0x20B9F, true},
        {"double-byte code", RichText(kMinchoFontTable, "\\'82\\'a0"), QStringLiteral("ＭＳ 明朝"), 0x82A0, false},
        {"single byte", RichText(noto.constData(), "A"), QStringLiteral("Noto Sans CJK JP"), 'A', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto character = ParseRtfCharacter(c.rtf);
        ASSERT_TRUE(character);
        EXPECT_EQ(character->charSet, 128);
        EXPECT_EQ(character->faceName, c.face);
        EXPECT_EQ(character->code, c.code);
        EXPECT_EQ(character->isUnicode, c.isUnicode);
    }
}

// Pins the length limit from both sides, 511 bytes read and 512 refused, and breaks the font table
// or the body in one way per entry. The padded texts differ from the valid one only in blanks, so
// length alone decides between them.
TEST(RtfCharacter, EmptyLongAndMalformedTextsAreRefused)
{
    const QByteArray valid = RichText(kMinchoFontTable, "\\u12354?");
    QByteArray long512 = valid;
    // The first match of \par is the beginning of \pard, so the blanks land ahead of the font and
    // character codes and leave the body as it was. The count is whatever the valid text lacks to
    // 512.
    long512.insert(valid.indexOf("\\par"), QByteArray(512 - valid.size(), ' '));
    ASSERT_EQ(long512.size(), 512);
    const QByteArray refused[] = {
        QByteArray(),
        long512,
        "{\\rtf1 no font table}",
        "{\\fonttbl{\\f0\\fcharset128 Face}}\\f0 A}",   // no ';'
        "{\\fonttbl{\\f0\\fcharset1280 Face;}}\\f0 A}",  // four digits
        "{\\fonttbl{\\f0\\fcharset128 Face;}} A}",       // no \\f0 after the face
        "{\\fonttbl{\\f0\\fcharset128 Face;}}\\f0 \\u", // cut short
        "{\\fonttbl{\\f0\\fcharset128 \\'zz;}}\\f0 A}",  // bad escape
    };
    for (const QByteArray& rtf : refused)
        EXPECT_FALSE(ParseRtfCharacter(rtf)) << rtf.constData();
    QByteArray long511 = valid;
    long511.insert(valid.indexOf("\\par"), QByteArray(511 - valid.size(), ' '));
    EXPECT_TRUE(ParseRtfCharacter(long511));
}

// Clears the state that outlives a test: the message recorder is one shared instance, and the
// switch that silences the point count warning sits in the document shell. Without the reset, a
// test that ticks the box would silence the warning for those run after it.
class PasteSources : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder::instance().clear(); }
    void TearDown() override
    {
        MessageRecorder::instance().clear();
        KvDocumentShell().state.bNoPointCountWarning = false;
    }
};

// The installed face's outline read by FreeType itself, in the document's
// direction by the face's outline format.
Outline InstalledOutline(const QString& face, uint32_t code, int& unitsPerEm, bool& postScript)
{
    // An empty result stands for any failure: face not installed, file unreadable or character
    // without an outline. The callers assert that the result is not empty before they use the em
    // and the format, which are set only once the face has opened.
    QString path;
    int index = 0;
    if (!FindInstalledFontFile(face, path, index))
        return {};
    FreeTypeFace probe;
    if (!probe.open(path, index))
        return {};
    unitsPerEm = probe.face()->units_per_EM;
    postScript = IsPostScriptOutlineFace(face);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const FreeTypeOutlineFace reader(file.readAll(), index);
    const auto outline = reader.ClosedOutline(reader.GlyphOf(code));
    if (!outline)
        return {};
    Outline result = *outline;
    // TrueType outer contours run clockwise and PostScript ones counter-clockwise, the document's
    // direction. Only the former are turned round, so that the result can be compared with a paste
    // point by point.
    if (!postScript)
        ReverseContourDirection(result, false);
    return result;
}

// The expected face is asked of the substitution instead of being named, so the test holds
// whichever Mincho is installed.
TEST_F(PasteSources, RichTextPastesTheCharacterOfTheSubstitutedFace)
{
    const QString face = SubstituteInstalledFace(QStringLiteral("ＭＳ 明朝"));
    ASSERT_FALSE(face.isEmpty());
    int em = 0;
    bool postScript = false;
    const Outline expected = InstalledOutline(face, 0x3042, em, postScript);
    ASSERT_FALSE(expected.empty());
    CKivrelDoc doc;
    // The document takes the face's own em, so the paste needs no scaling and the outlines can be
    // compared unit for unit. Ascent and descent split the em 88 to 12: 880 and 120 for an em of
    // 1000.
    MakePasteDocument(doc, uint16_t(em), uint16_t(em * 88 / 100), uint16_t(em * 12 / 100));
    ASSERT_TRUE(PasteRtfCharacter(doc, 1, RichText(kMinchoFontTable, "\\u12354?")));
    EXPECT_TRUE(MessageRecorder::instance().empty());
    // PostScript curves are cubic already and must match exactly; a TrueType face is allowed one
    // unit for the rounding of its converted curves.
    ExpectSameShape(doc.m_CharData[1].m_Outline, expected, postScript ? 0 : 1, face);
    for (const CGlyphPoint& p : doc.m_CharData[1].m_Outline)
        EXPECT_TRUE(p.HasFlag(Selected));
    EXPECT_EQ(doc.m_CharData[1].m_bModified, 1);
}

// Pasted text takes each character's outline from the face that draws it
// wherever a face name reaches drawing: a Mincho named only by its word is
// drawn in a Mincho, an installed face written with other blanks or case in
// itself, and a Latin name's letters in the Latin face that stands for it
// while its kanji come from the Japanese face that goes with it.
TEST_F(PasteSources, RichTextTakesEachCharacterFromTheFaceThatDrawsIt)
{
    const struct {
        const char* named;
        char32_t character;
        const char* drawnBy;
    } cases[] = {
        {"Shippori Mincho", U'永', "Noto Serif CJK JP"}, {"Zen Old Mincho", U'あ', "Noto Serif CJK JP"},
        {"IPAex Mincho", U'永', "IPAexMincho"},          {"IPAexMincho ", U'あ', "IPAexMincho"},
        {"Arial", U'A', "Nimbus Sans"},                  {"Arial", U'永', "Noto Sans CJK JP"},
        {"Times New Roman", U'永', "Noto Serif CJK JP"},
        // An installed Latin face: its letters itself, the kanji it lacks from
        // the Japanese kind its words or the font configuration give it.
        {"DejaVu Sans", U'A', "DejaVu Sans"},            {"DejaVu Sans", U'永', "Noto Sans CJK JP"},
        {"DejaVu Serif", U'g', "DejaVu Serif"},          {"DejaVu Serif", U'永', "Noto Serif CJK JP"},
        {"DejaVu Serif Condensed", U'込', "Noto Serif CJK JP"}, {"Nimbus Roman", U'あ', "Noto Serif CJK JP"},
        {"Nimbus Sans", U'込', "Noto Sans CJK JP"},      {"KivrelTest Serif", U'A', "KivrelTest Serif"},
        {"KivrelTest Serif", U'込', "Noto Serif CJK JP"}, {"KivrelTest Mincho", U'永', "Noto Serif CJK JP"},
        {"KivrelTest Sans Serif", U'永', "Noto Sans CJK JP"},
        // Its kind told by its other name alone, whichever name is typed.
        {"KivrelTest Plain", U'永', "Noto Serif CJK JP"}, {"KivrelTest Plain", U'あ', "Noto Serif CJK JP"},
        // Hanja mapped to empty glyphs are missing, as unmapped kanji are;
        // its kana have ink and are its own.
        {"Baekmuk Headline", U'永', "Noto Sans CJK JP"}, {"Baekmuk Headline", U'込', "Noto Sans CJK JP"},
        {"Baekmuk Headline", U'あ', "Baekmuk Headline"},
        // A sans serif named so is no Mincho, installed or not.
        {"Sans Serif", U'永', "Noto Sans CJK JP"},       {"sans-serif", U'あ', "Noto Sans CJK JP"},
        {"Microsoft Sans Serif", U'永', "Noto Sans CJK JP"}, {"NotoSerif", U'永', "Noto Serif CJK JP"},
    };
    const NamedLatinFaces named;
    ASSERT_TRUE(named.added());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " " + QString::fromUcs4(&c.character, 1).toStdString());
        const QString drawnBy = QString::fromUtf8(c.drawnBy);
        // Names a face by file path and index, since one collection file can hold several faces
        // and one face can answer to several names. A face that is not found gives an empty
        // string, and two such would compare equal; the check below that the expected outline is
        // not empty rules that out.
        const auto fileOf = [](const QString& face) {
            QString path;
            int index = 0;
            return FindInstalledFontFile(face, path, index) ? path + u'#' + QString::number(index) : QString();
        };
        EXPECT_EQ(fileOf(InstalledFaceForCharacter(QString::fromUtf8(c.named), c.character)), fileOf(drawnBy));
        int em = 0;
        bool postScript = false;
        const Outline expected = InstalledOutline(drawnBy, c.character, em, postScript);
        ASSERT_FALSE(expected.empty());
        CKivrelDoc doc;
        MakePasteDocument(doc, uint16_t(em), uint16_t(em * 88 / 100), uint16_t(em * 12 / 100));
        const QByteArray table = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 " + QByteArray(c.named) + ";}}";
        // Writes the code as a plain positive number. 込 is U+8FBC and goes out as 36796, above the
        // signed 16-bit range in which it would be -28740, so the parser has to take the unsigned
        // form as well as the negative one of the surrogate tests.
        const QByteArray body = "\\u" + QByteArray::number(int(c.character)) + "?";
        ASSERT_TRUE(PasteRtfCharacter(doc, 1, RichText(table.constData(), body.constData())));
        ExpectSameShape(doc.m_CharData[1].m_Outline, expected, postScript ? 0 : 1, drawnBy);
    }
}

TEST_F(PasteSources, RichTextSurrogatePairPastesTheSupplementaryCharacter)
{
    int em = 0;
    bool postScript = false;
    const Outline expected = InstalledOutline(QStringLiteral("Noto Sans CJK JP"), 0x20B9F, em, postScript);
    ASSERT_FALSE(expected.empty());
    CKivrelDoc doc;
    MakePasteDocument(doc, uint16_t(em), 880, 120);
    const QByteArray rtf =
        RichText("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset128 Noto Sans CJK JP;}}", "\\u-10174?\\u-8289?");
    ASSERT_TRUE(PasteRtfCharacter(doc, 1, rtf));
    // Compared without tolerance, as the face has PostScript outlines and the document has its em.
    EXPECT_EQ(PasteShape(doc.m_CharData[1].m_Outline), PasteShape(expected));
}

// A refused paste must give exactly one message and leave the glyph empty and both the record and
// the document unmodified, so that the user is not asked to save a change that never happened.
TEST_F(PasteSources, UnreadableRichTextChangesNothing)
{
    const QByteArray valid = RichText(kMinchoFontTable, "\\u12354?");
    QByteArray long512 = valid;
    long512.insert(valid.indexOf("\\par"), QByteArray(512 - valid.size(), ' '));
    for (const QByteArray& rtf : {QByteArray(), long512, QByteArray("{\\rtf1\\fcharset128 x")}) {
        CKivrelDoc doc;
        MakePasteDocument(doc, 1000, 880, 120);
        // Cleared for each text, because the count of one below is meant per paste and the
        // recorder would otherwise add them up.
        MessageRecorder::instance().clear();
        EXPECT_FALSE(PasteRtfCharacter(doc, 1, rtf));
        ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
        EXPECT_EQ(MessageRecorder::instance().last().stringId, 61267u);
        EXPECT_TRUE(doc.m_CharData[1].m_Outline.empty());
        EXPECT_EQ(doc.m_CharData[1].m_bModified, 0);
        EXPECT_FALSE(doc.IsModified());
    }
}

// The signed area of the outline's largest contour (positive: counter-clockwise).
double LargestContourArea(const Outline& outline)
{
    // Holds twice the signed area until the return halves it. Sizes are compared without sign but
    // stored with it, so the direction survives. The square (0,0), (100,0), (100,100), (0,100)
    // sums to 0 + 10000 + 10000 + 0 and gives 10000; an empty outline gives 0.
    double best = 0;
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].HasFlag(ContourStart))
            start = i;
        if (!outline[i].HasFlag(ContourEnd))
            continue;
        double area = 0;
        for (size_t k = start; k <= i; ++k) {
            const CGlyphPoint& a = outline[k];
            // The last point pairs with the contour's first to close the polygon. Control points
            // count as corners, so for curves the area is approximate; the callers use only its
            // sign.
            const CGlyphPoint& b = outline[k == i ? start : k + 1];
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        if (std::abs(area) > std::abs(best))
            best = area;
    }
    return best / 2;
}

// Runs one TrueType and one PostScript face, since their files store contours in opposite
// directions and only the first needs turning.
TEST_F(PasteSources, GlyphImportArrivesInTheDocumentsDirection)
{
    struct Case {
        const char* face;
        bool postScript;
    };
    for (const Case& c : {Case {"IPAexGothic", false}, Case {"Noto Sans CJK JP", true}}) {
        SCOPED_TRACE(c.face);
        const QString face = QString::fromLatin1(c.face);
        EXPECT_EQ(IsPostScriptOutlineFace(face), c.postScript);
        int em = 0;
        bool postScript = false;
        // This character has an outer contour and an inner one running the other way, so the area
        // check has to pick the larger.
        const Outline raw = InstalledOutline(face, 0x53E3, em, postScript); // 口
        ASSERT_FALSE(raw.empty());
        CKivrelDoc doc;
        MakePasteDocument(doc, 1000, 880, 120);
        ASSERT_TRUE(InsertSystemFontOutline(doc, 1, face, 0x53E3, true, 0));
        // The outer contour runs counter-clockwise, as the document's do.
        EXPECT_GT(LargestContourArea(doc.m_CharData[1].m_Outline), 0);
        // Point for point only where the import neither scales nor converts curves: cubic outlines
        // on an em equal to the document's 1000. Other faces are checked by direction alone.
        if (c.postScript && em == 1000)
            EXPECT_EQ(PasteShape(doc.m_CharData[1].m_Outline), PasteShape(raw));
    }
}

TEST_F(PasteSources, GlyphImportOfAMissingCharacterOrFaceFails)
{
    CKivrelDoc doc;
    MakePasteDocument(doc, 1000, 880, 120);
    EXPECT_FALSE(InsertSystemFontOutline(doc, 1, QStringLiteral("Noto Sans CJK JP"), 0x10FFFD, true, 0));
    EXPECT_FALSE(InsertSystemFontOutline(doc, 1, QString(), 0x3042, true, 0));
    EXPECT_TRUE(doc.m_CharData[1].m_Outline.empty());
}

// A picture with one black block, `height` pixels tall.
QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white ground must be laid before the block is
    // painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), Qt::black);
    return image;
}

// The paste call takes no trace settings, so they are written to the store first. They stay there
// afterwards, and the tests that change them write the defaults back. The outline is returned as a
// copy because the document ends with this call.
Outline TracedPaste(const QImage& picture, int fitKind, uint16_t ascent, uint16_t descent)
{
    TraceSettings settings;
    settings.fitKind = fitKind;
    settings.deleteNoise = 0;
    settings.Write();
    CKivrelDoc doc;
    MakePasteDocument(doc, 1000, ascent, descent);
    // An EXPECT and not an ASSERT, which returns without a value and so cannot be used in a
    // function that returns an outline.
    EXPECT_TRUE(PasteBitmapAsOutline(doc, 1, picture));
    return doc.m_CharData[1].m_Outline;
}

TEST_F(PasteSources, PictureOfHeight1001IsScaledByTheEmOver1000)
{
    const QImage picture = Picture(400, 1001);
    // One font unit per pixel, then the em height (2000) over 1000 rows.
    const Outline unit = TracedPaste(picture, 2, 1760, 240);
    // Ascent 1760 and descent 240 make an em height of 2000, so this fit doubles the unit outline:
    // 2000 / 1000 and not 2000 / 1001.
    const Outline fitted = TracedPaste(picture, 0, 1760, 240);
    ASSERT_FALSE(unit.empty());
    ASSERT_EQ(unit.size(), fitted.size());
    for (size_t i = 0; i < unit.size(); ++i) {
        EXPECT_NEAR(fitted[i].x, (unit[i].x) * 2.0, 1.0) << i;
        // Heights are scaled from the descent line, where the picture's bottom edge lies, and not
        // from the baseline. A point 251 rows up is at 251 - 240 = 11 in the unit outline and at
        // 502 - 240 = 262 in the fitted one.
        EXPECT_NEAR(fitted[i].y + 240, (unit[i].y + 240) * 2.0, 1.0) << i;
        EXPECT_TRUE(fitted[i].HasFlag(Selected));
    }
    EXPECT_GT(LargestContourArea(fitted), 0);
    TraceSettings().Write();
}

// Fit kind 0 is refused at a height of 1 and kind 1 at a width of 1. The 1001-row picture above is
// scaled over 1000, one less than its rows; by that measure a single row leaves nothing to divide
// by.
TEST_F(PasteSources, PicturesTooSmallToScaleAreRefused)
{
    struct Case {
        int fitKind;
        QSize size;
    };
    for (const Case& c : {Case {0, {50, 1}}, Case {1, {1, 50}}}) {
        TraceSettings settings;
        settings.fitKind = c.fitKind;
        settings.Write();
        CKivrelDoc doc;
        MakePasteDocument(doc, 1000, 880, 120);
        QImage picture(c.size, QImage::Format_RGB32);
        // All black, so there is ink to trace and the refusal comes from the size.
        picture.fill(Qt::black);
        EXPECT_FALSE(PasteBitmapAsOutline(doc, 1, picture));
        EXPECT_TRUE(doc.m_CharData[1].m_Outline.empty());
    }
    // An advance width of 0 gives no scale for fit kind 1.
    TraceSettings settings;
    settings.fitKind = 1;
    settings.Write();
    CKivrelDoc doc;
    MakePasteDocument(doc, 1000, 880, 120);
    // The picture is large enough in both directions, which leaves the glyph's zero advance width
    // as the reason for the refusal.
    EXPECT_FALSE(PasteBitmapAsOutline(doc, 1, Picture(100, 100)));
    TraceSettings().Write();
}

// Fixes the threshold, with 10000 silent and 10001 warned about, and the effect of the check box.
TEST_F(PasteSources, PointCountWarningStopsOnceTicked)
{
    MessageRecorder& recorder = MessageRecorder::instance();
    WarnTracedPointCount(10000);
    EXPECT_TRUE(recorder.empty());
    // One answer per message: the first leaves the box unticked, so the second call warns again;
    // the second ticks it, so the third call stays silent even at 20000. Hence two messages from
    // three calls.
    recorder.scriptCheckBoxes({false, true});
    WarnTracedPointCount(10001);
    WarnTracedPointCount(10001);
    WarnTracedPointCount(20000);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.last().text,
              QStringLiteral("制御点の数が10,000を越えています。\nフォントとして正しく認識されない可能性があります。"));
    EXPECT_EQ(recorder.last().checkBoxText, QStringLiteral("次回から表示しない"));
}

} // namespace
