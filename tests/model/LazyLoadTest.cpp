// Lazy glyph loading: outlines are decoded only when asked for, each once,
// with the loaders' different answers to files that cannot be opened and
// charstrings that cannot be decoded.

#include "common/FreeTypeOutline.h"
#include "common/SameSizeFontInPlace.h"
#include "common/TestSupport.h"
#include "formats/CmapLookup.h"
#include "geometry/OutlineArena.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

const QString kNotoLazy = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

class LazyLoadTest : public RecordedMessagesTest {};

std::set<int> LoadedGlyphs(const CKivrelDoc& doc)
{
    std::set<int> loaded;
    for (size_t g = 0; g < doc.m_CharData.size(); ++g) {
        if (doc.m_CharData[g].m_bOutlineLoaded)
            loaded.insert(int(g));
    }
    return loaded;
}

uint16_t GlyphOf(const CKivrelDoc& doc, uint32_t code)
{
    return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
}

// A copy of a fixture in a private folder, so that a test may damage or remove it.
QString CopyFixture(const QTemporaryDir& dir, const char* name)
{
    const QString copy = dir.filePath(QString::fromUtf8(name));
    QFile::copy(FixturePath(name), copy);
    return copy;
}

// Overwrites a glyph's charstring with calls of a global subroutine the font
// does not have.
void DamageCharstring(const CKivrelDoc& doc, const QString& path, uint16_t glyph)
{
    FontFileView font;
    ASSERT_TRUE(font.Open(path));
    uint64_t start = 0, length = 0;
    ASSERT_TRUE(doc.GetCharStringRange(font.Reader(), glyph, start, length));
    font.Close();
    QByteArray bytes;
    while (bytes.size() + 2 <= length)
        bytes += QByteArray("\x8B\x1D", 2); // 0 callgsubr
    bytes = bytes.leftJustified(qsizetype(length), char(0x0E));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(start));
    file.write(bytes);
}

TEST_F(LazyLoadTest, AGlyphIsDecodedWhenFirstAskedForAndMatchesFreeType)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true; // the first face, without the face dialog
    doc.m_LoadContext.automationFace = 0;
    ASSERT_TRUE(doc.LoadFontFile(kNotoLazy));
    const uint16_t glyph = GlyphOf(doc, 0x6F22); // 漢
    ASSERT_NE(glyph, 0xFFFF);
    EXPECT_FALSE(doc.m_CharData[glyph].m_bOutlineLoaded);
    EXPECT_TRUE(doc.m_CharData[glyph].m_Outline.empty());

    ASSERT_TRUE(doc.LoadGlyph(glyph));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(LoadedGlyphs(doc), (std::set<int> {doc.m_CurrentGlyph, glyph}));

    const auto freetype = FreeTypeOutlineFace::FromFile(kNotoLazy, 0);
    ASSERT_TRUE(freetype.IsOpen());
    std::vector<CGlyphPoint> expected;
    ASSERT_TRUE(freetype.Outline(glyph, expected));
    EXPECT_EQ(NormalisedOutline(doc.m_CharData[glyph].m_Outline), NormalisedOutline(expected));
}

TEST_F(LazyLoadTest, ALoadedGlyphIsNeverReadAgain)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    const uint16_t glyph = GlyphOf(doc, 0x41);
    ASSERT_TRUE(doc.LoadGlyph(glyph));
    // An edit replaces the outline; later loads must keep it.
    doc.m_CharData[glyph].m_Outline = {CGlyphPoint {1, 2, 0x0301}};
    FontFileView file;
    EXPECT_TRUE(doc.LoadGlyph(glyph, &file));
    doc.LoadGlyphRange(file, glyph, 1);
    doc.LoadAllGlyphs(file);
    EXPECT_EQ(doc.m_CharData[glyph].m_Outline.size(), 1u);
}

TEST_F(LazyLoadTest, EveryGlyphLoadedStaysEditableAndClosingGivesItsMemoryBack)
{
    const size_t before = OutlineArena::BytesHeld();
    {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = 0;
        ASSERT_TRUE(doc.LoadFontFile(kNotoLazy));
        FontFileView file;
        doc.LoadAllGlyphs(file);
        CCharData& record = doc.m_CharData[GlyphOf(doc, 0x6F22)]; // 漢
        ASSERT_GT(record.m_Outline.size(), 20u);
        const CCharData kept = record; // as undo keeps it
        record.m_Outline[0].x = int16_t(record.m_Outline[0].x + 10);
        record.m_Outline.push_back(CGlyphPoint(1, 1, PointFlag::OnCurveContourStart | PointFlag::ContourEnd));
        EXPECT_NE(record.m_Outline, kept.m_Outline);
        record = kept; // as undo puts it back
        EXPECT_EQ(record.m_Outline, kept.m_Outline);
        const CCharData& last = doc.m_CharData[doc.m_CharData.size() - 1];
        EXPECT_TRUE(last.m_bOutlineLoaded);
    }
    // Only the chunk being filled may stay.
    EXPECT_LE(OutlineArena::BytesHeld(), before + (size_t(2) << 20));
}

TEST_F(LazyLoadTest, CodeRangeLoadsTheCodesUpToFirstPlusCountAndTheirSequences)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView file;
    doc.LoadCodeRange(file, CodeKind::Unicode, 0x3042, 1, 0);
    EXPECT_TRUE(file.IsOpen()); // left open for the caller's next call
    EXPECT_EQ(LoadedGlyphs(doc), (std::set<int> {GlyphOf(doc, 0x3042), GlyphOf(doc, 0x3043)}));

    // U+845B has a default and a non-default sequence: both glyphs load.
    CKivrelDoc ivs;
    ASSERT_TRUE(ivs.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView ivsFile;
    ivs.LoadCodeRange(ivsFile, CodeKind::Unicode, 0x845B, 0, 0);
    EXPECT_EQ(LoadedGlyphs(ivs), (std::set<int> {ivs.m_CurrentGlyph, GlyphOf(ivs, 0x845B), 7652}));
}

TEST_F(LazyLoadTest, CodeRangeTakesShiftJisCodes)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView file;
    doc.LoadCodeRange(file, CodeKind::ShiftJis, 0x82A2, 0, 0); // い
    EXPECT_TRUE(doc.m_CharData[GlyphOf(doc, 0x3044)].m_bOutlineLoaded);
}

TEST_F(LazyLoadTest, GlyphRangeLoadsExactlyTheRangeInsideTheFont)
{
    struct Case {
        uint32_t first;
        uint32_t count;
        std::set<int> added;
    };
    const Case cases[] = {
        {100, 0, {}},
        {100, 3, {100, 101, 102}},
        {15981, 100, {15981, 15982}}, // the font ends at 15982
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
        FontFileView file;
        doc.LoadGlyphRange(file, c.first, c.count);
        std::set<int> expected = c.added;
        expected.insert(doc.m_CurrentGlyph);
        EXPECT_EQ(LoadedGlyphs(doc), expected);
    }
}

TEST_F(LazyLoadTest, ShortCharstringsHaveNoOutlineUndecodedOnlyInEditableFonts)
{
    // aj1-small is editable: glyph 1's charstring is one endchar.
    CKivrelDoc editable;
    ASSERT_TRUE(editable.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView file;
    EXPECT_FALSE(editable.GlyphHasOutline(1, file));
    EXPECT_FALSE(editable.m_CharData[1].m_bOutlineLoaded);
    EXPECT_TRUE(editable.GlyphHasOutline(GlyphOf(editable, 0x41), file));
    EXPECT_FALSE(editable.GlyphHasOutline(15983, file)); // beyond the CharStrings

    // rev1.otf is read-only: the short charstring of the space is decoded and tested.
    CKivrelDoc readOnly;
    ASSERT_TRUE(readOnly.LoadFontFile(FixturePath("rev1.otf")));
    const uint16_t space = GlyphOf(readOnly, 0x20);
    FontFileView readOnlyFile;
    EXPECT_FALSE(readOnly.GlyphHasOutline(space, readOnlyFile));
    EXPECT_TRUE(readOnly.m_CharData[space].m_bOutlineLoaded);

    // Without a file to read, a read-only glyph is taken to have an outline.
    readOnly.SetPathName(QString());
    readOnly.m_pOpenedFile.reset();
    FontFileView none;
    EXPECT_TRUE(readOnly.GlyphHasOutline(0, none));
}

TEST_F(LazyLoadTest, ADamagedCharstringIsNamedEachTimeThroughLoadGlyphButDecodedOnce)
{
    QTemporaryDir dir;
    const QString path = CopyFixture(dir, "aj1-small.otf");
    CKivrelDoc damaged;
    ASSERT_TRUE(damaged.LoadFontFile(path));
    const uint16_t glyph = GlyphOf(damaged, 0x42);
    DamageCharstring(damaged, path, glyph);
    const QString named = QStringLiteral("次の文字のデータは読み込めません。輪郭を描いて置き換えない限り、"
                                         "ファイルにあるまま残ります。\n")
        + damaged.GlyphLabel(glyph);
    // Opened as it now is: a document reads the file it opened, not one
    // written over since.
    enum class FirstLoad { ThroughLoadGlyph, ThroughARange };
    for (const FirstLoad first : {FirstLoad::ThroughLoadGlyph, FirstLoad::ThroughARange}) {
        CKivrelDoc doc;
        ASSERT_TRUE(doc.LoadFontFile(path));
        recorder().clear();
        if (first == FirstLoad::ThroughARange) {
            // A table window marks it loaded, empty, without a word.
            FontFileView file;
            doc.LoadGlyphRange(file, glyph, 1);
            EXPECT_TRUE(NothingShown());
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(doc.LoadGlyph(glyph));
            EXPECT_TRUE(ShownOnce(0, named));
            EXPECT_TRUE(doc.m_CharData[glyph].m_bOutlineLoaded);
            EXPECT_TRUE(doc.m_CharData[glyph].HoldsUndecodedCharString());
        }
        // Something drawn in its place is the glyph from then on.
        doc.m_CharData[glyph].m_Outline = std::vector<CGlyphPoint>{CGlyphPoint(0, 0, PointFlag::OnCurve | PointFlag::ContourStart),
                                           CGlyphPoint(100, 0, PointFlag::OnCurve),
                                           CGlyphPoint(100, 100, PointFlag::OnCurve | PointFlag::ContourEnd)};
        EXPECT_TRUE(doc.LoadGlyph(glyph));
        EXPECT_TRUE(NothingShown());
    }
}

// A file that ends inside a glyph's charstring, as the table window's file
// may when the font was cut short since it was opened: the charstring's
// bytes lie past the data. The glyph is marked as one that cannot be
// decoded: empty, and named each time it is asked for.
TEST_F(LazyLoadTest, ACharstringPastTheEndOfTheDataIsNamedEachTimeAsOneThatCannotBeDecoded)
{
    QTemporaryDir dir;
    const QString path = CopyFixture(dir, "aj1-small.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(path));
    const uint16_t glyph = GlyphOf(doc, 0x42);
    uint64_t start = 0, length = 0;
    {
        FontFileView whole;
        ASSERT_TRUE(whole.Open(path));
        ASSERT_TRUE(doc.GetCharStringRange(whole.Reader(), glyph, start, length));
    }
    ASSERT_GT(length, 1u);
    const QString cutPath = dir.filePath(QStringLiteral("cut.otf"));
    {
        QFile whole(path), cut(cutPath);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(qint64(start + 1)));
    }
    FontFileView cut;
    ASSERT_TRUE(cut.Open(cutPath));
    recorder().clear();
    doc.LoadGlyphRange(cut, glyph, 1);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(doc.m_CharData[glyph].m_bOutlineLoaded);
    const QString named =
        QStringLiteral("次の文字のデータは読み込めません。輪郭を描いて置き換えない限り、ファイルにあるまま残ります。\n")
        + doc.GlyphLabel(glyph);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(doc.LoadGlyph(glyph));
        EXPECT_TRUE(ShownOnce(0, named));
    }
}

// The open leaves the code map's groups in the file it mapped and reads them
// when the document has settled: lookups then no longer need the file. Before
// that, a removed file still answers through the mapping the open holds.
TEST_F(LazyLoadTest, CodeLookupsOutliveTheFileTheOpenRead)
{
    CKivrelDoc reference;
    ASSERT_TRUE(reference.LoadFontFile(FixturePath("aj1-small.otf")));
    const struct {
        const char* name;
        bool settled;
        bool truncate;
    } cases[] = {
        {"removed before the document settled", false, false},
        {"removed after", true, false},
        {"emptied after", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = CopyFixture(dir, "aj1-small.otf");
        CKivrelDoc doc;
        ASSERT_TRUE(doc.LoadFontFile(path));
        if (c.settled)
            QCoreApplication::processEvents();
        ASSERT_TRUE(c.truncate ? QFile::resize(path, 0) : QFile::remove(path));
        for (const uint32_t code : {0x41u, 0x3042u, 0x4E00u, 0x10FFFFu})
            EXPECT_EQ(GlyphOf(doc, code), GlyphOf(reference, code)) << std::hex << code;
        EXPECT_NE(GlyphOf(doc, 0x41), kNoGlyph);
    }
}

// The document holds the file it opened: a file removed, or another put in
// its place under the same name, changes nothing it reads.
TEST_F(LazyLoadTest, GlyphsAreReadFromTheOpenedFileWhateverBecomesOfItsPath)
{
    CKivrelDoc reference;
    ASSERT_TRUE(reference.LoadFontFile(FixturePath("aj1-small.otf")));
    const uint16_t glyph = GlyphOf(reference, 0x41);
    ASSERT_TRUE(reference.LoadGlyph(glyph));
    ASSERT_FALSE(reference.m_CharData[glyph].m_Outline.empty());
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        QTemporaryDir dir;
        const QString path = CopyFixture(dir, "aj1-small.otf");
        CKivrelDoc doc;
        ASSERT_TRUE(doc.LoadFontFile(path));
        ASSERT_TRUE(QFile::remove(path));
        if (replaced)
            ASSERT_TRUE(QFile::copy(FixturePath("kana.otf"), path));

        EXPECT_TRUE(doc.LoadGlyph(glyph));
        EXPECT_EQ(doc.m_CharData[glyph].m_Outline, reference.m_CharData[glyph].m_Outline);
        FontFileView file;
        doc.LoadGlyphRange(file, 0, uint32_t(doc.m_CharData.size()));
        EXPECT_EQ(LoadedGlyphs(doc).size(), doc.m_CharData.size());
        EXPECT_TRUE(NothingShown());
    }
}

// What another program may do to the font file in place, beyond the changes
// every test of a held file tries: write another font of the same size over
// it with its times set back, or empty it.
std::vector<FileChangeInPlace> EveryChangeInPlace()
{
    std::vector<FileChangeInPlace> cases = FontFileChangesInPlace();
    cases.push_back({"another font of the same size written over it, its times set back",
                     [](const QString& path) { return WriteSameSizeFontKeepingTimes(path); }});
    cases.push_back({"emptied", [](const QString& path) {
                         return QFile::resize(path, 0) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
                     }});
    return cases;
}

// The open reads the font from its private copy: every glyph loads as
// opened, silently, whatever becomes of the file right after the open
// (before its first idle moment) or later, and however a collection's face
// was chosen.
TEST_F(LazyLoadTest, EveryGlyphLoadsAsOpenedWhateverTheFileBecomesAfterTheOpen)
{
    CKivrelDoc reference;
    ASSERT_TRUE(reference.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView referenceFile;
    reference.LoadAllGlyphs(referenceFile);
    for (const bool settled : {false, true}) {
        for (const auto& c : EveryChangeInPlace()) {
            SCOPED_TRACE(std::string(c.name) + (settled ? ", after the first idle moment" : ", right after the open"));
            QTemporaryDir dir;
            const QString path = CopyFixture(dir, "aj1-small.otf");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            CKivrelDoc doc;
            ASSERT_TRUE(doc.LoadFontFile(path));
            ASSERT_TRUE(doc.m_pOpenedFile->HoldsPrivateCopy());
            if (settled)
                QCoreApplication::sendPostedEvents();
            ASSERT_TRUE(c.make(path));
            if (!settled)
                QCoreApplication::sendPostedEvents();

            FontFileView file;
            doc.LoadAllGlyphs(file);
            ASSERT_EQ(LoadedGlyphs(doc).size(), doc.m_CharData.size());
            for (size_t glyph = 0; glyph < doc.m_CharData.size(); ++glyph)
                ASSERT_EQ(doc.m_CharData[glyph].m_Outline, reference.m_CharData[glyph].m_Outline) << glyph;
            EXPECT_TRUE(NothingShown());
        }
    }
}

TEST_F(LazyLoadTest, ACollectionsChosenFaceLoadsAsOpenedAfterTheFileIsCut)
{
    CKivrelDoc reference;
    reference.m_LoadContext.byAutomation = true;
    reference.m_LoadContext.automationFace = 1;
    ASSERT_TRUE(reference.LoadFontFile(kNotoLazy));
    const uint16_t glyph = GlyphOf(reference, 0x41);
    ASSERT_TRUE(reference.LoadGlyph(glyph));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opened.ttc"));
    ASSERT_TRUE(QFile::copy(kNotoLazy, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    doc.m_LoadContext.automationFace = 1;
    ASSERT_TRUE(doc.LoadFontFile(path));
    ASSERT_TRUE(QFile::resize(path, 4096));

    EXPECT_TRUE(doc.LoadGlyph(glyph));
    EXPECT_EQ(doc.m_CharData[glyph].m_Outline, reference.m_CharData[glyph].m_Outline);
    EXPECT_TRUE(NothingShown());
}

} // namespace
