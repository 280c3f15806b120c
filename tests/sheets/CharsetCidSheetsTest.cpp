// The sheets name a glyph by the CID its font's charset gives it: the
// kerning list's CID columns (written and read back), the pair list on the
// kerning sheet, the group editor's list and refusal, and the palt/vpal
// list and its file.
// A subset of an Adobe-Japan1 font keeps its CIDs while its glyphs run 0,
// 1, 2…; a font of another keying has no CIDs, and its glyph numbers stand
// in for them.

#include "KerningSheetDriver.h"
#include "common/TestSupport.h"
#include "sheets/EditKerningGroupDlg.h"
#include "sheets/GPOSPropoMetricsDlg.h"
#include "sheets/GlyphPreviewCtrl.h"
#include "sheets/KerningFonts.h"
#include "sheets/KerningListFile.h"
#include "sheets/KerningListModels.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "platform/MyListCtrl.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

struct FontKindCase {
    const char* font;
    char16_t character;
    uint32_t cid;        // its CID (name-keyed and Latin: its glyph number)
    uint32_t missingCid; // a CID the font lacks though it has that many glyphs, 0: none
};

// Adobe-Japan1 with glyph = CID, three subsets (one whose kana glyph
// numbers are Latin-1 CIDs), Adobe-GB1 cut, name-keyed Japanese,
// Identity-ordered and Latin.
const FontKindCase kFontKinds[] = {
    {"aj1-small.otf", u'あ', 843, 0},
    {"aj1-subset.otf", u'あ', 843, 3},
    {"aj1-upto999.otf", u'一', 1200, 1000},
    {"latin1-kana-cut.otf", u'あ', 843, 300},
    {"gb1-kerned-cut.otf", u'あ', 357, 5},
    {"named-japanese.otf", u'あ', 34, 0},
    {"identity.otf", u'あ', 29, 0},
    {"latin-253.otf", u'A', 34, 0},
};

QString FileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

class CharsetCidSheets : public RecordedMessagesTest {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install(nullptr);
        RecordedMessagesTest::TearDown();
    }
    // The pairs exported to a list file and imported back in place of none.
    KernPairList ThroughAListFile(const CKivrelDoc& doc, const KernPairList& pairs)
    {
        const QString path = m_dir.filePath(QStringLiteral("through.csv"));
        EXPECT_TRUE(ExportKerningList(path, pairs, false, doc));
        KerningListRows rows;
        EXPECT_TRUE(ReadKerningListFile(path, rows));
        KernPairList imported;
        EXPECT_TRUE(ImportKerningRows(rows, MakeImportContext(doc, false, false, 0), false, imported));
        return imported;
    }
    QTemporaryDir m_dir;
};

TEST_F(CharsetCidSheets, TheKerningListWritesEachGlyphsCidAndReadsItBack)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QString::fromLatin1(c.font)));
        const uint16_t glyph = GlyphOf(*doc, c.character);
        ASSERT_NE(glyph, 0xFFFF);
        const uint16_t last = uint16_t(doc->m_CharData.size() - 1);
        const KernPairList pairs = {{1, glyph, 15}, {glyph, last, -20}};
        const QString path = m_dir.filePath(QString::fromLatin1(c.font) + QStringLiteral(".csv"));
        ASSERT_TRUE(ExportKerningList(path, pairs, false, *doc));
        const QStringList lines = FileText(path).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1].section(u'\t', 2, 2), QString::number(c.cid));
        EXPECT_EQ(lines[2].section(u'\t', 0, 0), QString::number(c.cid));
        EXPECT_EQ(lines[2].section(u'\t', 2, 2), QString::number(doc->CidOfGlyph(last)));

        KerningListRows rows;
        ASSERT_TRUE(ReadKerningListFile(path, rows));
        KernPairList imported;
        ASSERT_TRUE(ImportKerningRows(rows, MakeImportContext(*doc, false, false, 0), false, imported));
        EXPECT_EQ(imported, pairs);
        EXPECT_TRUE(NothingShown());

        // A CID the font lacks is named, whatever glyph its number would be.
        if (c.missingCid == 0)
            continue;
        KerningListRows missing;
        const QString text = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n%1\t\"\"\t%2\t\"\"\t-7\r\n")
                                 .arg(c.missingCid)
                                 .arg(c.cid);
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        ASSERT_TRUE(DecodeKerningListBytes(bytes, missing));
        KernPairList kept = pairs;
        ImportKerningRows(missing, MakeImportContext(*doc, false, false, 0), true, kept);
        EXPECT_EQ(kept, pairs);
        ASSERT_FALSE(recorder().empty());
        EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("左側CID %1 のグリフはフォントにありません").arg(c.missingCid)))
            << recorder().last().text.toStdString();
        recorder().clear();
    }
}

// Every glyph, paired with another, goes out under its CID and its own
// character and comes back as itself: vertical forms that take their
// horizontal form's character, variants, glyphs of no character, and
// characters that composing turns into others (U+212B, compatibility
// ideographs).
TEST_F(CharsetCidSheets, EveryGlyphGoesOutAndComesBackAsItself)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QString::fromLatin1(c.font)));
        KernPairList pairs;
        for (uint32_t glyph = 1; glyph < doc->m_CharData.size() && pairs.size() < 20000; ++glyph)
            pairs.push_back({uint16_t(glyph), uint16_t(glyph == 1 ? 2 : 1), -5});
        EXPECT_EQ(ThroughAListFile(*doc, pairs), pairs);
        EXPECT_TRUE(NothingShown());
        recorder().clear();
    }
}

TEST_F(CharsetCidSheets, AFontsOwnPairsGoOutAndComeBackByCid)
{
    // A subset's own kern table: every pair, through the file, is the same pair.
    const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QStringLiteral("kinds-aj1-subset.otf")));
    const KernPairList pairs = FlattenPairStore(doc->m_kern);
    ASSERT_FALSE(pairs.empty());
    ASSERT_TRUE(std::any_of(pairs.begin(), pairs.end(),
                            [&](const KernFlatData& pair) { return doc->CidOfGlyph(pair.first) != pair.first; }));
    EXPECT_EQ(ThroughAListFile(*doc, pairs), pairs);
    EXPECT_TRUE(NothingShown());
}

TEST_F(CharsetCidSheets, ThePairListAndThePaltListShowTheCid)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QString::fromLatin1(c.font)));
        const uint16_t glyph = GlyphOf(*doc, c.character);
        ASSERT_NE(glyph, 0xFFFF);
        const QString character(QChar(c.character));
        EXPECT_EQ(KerningGlyphCellText(*doc, glyph), QStringLiteral("%1 （ %2 ）").arg(c.cid).arg(character));

        doc->m_palt = {{glyph, -10, -20}};
        CGPOSPropoMetricsDlg dialog;
        dialog.m_aPalt = doc->m_palt;
        dialog.SetDocument(doc.get());
        dialog.show();
        ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.list()->topLevelItem(0)->text(0), QString::number(c.cid));
        EXPECT_EQ(dialog.list()->topLevelItem(0)->text(1), character);
        const QString path = m_dir.filePath(QStringLiteral("palt.csv"));
        ModalRunner<CFilePrompt>::Install([&path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
        dialog.OnSave();
        EXPECT_EQ(FileText(path).split(QStringLiteral("\r\n")).value(1),
                  QStringLiteral("%1\t\"%2\"\t-10\t-20").arg(c.cid).arg(character));
        EXPECT_TRUE(NothingShown());
    }
}

TEST_F(CharsetCidSheets, TheKerningSheetsPairListNamesBothGlyphsByCid)
{
    // A subset's pairs: A-V are glyphs 1 and 2, CIDs 34 and 55; か-き and
    // か-く glyphs 5, 6 and 7, CIDs 852, 854 and 856.
    const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QStringLiteral("kinds-aj1-subset.otf")));
    const uint16_t ka = GlyphOf(*doc, u'か');
    ASSERT_EQ(ka, 5);
    ResetKerningSettings();
    RunKerningSheet(*doc, ka, [&](QWidget* dialog, CKerningSheet&) {
        auto* list = Control<QAbstractItemView>(dialog, 1374);
        ASSERT_NE(list, nullptr);
        QStringList rows;
        for (int row = 0; row < RowCount(list); ++row)
            rows << CellText(list, row, 0) + u'|' + CellText(list, row, 1) + u'|' + CellText(list, row, 2);
        EXPECT_EQ(rows, (QStringList{QStringLiteral("34 （ A ）|55 （ V ）|-40"), QStringLiteral("852 （ か ）|854 （ き ）|-33"),
                                     QStringLiteral("852 （ か ）|856 （ く ）|-22")}));
        Click(dialog, "cancel");
    });
}

TEST_F(CharsetCidSheets, TheGroupEditorListsCidsAndPreviewsTheirGlyphs)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(FixturePath(QString::fromLatin1(c.font)));
        const uint16_t glyph = GlyphOf(*doc, c.character);
        ASSERT_NE(glyph, 0xFFFF);
        CEditKerningGroupDlg editor(*doc);
        editor.m_groups = {{1, {1}}, {3, {glyph}}};
        editor.m_nRequestedGroup = 3;
        WhenModal([&](QWidget* dialog) {
            auto* list = Control<QTreeWidget>(dialog, 1411);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->topLevelItemCount(), 1);
            EXPECT_EQ(list->topLevelItem(0)->text(0), QString::number(c.cid));
            list->setCurrentItem(list->topLevelItem(0));
            EXPECT_EQ(editor.Preview()->Glyph(), glyph);
            // Adding the glyph to the group it is in is refused by its CID.
            WhenModal(
                [&](QWidget* add) {
                    Control<QPlainTextEdit>(add, 1417)->setPlainText(QString(QChar(c.character)));
                    Click(add, "ok");
                },
                dialog);
            QTest::mouseClick(Control<QPushButton>(dialog, 1414), Qt::LeftButton);
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("CID%1のグリフは同じグループに既に存在します。").arg(c.cid)));
            Click(dialog, "cancel");
        });
        editor.exec();
    }
}

} // namespace
