// Opening fonts through the whole load sequence: what the document knows
// afterwards, the refusals and their messages, the face of a collection, and
// the derivations after the table readers (point limits, IVS index, vertical
// flags).

#include "app/AppDocumentWindows.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

// Loads fixture fonts and an installed collection with LoadFontFile, then compares the document's
// fields, its signals and the recorded messages with expected values. Options go into
// m_LoadContext and signal spies are attached before the load, since both take effect during it.
// The plain fixture records messages, while the dialog fixture installs the program's windows for
// the tests that answer the face dialog. Some tests skip the load and call one step directly, such
// as LoadPointLimit, BuildIVSIndex or MarkVerticalGlyphPair, on a document filled by hand.
const QString kNotoCjkToLoad = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

struct OpenCase {
    const char* file;
    int fontKind;
    bool editable;
    int firstGlyph;
    const char* fullName; // the name the title starts with
};

class FontLoadTest : public RecordedMessagesTest {};

// Opens fonts with the program's own dialogs, as the running program does.
class FontLoadWithDialogsTest : public FontLoadTest {
protected:
    // The base SetUp runs first, so the program's windows replace whatever was installed by then.
    // The pointer returned is kept for TearDown, which puts it back while m_windows still exists.
    void SetUp() override
    {
        FontLoadTest::SetUp();
        m_previous = InstallDocumentWindows(&m_windows);
    }
    void TearDown() override { InstallDocumentWindows(m_previous); }

private:
    CAppDocumentWindows m_windows;
    CDocumentWindows* m_previous = nullptr;
};

// Expected values from fontTools (best cmap, name records, head).
TEST_F(FontLoadTest, EachTestFontOpensWithItsKindEditableFlagFirstGlyphAndTitle)
{
    // Opening and being editable are separate results: the last three fonts load without a message
    // and just have the flag cleared.
    const OpenCase cases[] = {
        {"aj1-small.otf", FontKind::Japanese, true, 843, "キブレル試験小"},
        {"aj1-nolayout.otf", FontKind::Japanese, true, 843, "キブレル試験配置なし"},
        {"kana.otf", FontKind::Kana, true, 12, "キブレル試験かな"},
        {"identity.otf", FontKind::Identity, true, 29, "キブレル試験識別"},
        {"subrs.otf", FontKind::Identity, true, 1, "キブレル試験サブルーチン"},
        {"sjis-cmap.otf", FontKind::Japanese, true, 843, "キブレル試験シフトJIS"},
        {"latin-253.otf", FontKind::Latin, true, 34, "KivrelTestLatin253"},
        {"latin-256.otf", FontKind::Latin, true, 34, "KivrelTestLatin256"},
        {"symbol.otf", FontKind::Symbol, true, 34, "KivrelTestSymbol"},
        {"gaiji.kvl", FontKind::Gaiji, true, 1, "キブレル試験外字"},
        {"bitmaps.otf", FontKind::Latin, true, 2, "KivrelTestBitmaps"},
        {"dsig.otf", FontKind::Latin, false, 2, "KivrelTestMini"},
        {"rev1.otf", FontKind::Latin, false, 2, "KivrelTestMini"},
        {"rev14_5.otf", FontKind::Latin, false, 2, "KivrelTestMini"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.file);
        CKivrelDoc doc;
        QSignalSpy ready(&doc, &CKivrelDoc::firstGlyphReady);
        const QString path = FixturePath(c.file);
        ASSERT_TRUE(doc.LoadFontFile(path));
        EXPECT_TRUE(NothingShown());
        EXPECT_FALSE(doc.m_bLoadFailed);
        EXPECT_EQ(doc.m_FontKind, c.fontKind);
        EXPECT_EQ(doc.m_bEditable, c.editable);
        // The flag is held twice, in the document and in its font facts, and the two have to
        // agree.
        EXPECT_EQ(doc.m_FontFacts.editable, c.editable);
        EXPECT_EQ(doc.m_CurrentGlyph, c.firstGlyph);
        EXPECT_EQ(doc.m_strFrameTitle,
                  QString::fromUtf8(c.fullName) + QStringLiteral(" [") + path + QStringLiteral("] - Kivrel"));
        ASSERT_EQ(ready.count(), 1);
        EXPECT_EQ(ready.at(0).at(0).toInt(), c.firstGlyph);
        // Both vectors are indexed by glyph id, so they have their full length even before the
        // outlines are read.
        EXPECT_EQ(doc.m_CharData.size(), doc.m_maxp.numGlyphs);
        EXPECT_EQ(doc.m_CharDataUndoRedo.size(), doc.m_maxp.numGlyphs);
        EXPECT_EQ(doc.GetPathName(), path);
        // Only the first glyph is decoded; it starts its undo history.
        const auto loaded = std::count_if(doc.m_CharData.begin(), doc.m_CharData.end(),
                                          [](const CCharData& r) { return r.m_bOutlineLoaded != 0; });
        EXPECT_EQ(loaded, 1);
        const CCharData& first = doc.m_CharData[size_t(c.firstGlyph)];
        EXPECT_TRUE(first.m_bOutlineLoaded && first.m_bMetricsRefreshed);
        EXPECT_TRUE(doc.HasUndoHistory(c.firstGlyph));
        EXPECT_EQ(first.m_AdvanceWidth, doc.GetAdvanceWidth(uint16_t(c.firstGlyph)));
    }
}

// identity.otf is the counterpart of aj1-small.otf: its Adobe-Identity-0 flag is set and it has no
// VORG. A count of 15983 means glyph ids 0 to 15982.
TEST_F(FontLoadTest, FontFactsComeFromTheTablesRead)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    EXPECT_EQ(doc.m_FontFacts.numGlyphs, 15983u);
    EXPECT_TRUE(doc.m_FontFacts.hasVorg);
    EXPECT_TRUE(doc.m_FontFacts.hasGsub);
    EXPECT_TRUE(doc.m_FontFacts.hasGpos);
    EXPECT_FALSE(doc.m_FontFacts.hasGlyf);
    EXPECT_FALSE(doc.m_FontFacts.cffRosAdobeIdentity0);
    // Compared with a fresh lookup instead of a fixed answer; gaiji.kvl below pins the true case.
    EXPECT_TRUE(doc.m_bHasE000 == doc.HasGlyphForCode(0xE000, 0, CodeKind::Unicode));

    CKivrelDoc identity;
    ASSERT_TRUE(identity.LoadFontFile(FixturePath("identity.otf")));
    EXPECT_TRUE(identity.m_FontFacts.cffRosAdobeIdentity0);
    EXPECT_FALSE(identity.m_FontFacts.hasVorg);

    CKivrelDoc gaiji;
    ASSERT_TRUE(gaiji.LoadFontFile(FixturePath("gaiji.kvl")));
    EXPECT_TRUE(gaiji.m_bHasE000);
}

// The signal carries a kind, a position and a text. Kind 0 comes first and brings the text, kind 1
// reports a position, and -1 comes last with an empty text.
TEST_F(FontLoadTest, ProgressRunsFromFiveToOneHundredAndBackToTheNormalLayout)
{
    CKivrelDoc doc;
    QSignalSpy progress(&doc, &CKivrelDoc::loadProgress);
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    std::vector<int> positions;
    for (const QList<QVariant>& call : progress) {
        if (call.at(0).toInt() == 1)
            positions.push_back(call.at(1).toInt());
    }
    // The steps are uneven, as in 25, 33, 35, and the whole list is compared, so a progress step
    // that is added, dropped or moved has to be changed here too.
    const std::vector<int> expected {5, 10, 15, 20, 25, 33, 35, 40, 45, 50, 53, 55, 60, 65, 70, 75, 80, 90, 95, 100};
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(progress.first().at(0).toInt(), 0);
    EXPECT_EQ(progress.first().at(2).toString(), QStringLiteral("読み込み中..."));
    EXPECT_EQ(progress.last().at(0).toInt(), -1);
    EXPECT_EQ(progress.last().at(2).toString(), QString());
}

struct RefusalCase {
    const char* file;
    bool gaijiMode;
    const char* message;
};

// The wording depends on the mode: truetype.ttf is refused in both, with a different message in
// each. aj1-small.otf opens in the tests without gaiji mode, so its refusal here comes from the
// mode alone.
TEST_F(FontLoadTest, RefusedFilesGiveTheirMessageAndLeaveTheLoadFailed)
{
    const RefusalCase cases[] = {
        {"truetype.ttf", false, "PostScriptフォーマットのOpenTypeフォントではありません。"},
        {"truetype.ttf", true, "TrueType 形式の外字ファイルです。\nMendro をご利用ください。"},
        {"NimbusSans-Regular.pfb", true, "OpenType形式（PostScriptフォーマット）の外字ファイルではありません。"},
        {"cff2.otf", false, "新形式のフォントのため対応していません。"},
        {"truncated.otf", false, "ファイルが壊れている可能性があります。"},
        {"beyond-eof.otf", false, "ファイルが壊れている可能性があります。"},
        {"offset-wrap.otf", false, "ファイルが壊れている可能性があります。"},
        // In gaiji mode only U+E000..U+E757 may be shown first.
        {"aj1-small.otf", true, "このファイル形式には対応していません。"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.file);
        CKivrelDoc doc;
        doc.m_LoadContext.gaijiMode = c.gaijiMode;
        QSignalSpy ready(&doc, &CKivrelDoc::firstGlyphReady);
        QSignalSpy title(&doc, &CKivrelDoc::frameTitleReady);
        EXPECT_FALSE(doc.LoadFontFile(FixturePath(c.file)));
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message)));
        EXPECT_TRUE(doc.m_bLoadFailed);
        // A refused file must not reach the window: no first glyph and no title are announced, and
        // the document keeps no path.
        EXPECT_EQ(ready.count(), 0);
        EXPECT_EQ(title.count(), 0);
        EXPECT_TRUE(doc.GetPathName().isEmpty());
    }
}

// The table directory stays intact and one byte inside the CFF table is changed, so the failure
// comes from reading the CFF data and not from the earlier checks on the file.
TEST_F(FontLoadTest, ACffTableThatCannotBeReadStopsTheOpenWithOneMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aj1-small.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    // A first load of the intact copy supplies the position to overwrite.
    CKivrelDoc probe;
    ASSERT_TRUE(probe.LoadFontFile(path));
    // Offsets in the Top DICT count from the start of the CFF table, so the table's own file
    // offset is added.
    const qint64 fdSelect = probe.FindTable(SfntTag::CFF)->offset + probe.m_CFF.topDict.FDSelect;
    {
        // The end of this block closes the file, which flushes the byte to disk before the second
        // load reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(fdSelect);
        file.write("\x09", 1); // an FDSelect format that does not exist
    }
    CKivrelDoc doc;
    EXPECT_FALSE(doc.LoadFontFile(path));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルが壊れている可能性があります。")));
}

TEST_F(FontLoadTest, AMissingFileGivesTheOpenErrorBox)
{
    CKivrelDoc doc;
    EXPECT_FALSE(doc.LoadFontFile(FixturePath("no-such-font.otf")));
    ASSERT_EQ(recorder().messages().size(), 1u);
    // Checked by string id and not by wording, unlike the refusals above.
    EXPECT_EQ(recorder().last().stringId, 61216u);
    recorder().clear();
    EXPECT_TRUE(doc.m_bLoadFailed);
}

// The title takes gaijiLinkName in place of the font's own name, which an ordinary load of
// gaiji.kvl shows.
TEST_F(FontLoadTest, GaijiModeTitlesTheFrameWithTheLinkAndShowsTheFirstGaijiCode)
{
    CKivrelDoc doc;
    doc.m_LoadContext.gaijiMode = true;
    doc.m_LoadContext.gaijiFileCreated = true;
    doc.m_LoadContext.gaijiLinkName = QStringLiteral("ＭＳ 明朝");
    QSignalSpy progress(&doc, &CKivrelDoc::loadProgress);
    QSignalSpy added(&doc, &CKivrelDoc::createdCharAdded);
    const QString path = FixturePath("gaiji.kvl");
    ASSERT_TRUE(doc.LoadFontFile(path));
    EXPECT_EQ(doc.m_strFrameTitle, QStringLiteral("外字(ＭＳ 明朝) [") + path + QStringLiteral("] - Kivrel"));
    EXPECT_EQ(doc.m_CurrentGlyph, 1);
    // An ordinary load announces loading here; this one, with gaijiFileCreated set, announces
    // initializing.
    EXPECT_EQ(progress.first().at(2).toString(), QStringLiteral("初期化中..."));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(1).toUInt(), 0xE000u);
}

// The same file is loaded each time, so the difference comes from the mode and the setting: one
// request in normal mode with the setting at 1, none in gaiji mode and none with the setting at 0.
TEST_F(FontLoadTest, CharTableOpensAfterTheLoadWhenTheSettingAsksExceptInGaijiMode)
{
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), 1);
    for (const bool gaiji : {false, true}) {
        CKivrelDoc doc;
        doc.m_LoadContext.gaijiMode = gaiji;
        QSignalSpy toggle(&doc, &CKivrelDoc::charTableToggleRequested);
        ASSERT_TRUE(doc.LoadFontFile(FixturePath("gaiji.kvl")));
        EXPECT_EQ(toggle.count(), gaiji ? 0 : 1);
    }
    // Besides serving the last check, this leaves the setting off for later tests.
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), 0);
    CKivrelDoc doc;
    QSignalSpy toggle(&doc, &CKivrelDoc::charTableToggleRequested);
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("gaiji.kvl")));
    EXPECT_EQ(toggle.count(), 0);
}

// Runs `act` on the face dialog once it is shown.
void OnFaceDialog(std::function<void(QListWidget&)> act)
{
    // OnFaceDialog has to be called before the load. The modal dialog holds LoadFontFile in an
    // event loop of its own, and the zero timer fires there, when the dialog is the active modal
    // widget. The lambda copies act because this function has returned by then.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fontList"));
        ASSERT_NE(list, nullptr);
        act(*list);
    });
}

TEST_F(FontLoadWithDialogsTest, ACollectionListsBothFacesAndOpensTheChosenOneReadOnly)
{
    QStringList listed;
    // Capturing listed by reference works because the dialog runs inside LoadFontFile below, while
    // listed is still in scope.
    OnFaceDialog([&listed](QListWidget& list) {
        for (int i = 0; i < list.count(); ++i)
            listed << list.item(i)->text();
        EXPECT_EQ(list.currentRow(), 0);
        // A double click on the second face acts as OK.
        list.setCurrentRow(1);
        // The signal is sent by hand in place of a mouse event; the row is made current first so
        // that accepting the dialog finds the second face selected.
        emit list.itemDoubleClicked(list.item(1));
    });
    CKivrelDoc doc;
    const QString path = FixturePath("collection.ttc");
    ASSERT_TRUE(doc.LoadFontFile(path));
    EXPECT_EQ(listed, (QStringList {QStringLiteral("キブレル試験集合明朝"), QStringLiteral("キブレル試験集合ゴシック")}));
    // Face numbers are zero-based, so the second row of the list is face 1.
    EXPECT_EQ(doc.m_ttc.faceIndex, 1u);
    EXPECT_FALSE(doc.m_bEditable);
    EXPECT_EQ(doc.m_CurrentGlyph, 843);
    // The second face has only Macintosh names.
    EXPECT_EQ(doc.m_strFrameTitle, QStringLiteral("キブレル試験集合ゴシック [") + path + QStringLiteral("] - Kivrel"));
}

TEST_F(FontLoadWithDialogsTest, CancellingTheFaceDialogEndsTheOpenWithoutAMessage)
{
    // Closing the dialog's window counts as a cancel. The load then returns false and is marked
    // failed just as after a refusal, but no message appears.
    OnFaceDialog([](QListWidget& list) { list.window()->close(); });
    CKivrelDoc doc;
    EXPECT_FALSE(doc.LoadFontFile(FixturePath("collection.ttc")));
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(doc.m_bLoadFailed);
}

TEST_F(FontLoadTest, AnAutomationOpenTakesTheGivenFaceWithoutTheDialog)
{
    struct Case {
        QVariant face;
        bool opens;
        uint32_t faceIndex;
    };
    // The collection has two faces. A number outside 0 and 1 falls back to face 0, whereas a
    // double stops the open, and does so without a message. The faceIndex of that last row is not
    // compared.
    const Case cases[] = {
        {QVariant::fromValue<short>(1), true, 1},
        {QVariant(int(1)), true, 1},
        {QVariant(int(7)), true, 0},  // not a face: the first one
        {QVariant(int(-1)), true, 0},
        {QVariant(2.5), false, 0},    // not a usable type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.toString().toStdString());
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = c.face;
        EXPECT_EQ(doc.LoadFontFile(FixturePath("collection.ttc")), c.opens);
        EXPECT_TRUE(NothingShown());
        if (c.opens)
            EXPECT_EQ(doc.m_ttc.faceIndex, c.faceIndex);
    }
}

TEST_F(FontLoadTest, EveryFaceOfNotoSansCjkOpens)
{
    // The bound starts at 1 so that the loop runs once, then takes numFonts from the face just
    // loaded; the number of faces need not be known beforehand.
    uint32_t faceCount = 1;
    for (uint32_t face = 0; face < faceCount; ++face) {
        SCOPED_TRACE(face);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = int(face);
        ASSERT_TRUE(doc.LoadFontFile(kNotoCjkToLoad));
        faceCount = doc.m_ttc.numFonts;
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(doc.m_ttc.faceIndex, face);
        // 65535 is the largest value the 16-bit glyph count can hold.
        EXPECT_EQ(doc.m_CharData.size(), 65535u);
        EXPECT_FALSE(doc.m_bEditable);
        EXPECT_EQ(doc.m_FontKind, FontKind::Japanese);
        const CCharData& first = doc.m_CharData[size_t(doc.m_CurrentGlyph)];
        EXPECT_FALSE(first.m_Outline.empty());
        // The glyph shown first is the one that U+3042 maps to, in each face of the collection.
        EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0), doc.m_CurrentGlyph);
    }
    EXPECT_GE(faceCount, 10u);
}

// The setting's name carries the em size and its value lists minX, maxX, minY and maxY. Without a
// value the limits are -1, 4, -1 and 2 times the em, so -1000, 4000, -1000 and 2000 here. A value
// with three numbers or with letters is dropped as a whole: nothing is taken from 1,2,3.
TEST_F(FontLoadTest, PointLimitsComeFromTheSettingForTheEmOrDefaultToItsMultiples)
{
    struct Case {
        const char* value; // null: no value
        int minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {nullptr, -1000, 4000, -1000, 2000},
        {"-500,3000,-500,1500", -500, 3000, -500, 1500},
        {"1,2,3", -1000, 4000, -1000, 2000},
        {"a,b,c,d", -1000, 4000, -1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "none");
        WriteSettingString(QStringLiteral("Settings"), QStringLiteral("PointLimit1000"),
                           c.value ? QString::fromUtf8(c.value) : QString());
        CKivrelDoc doc;
        // LoadPointLimit works without a font being loaded; the em size is what it needs here.
        doc.m_head.unitsPerEm = 1000;
        doc.LoadPointLimit();
        EXPECT_EQ(doc.m_PointLimitMinX, c.minX);
        EXPECT_EQ(doc.m_PointLimitMaxX, c.maxX);
        EXPECT_EQ(doc.m_PointLimitMinY, c.minY);
        EXPECT_EQ(doc.m_PointLimitMaxY, c.maxY);
    }
    // Clears the value so that later loads get the default limits again.
    WriteSettingString(QStringLiteral("Settings"), QStringLiteral("PointLimit1000"), QString());
}

// U+845B has a default sequence under E0100 and a mapped one under E0101, so it stays with two
// selectors. U+8FBB has one sequence and is dropped, which leaves a single entry.
TEST_F(FontLoadTest, IvsIndexKeepsBasesWithMoreThanOneVariant)
{
    CKivrelDoc doc;
    doc.m_cmap.slot14.present = true;
    sfnt_cmap_Format14_VarSelectorRecords e0100;
    e0100.varSelector = 0xE0100;
    // The second number counts the codes after the start, so 0 means a range of one code.
    e0100.defaultUVS = {{0x845B, 0}, {0x8FBB, 0}};
    sfnt_cmap_Format14_VarSelectorRecords e0101;
    e0101.varSelector = 0xE0101;
    e0101.nonDefaultUVS = {{0x845B, 7652}};
    doc.m_cmap.format14.records = {e0100, e0101};
    doc.BuildIVSIndex();
    ASSERT_EQ(doc.m_UnicodeIVS.size(), 1u);
    EXPECT_EQ(doc.m_UnicodeIVS[0].base, 0x845Bu);
    ASSERT_EQ(doc.m_UnicodeIVS[0].selectors.size(), 2u);
    // The selectors follow the order of the records: E0100, the default, then E0101 with its own
    // glyph.
    EXPECT_EQ(doc.m_UnicodeIVS[0].selectors[0].isDefault, 1u);
    EXPECT_EQ(doc.m_UnicodeIVS[0].selectors[1].glyph, 7652u);
    EXPECT_EQ(doc.m_UnicodeIVS[0].selectors[1].isDefault, 0u);
}

TEST_F(FontLoadTest, IvsIndexOfALoadedFontMatchesItsFormat14Subtable)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    // 13 bases, each with a default and a non-default sequence; U+0030 has one.
    EXPECT_EQ(doc.m_UnicodeIVS.size(), 13u);
    EXPECT_EQ(doc.GetIVSGlyph(0x845B, 0xE0101), 7652);
    EXPECT_EQ(doc.GetIVSGlyph(0x3402, 0xE0102), 13699);
    // A base with a single sequence is not indexed, so the lookup finds nothing and answers
    // 0xFFFF.
    EXPECT_EQ(doc.GetIVSGlyph(0x0030, 0xFE00), 0xFFFF);
}

// The index is built in bulk; it must equal one AddIVSEntry per sequence in
// file order with the single-variant bases dropped.
TEST_F(FontLoadTest, IvsIndexOfNotoEqualsOneInsertionPerSequence)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    doc.m_LoadContext.automationFace = 0;
    ASSERT_TRUE(doc.LoadFontFile(kNotoCjkToLoad));
    CKivrelDoc reference;
    // The reference takes over the cmap and the font facts without being loaded, so its index
    // starts empty.
    reference.m_cmap = doc.m_cmap;
    reference.m_FontFacts = doc.m_FontFacts;
    for (const sfnt_cmap_Format14_VarSelectorRecords& record : doc.m_cmap.format14.records) {
        for (const sfnt_cmap_Format14_UnicodeValueRange& range : record.defaultUVS) {
            // The bound is inclusive: a range from U+845B with additionalCount 2 covers U+845B to
            // U+845D, three codes.
            for (uint32_t k = 0; k <= range.additionalCount; ++k) {
                const uint32_t code = range.startUnicodeValue + k;
                // A default sequence stores no glyph of its own, so the glyph comes from the
                // ordinary cmap lookup. The last argument marks the entry as default; the mapped
                // sequences below pass 0.
                reference.AddIVSEntry(code, record.varSelector, doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0), 1);
            }
        }
        for (const sfnt_cmap_Format14_UVSMapping& mapping : record.nonDefaultUVS)
            reference.AddIVSEntry(mapping.unicodeValue, record.varSelector, mapping.glyphID, 0);
    }
    // Dropping has to wait until all records are through, because a base with one selector so far
    // may get its second from a later record.
    std::erase_if(reference.m_UnicodeIVS, [](const CUnicodeIVS& e) { return e.selectors.size() <= 1; });
    // Guards against two nearly empty indexes comparing equal.
    EXPECT_GT(doc.m_UnicodeIVS.size(), 1000u);
    EXPECT_TRUE(doc.m_UnicodeIVS == reference.m_UnicodeIVS);
}

// Ten records cover the ids 0 to 9. The pair 3 and 7 adds one flag to each and leaves FixedWidth
// on glyph 3. In the pair 4 and 30 the second id has no record, so glyph 4 alone is marked.
TEST_F(FontLoadTest, VerticalPairsOnlyAddFlagsToGlyphsThatExist)
{
    CKivrelDoc doc;
    doc.AllocateGlyphRecords(10);
    doc.m_CharData[3].m_Flags = CharFlag::FixedWidth;
    doc.MarkVerticalGlyphPair(3, 7);
    doc.MarkVerticalGlyphPair(4, 30);
    EXPECT_EQ(doc.m_CharData[3].m_Flags, CharFlag::FixedWidth | CharFlag::HasVerticalForm);
    EXPECT_EQ(doc.m_CharData[7].m_Flags, CharFlag::VerticalForm);
    EXPECT_EQ(doc.m_CharData[4].m_Flags, CharFlag::HasVerticalForm);
}

} // namespace
