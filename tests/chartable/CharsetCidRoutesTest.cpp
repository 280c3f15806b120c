// Within one font a CID is the one its charset gives: typed into the code
// entry (Ctrl+T), shown and ordered by 文字一覧 in CID order, in its grid
// and in its list. A subset of an Adobe-Japan1 font keeps its CIDs while its
// glyphs run 0, 1, 2…; a font of another keying has no CIDs, and its glyph
// numbers stand in for them.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableListCells.h"
#include "chartable/CharTableWnd.h"
#include "chartable/InputCodeDlg.h"
#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "CharTableOnFrameFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

const QString kMissing = QStringLiteral("ファイルに存在しない文字です。");
// The character-history menu's first entry, shown in the same window.
constexpr unsigned kHistorySameWindowFirst = 32989;

struct FontKindCase {
    const char* font;
    uint32_t character; // a character of the font
    uint32_t cid;       // its CID (name-keyed and Latin: its glyph number)
    uint32_t lastCid;   // the highest CID the font has
    uint32_t missingCid; // a CID below lastCid the font lacks, 0: none
};

// Adobe-Japan1 with glyph = CID, two subsets, name-keyed Japanese,
// Identity-ordered and Latin.
const FontKindCase kFontKinds[] = {
    {"aj1-small.otf", 0x3042, 843, 15982, 0},
    {"aj1-subset.otf", 0x3042, 843, 13699, 3},
    {"aj1-upto999.otf", 0x4E00, 1200, 1324, 1000},
    {"named-japanese.otf", 0x3042, 34, 36, 0},
    {"identity.otf", 0x3042, 29, 121, 0},
    {"latin-253.otf", 'A', 34, 252, 0},
};

class CharsetCidRoutes : public CharTableOnFrameTest {
protected:
    void TearDown() override
    {
        ModalRunner<CInputCodeDlg>::Install({});
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\SelectOtherChar_Unicode"));
        CharTableOnFrameTest::TearDown();
    }
    // Ctrl+T, kind CID, the number typed, OK; whether the dialog accepted.
    bool jumpToCid(uint32_t cid)
    {
        bool accepted = false;
        ModalRunner<CInputCodeDlg>::Install([cid, &accepted](CInputCodeDlg& dialog) {
            dialog.m_nInputKind = CodeKind::Cid;
            dialog.OnInitDialog();
            dialog.combo()->setEditText(QString::number(cid));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
            accepted = dialog.result() == QDialog::Accepted;
            return accepted ? int(IDOK) : int(IDCANCEL);
        });
        pressOnView(Qt::Key_T, Qt::ControlModifier);
        return accepted;
    }
    static void chooseCid(CCharTableWnd& table)
    {
        QComboBox* combo = table.dialogBar()->codeKindCombo();
        const int item = combo->count() - 1;
        ASSERT_EQ(combo->itemText(item), QStringLiteral("CID"));
        combo->setCurrentIndex(item);
        emit combo->activated(item);
        settle();
    }
    uint16_t glyphOf(uint32_t character) const { return m_doc->GetGlyphIndex(character, 0, CodeKind::Unicode, 0); }
};

TEST_F(CharsetCidRoutes, TheCodeEntryTakesATypedCidThroughTheCharset)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        m_doc = open(FixturePath(QString::fromLatin1(c.font)));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(view(), nullptr);
        const uint16_t glyph = glyphOf(c.character);
        ASSERT_NE(glyph, 0xFFFF);
        recorder().clear();
        EXPECT_TRUE(jumpToCid(c.cid));
        EXPECT_EQ(view()->m_nGlyph, glyph);
        EXPECT_TRUE(NothingShown());

        // A CID the font lacks is told as a missing code, whatever glyph
        // its number would name; so is one past the last.
        for (const uint32_t missing : {c.missingCid, c.lastCid + 1}) {
            if (missing == 0)
                continue;
            SCOPED_TRACE(missing);
            EXPECT_FALSE(jumpToCid(missing));
            EXPECT_TRUE(ShownOnce(0, kMissing));
            EXPECT_EQ(view()->m_nGlyph, glyph);
        }
        // The character history remembers the CID typed and goes back to its glyph.
        m_doc->ShowGlyph({0, 0, 0, 0, 1});
        settle();
        ASSERT_EQ(view()->m_nGlyph, 1);
        m_doc->OnCmdMsg(kHistorySameWindowFirst, CmdCode::Command, nullptr);
        settle();
        EXPECT_EQ(view()->m_nGlyph, glyph);
        EXPECT_TRUE(NothingShown());
        m_app->CloseAllDocuments(true);
        settle();
    }
}

TEST_F(CharsetCidRoutes, TheTableInCidOrderShowsEachCidsGlyph)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        CCharTableWnd* table = OpenTable(FixturePath(QString::fromLatin1(c.font)));
        ASSERT_TRUE(table);
        chooseCid(*table);
        const CCharTableLayout& layout = table->layout();
        EXPECT_EQ(layout.m_nRowCount, int(c.lastCid / 10 + 1));
        const uint16_t glyph = glyphOf(c.character);
        const CharTableCell cell = layout.CellAt(int(c.cid % 10), int(c.cid / 10));
        EXPECT_EQ(cell.code, c.cid);
        EXPECT_EQ(cell.glyph, glyph);
        if (c.missingCid != 0) {
            const CharTableCell empty = layout.CellAt(int(c.missingCid % 10), int(c.missingCid / 10));
            EXPECT_EQ(empty.glyph, 0xFFFF);
            EXPECT_FALSE(layout.CellHasGlyph(int(c.missingCid % 10), int(c.missingCid / 10)));
        }

        // Going to the glyph brings its CID's row to the top, and a double
        // click there opens the glyph.
        table->layout().m_nTopRow = 0;
        table->GoToGlyph(glyph);
        // (A table that fits its window does not scroll.)
        const int topRow = std::min(int(c.cid / 10), std::max(0, layout.m_nRowCount - layout.m_nVisibleRows));
        EXPECT_EQ(layout.m_nTopRow, layout.m_nVisibleRows == 0 ? 0 : topRow);
        const QPoint at = table->CellRect(int(c.cid % 10), int(c.cid / 10)).center();
        ModalRunner<CInputCodeDlg>::Install({});
        QTest::mouseDClick(table, Qt::LeftButton, Qt::NoModifier, at);
        settle();
        EXPECT_EQ(m_doc->GetActiveViewGlyph(), glyph);
        table->close();
        settle();
        m_app->CloseAllDocuments(true);
        settle();
    }
}

TEST_F(CharsetCidRoutes, TheListInCidOrderNamesAndSortsByTheCharsetsCid)
{
    for (const FontKindCase& c : kFontKinds) {
        SCOPED_TRACE(c.font);
        m_doc = open(FixturePath(QString::fromLatin1(c.font)));
        ASSERT_NE(m_doc, nullptr);
        CCharTableLayout layout(m_doc);
        layout.m_nCodeKind = CodeKind::Cid;
        layout.m_bListMode = true;
        layout.BuildListRows();
        ASSERT_EQ(layout.m_listItems.size(), m_doc->m_CharData.size());
        CCharTableListCells cells;
        cells.m_pDoc = m_doc;
        cells.m_pItems = &layout.m_listItems;
        cells.m_nCodeKind = CodeKind::Cid;
        const uint16_t glyph = glyphOf(c.character);
        int row = -1;
        for (int r = 0; r < cells.RowCount(); ++r)
            if (cells.RowGlyph(r) == glyph)
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(cells.GetCellText(row, ListColumn::Glyph), QString::number(c.cid));
        // Rows come in CID order, and the CID column sorts them so.
        for (int r = 1; r < cells.RowCount(); ++r) {
            EXPECT_LT(cells.GetCellText(r - 1, ListColumn::Glyph).toUInt(), cells.GetCellText(r, ListColumn::Glyph).toUInt());
            EXPECT_LT(cells.Compare(r - 1, r, ListColumn::Glyph), 0) << r;
        }
        m_app->CloseAllDocuments(true);
        settle();
    }
}

// 縦書き用文字 in CID order: each vertical form under its charset's CID, in
// CID order, whatever order the font numbers them in (aj1-vert-reordered
// numbers its four forms from CID 7919 down to 7887).
TEST_F(CharsetCidRoutes, TheVerticalFormsInCidOrderGoByTheirCids)
{
    // The vertical 、 is CID 7887 in each; glyph 7 of the subset, 10 of the
    // reordered font.
    for (const char* font : {"aj1-small.otf", "aj1-subset.otf", "aj1-vert-reordered.otf"}) {
        SCOPED_TRACE(font);
        CCharTableWnd* table = OpenTable(FixturePath(QString::fromLatin1(font)));
        ASSERT_TRUE(table);
        QComboBox* modes = table->dialogBar()->displayModeCombo();
        const int vertical = modes->findText(QStringLiteral("縦書き用文字"));
        ASSERT_GE(vertical, 0);
        modes->setCurrentIndex(vertical);
        emit modes->activated(vertical);
        settle();
        chooseCid(*table);
        const CCharTableLayout& layout = table->layout();
        ASSERT_TRUE(layout.m_bDispVert);
        const uint16_t comma = m_doc->GetVertGlyph(glyphOf(0x3001));
        ASSERT_NE(comma, 0xFFFF);
        std::vector<uint32_t> codes;
        for (int row = 0; row < layout.m_nRowCount; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (const CharTableCell cell = layout.CellAt(column, row); cell.present) {
                    codes.push_back(cell.code);
                    EXPECT_EQ(cell.code, m_doc->CidOfGlyph(cell.glyph));
                    if (cell.glyph == comma)
                        EXPECT_EQ(cell.code, 7887u);
                }
        ASSERT_FALSE(codes.empty());
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
        EXPECT_NE(std::find(codes.begin(), codes.end(), 7887u), codes.end());
        table->close();
        settle();
        m_app->CloseAllDocuments(true);
        settle();
    }
}

} // namespace
