// The per-character kerning page as the user meets it: the character box
// and its value boxes, the pair list, the filter and the orientations, and
// what OK and Cancel leave in the document.

#include "KerningSheetDriver.h"
#include "sheets/KerningPreview.h"

#include "platform/Cp932.h"
#include "platform/FlatTableView.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "sheets/KerningGlyphPicker.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <set>

namespace {

// Draws as the list's own delegate does, counting the rows it drew or measured.
class RowCountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Painting runs once per cell, so a row with several columns is drawn in several calls; the
    // set keeps its number once.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Measuring counts as well as drawing, so a list that asked every row for its height would
        // be caught even if it painted only a few.
        rows.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because Qt declares paint and sizeHint const, and both have to record here.
    mutable std::set<int> rows;
};

// Holds one open document and the glyph ids the tests kern with. Each test opens the sheet through
// RunKerningSheet, works on the page inside the callback, and reads the document once the sheet
// has closed.
class CharKerningPageTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        // The page remembers its filter, orientation and preview size between openings, so the
        // settings are cleared before each test; otherwise one test's OK would change how the next
        // one opens.
        ResetKerningSettings();
        m_doc = OpenAj1Small();
        A = GlyphOf(*m_doc, u'A');
        V = GlyphOf(*m_doc, u'V');
        W = GlyphOf(*m_doc, u'W');
    }
    // Reads the value from the document, not from the page, so an edit shows here only after OK.
    // The answer is 0 for a first glyph without pairs, for a missing second glyph and for a pair
    // stored at 0 alike; a test that must tell these apart has to look at the pairs themselves.
    int Value(uint16_t first, uint16_t second) const
    {
        std::vector<GPOS_kern2> pairs;
        if (!m_doc->GetKernPairs(first, pairs))
            return 0;
        for (const GPOS_kern2& pair : pairs)
            if (pair.second == second)
                return pair.value;
        return 0;
    }
    // Box k holds the value between glyph k and glyph k + 1 of the typed text. The control ids
    // jump from 1372 to 1375, hence the table; k must be 0 to 3.
    static QLineEdit* Box(QWidget* d, int k) { return Control<QLineEdit>(d, (int[]){1372, 1375, 1376, 1377}[k]); }
    static QAbstractItemView* List(QWidget* d) { return Control<QAbstractItemView>(d, 1374); }
    // A Qt widget is visible only while its parents are shown too, so this count means something
    // only while the sheet is open with the page in front. A text of n glyphs should give n - 1.
    static int VisibleBoxes(QWidget* d)
    {
        int count = 0;
        for (int k = 0; k < 4; ++k)
            count += Box(d, k)->isVisible() ? 1 : 0;
        return count;
    }
    // Owned by the fixture; a test may put a freshly opened document here between two sheets.
    std::unique_ptr<CKivrelDoc> m_doc;
    uint16_t A = 0, V = 0, W = 0;
};

TEST_F(CharKerningPageTest, AvaShowsItsPairsAndOkStoresTheEditedValue)
{
    // A copy, so that the later comparison is against the store as it was before the sheet opened.
    const auto before = m_doc->m_kern;
    const int result = RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AVA"));
        EXPECT_EQ(Box(p, 0)->text(), QStringLiteral("-80"));
        EXPECT_EQ(Box(p, 1)->text(), QStringLiteral("-80"));
        // Three glyphs have two gaps, A-V and V-A; the other two boxes stay hidden.
        EXPECT_EQ(VisibleBoxes(p), 2);
        PasteInto(Box(p, 0), QStringLiteral("-120"));
        Click(d, "ok");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Value(A, V), -120);
    EXPECT_EQ(Value(V, A), -80);
    // The store has one entry per first glyph, so changing the value of a pair that already exists
    // must not add or drop an entry.
    EXPECT_EQ(m_doc->m_kern.size(), before.size());
    EXPECT_TRUE(NothingShown());
}

TEST_F(CharKerningPageTest, SixGlyphsKeepFiveWithFourBoxesAndRepeatedPairsShareTheirValue)
{
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AVAVAV"));
        // The sixth glyph is dropped, which leaves A V A V A and the gaps A-V, V-A, A-V, V-A.
        EXPECT_EQ(sheet.m_charPage.GlyphString().size(), 5u);
        EXPECT_EQ(VisibleBoxes(p), 4);
        PasteInto(Box(p, 0), QStringLiteral("-33"));
        // Boxes 0 and 2 both stand for A-V, so typing in one must refresh the other, while box 1
        // holds V-A and keeps its own value.
        EXPECT_EQ(Box(p, 2)->text(), QStringLiteral("-33"));
        EXPECT_EQ(Box(p, 1)->text(), QStringLiteral("-80"));
        Click(d, "cancel");
    });
}

TEST_F(CharKerningPageTest, ZeroEmptyOrSignOnlyRemovesThePairAndItsRow)
{
    for (const QString& text : {QStringLiteral("0"), QString(), QStringLiteral("-")}) {
        SCOPED_TRACE(text.toStdString());
        RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
            // Counted before any typing, because the row disappears as soon as the text is pasted,
            // not at OK.
            const int rows = RowCount(List(d));
            PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AV"));
            PasteInto(Box(p, 0), text);
            EXPECT_EQ(RowCount(List(d)), rows - 1);
            // The row count alone could drop for the wrong pair; -1 from the search shows that A-V
            // itself is gone from the page's working pairs.
            EXPECT_EQ(FindKernPair(sheet.m_charPage.Work().Pairs(false), A, V), -1);
            // Cancelling is what lets each of the three texts start again from a font that still
            // kerns A-V.
            Click(d, "cancel");
        });
    }
    EXPECT_EQ(Value(A, V), -80); // cancelled every time
}

TEST_F(CharKerningPageTest, ValuesOutsideTheRangeAreRefused)
{
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AV"));
        PasteInto(Box(p, 0), QStringLiteral("30000"));
        // The limit itself is allowed: 30000 passes without a message. This is checked before the
        // next paste, which does bring one up.
        EXPECT_TRUE(NothingShown());
        PasteInto(Box(p, 0), QStringLiteral("-30001"));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("カーニング値は-30,000～30,000の間で設定してください。")));
        Click(d, "ok");
    });
    // The refused -30001 has not replaced the last accepted value, so OK stores 30000.
    EXPECT_EQ(Value(A, V), 30000);
}

TEST_F(CharKerningPageTest, ANewPairAppearsAtItsSortedPlaceSelected)
{
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("WA"));
        // A pair the font does not have shows an empty box, not a 0.
        EXPECT_TRUE(Box(p, 0)->text().isEmpty());
        PasteInto(Box(p, 0), QStringLiteral("-15"));
        // A reference to the page's own rows, taken after the paste so that the search below sees
        // the new pair.
        const CKernPairRows& pairs = sheet.m_charPage.Work().Pairs(false);
        const int index = FindKernPair(pairs, W, A);
        ASSERT_GE(index, 0);
        // The list shows the pairs in the order the work keeps them, so an index found in the
        // pairs is also the row number in the list.
        EXPECT_EQ(SelectedRow(List(d)), index);
        EXPECT_EQ(CellText(List(d), index, 2), QStringLiteral("-15"));
        // The first column gives the glyph id followed by its character in full-width brackets;
        // the third column, index 2, holds the value.
        EXPECT_EQ(CellText(List(d), index, 0), QStringLiteral("%1 （ W ）").arg(W));
        EXPECT_EQ(RowCount(List(d)), int(pairs.size()));
        Click(d, "ok");
    });
    EXPECT_EQ(Value(W, A), -15);
}

TEST_F(CharKerningPageTest, AFontOfManyPairsListsThemAllAndDrawsOnlyTheRowsShown)
{
    // The loops below stop at the font's glyph count, so no pair names a glyph the font lacks.
    // With at least 751 glyphs they make 400 × 750 = 300,000 pairs.
    const int glyphs = m_doc->m_maxp.numGlyphs;
    KernPairList many;
    for (int first = 1; first < std::min(glyphs, 401); ++first)
        for (int second = 1; second < std::min(glyphs, 751); ++second)
            many.push_back({uint16_t(first), uint16_t(second), int16_t(-1 - second % 90)});
    // Guards the test itself: with a smaller fixture the checks on drawn rows would prove little.
    ASSERT_GT(many.size(), 100'000u);
    // Stored before the sheet opens, since the page takes its pairs from the document at opening.
    // The loops run by first and then second glyph, so the list is already in sorted order and its
    // last element is the last row.
    StorePairList(many, m_doc->m_kern);
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        auto* list = qobject_cast<CFlatTableView*>(List(p));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(RowCount(list), int(many.size()));
        // Qt does not take ownership of a delegate, and the counting one lives only inside this
        // callback, so the list's own is kept here and put back before the callback ends.
        QAbstractItemDelegate* own = list->itemDelegate();
        RowCountingDelegate counting;
        list->setItemDelegate(&counting);
        // Grabbing renders the list at once, so the rows are counted without waiting for a paint
        // event.
        list->grab();
        EXPECT_FALSE(counting.rows.empty());
        // The two extra rows leave room for rows partly shown at the edges.
        EXPECT_LE(int(counting.rows.size()), list->RowsPerPage() + 2);

        // The keyboard reaches the last pair; the page takes it into its boxes.
        counting.rows.clear();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        list->grab();
        EXPECT_EQ(SelectedRow(list), int(many.size()) - 1);
        EXPECT_EQ(sheet.m_charPage.GlyphString(), (std::vector<uint16_t>{many.back().first, many.back().second}));
        EXPECT_EQ(Box(p, 0)->text(), QString::number(many.back().value));
        EXPECT_LE(int(counting.rows.size()), list->RowsPerPage() + 2);
        // Shows that End really scrolled the last row into view, not merely that it was selected.
        EXPECT_EQ(counting.rows.count(int(many.size()) - 1), 1u);
        list->setItemDelegate(own);

        // A pair taken out and typed again: the list scrolls over every row it holds.
        const auto scrollsOverAll = [list] {
            // The scroll bar counts in rows, so its maximum is the row count less one page. A
            // maximum left over from before a change would leave the last row out of reach or
            // scroll past it.
            return list->verticalScrollBar()->maximum() == RowCount(list) - list->RowsPerPage();
        };
        // A and V lie inside the glyph ranges built above, so this pair is already listed;
        // clearing it removes one row, and typing it again brings the count back.
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AV"));
        PasteInto(Box(p, 0), QStringLiteral("0"));
        EXPECT_EQ(RowCount(list), int(many.size()) - 1);
        EXPECT_TRUE(scrollsOverAll());
        PasteInto(Box(p, 0), QStringLiteral("-15"));
        EXPECT_EQ(RowCount(list), int(many.size()));
        EXPECT_TRUE(scrollsOverAll());
        EXPECT_EQ(SelectedRow(list), FindKernPair(sheet.m_charPage.Work().Pairs(false), A, V));
        Click(d, "cancel");
    });
    EXPECT_TRUE(NothingShown());
}

TEST_F(CharKerningPageTest, FilterShowsTheEditedGlyphsPairsAndKeepsDeletions)
{
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        const int all = RowCount(List(d));
        QTest::mouseClick(Control<QCheckBox>(p, 1370), Qt::LeftButton);
        for (const KernFlatData& pair : sheet.m_charPage.Work().Pairs(false))
            EXPECT_EQ(pair.first, A);
        const int filtered = RowCount(List(d));
        EXPECT_LT(filtered, all);
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("VWY"));
        // Under the filter the first glyph is fixed to the edited one and only one typed character
        // is taken, so VWY gives A and V, with a single value box.
        EXPECT_EQ(sheet.m_charPage.GlyphString(), (std::vector<uint16_t>{A, V}));
        EXPECT_EQ(VisibleBoxes(p), 1);
        PasteInto(Box(p, 0), QStringLiteral("0"));
        // The filter comes off before OK for two reasons: the full list must return without the
        // deleted pair, and the state saved at OK must be the unticked one.
        QTest::mouseClick(Control<QCheckBox>(p, 1370), Qt::LeftButton);
        EXPECT_EQ(RowCount(List(d)), all - 1);
        Click(d, "ok");
    });
    EXPECT_EQ(Value(A, V), 0);
    // Starts at 1 so that the 0 expected below can only have come from the settings.
    uint32_t filter = 1;
    ReadSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("LeftCIDisNowGlyph"), filter);
    EXPECT_EQ(filter, 0u);
}

TEST_F(CharKerningPageTest, VerticalReparsesTheTextWithVerticalForms)
{
    const uint16_t comma = GlyphOf(*m_doc, u'、');
    const uint16_t ku = GlyphOf(*m_doc, u'く');
    // Vertical pairs are stored under the vertical form of a glyph, so the comma changes its id
    // while く, which has no separate form here, keeps its own.
    const uint16_t verticalComma = m_doc->GetVrt2Glyph(comma);
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("、く"));
        EXPECT_TRUE(Box(p, 0)->text().isEmpty());
        QTest::mouseClick(Control<QRadioButton>(p, 1237), Qt::LeftButton);
        // The text was typed while horizontal and is not typed again; switching the orientation
        // alone must parse it anew.
        EXPECT_EQ(sheet.m_charPage.GlyphString(), (std::vector<uint16_t>{verticalComma, ku}));
        EXPECT_EQ(Box(p, 0)->text(), QStringLiteral("-100"));
        // The caption changes with the orientation: in vertical text the first glyph of a pair is
        // the upper one, not the left one.
        EXPECT_EQ(Control<QCheckBox>(p, 1370)->text(), QStringLiteral("上側文字は編集対象のグリフ(&G)"));
        Click(d, "ok");
    });
    uint32_t vertical = 0;
    ReadSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("Vertical"), vertical);
    EXPECT_EQ(vertical, 1u);
}

TEST_F(CharKerningPageTest, LatinFontsCannotShowVerticalPairs)
{
    // The saved choice asks for vertical, so the sheet opening horizontally below shows that the
    // font kind overrides it. It has to be written before the sheet opens.
    WriteSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("Vertical"), 1);
    auto latin = OpenKerningFont(FixturePath(QStringLiteral("latin-253.otf")));
    ASSERT_EQ(latin->m_FontKind, 1);
    RunKerningSheet(*latin, 0, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        EXPECT_FALSE(Control<QRadioButton>(p, 1237)->isEnabled());
        EXPECT_FALSE(sheet.m_charPage.IsVertical());
        Click(d, "cancel");
    });
}

TEST_F(CharKerningPageTest, CancelLeavesTheStoresAndOkWithoutEditsKeepsThem)
{
    // Both stores are copied, since OK writes back horizontal and vertical pairs and neither may
    // change without an edit.
    const auto kern = m_doc->m_kern;
    const auto vkrn = m_doc->m_vkrn;
    const int cancelled = RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AV"));
        PasteInto(Box(p, 0), QStringLiteral("-1"));
        Click(d, "cancel");
    });
    EXPECT_EQ(cancelled, IDCANCEL);
    EXPECT_EQ(m_doc->m_kern, kern);
    EXPECT_EQ(RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage; Click(d, "ok"); }), IDOK);
    EXPECT_EQ(m_doc->m_kern, kern);
    EXPECT_EQ(m_doc->m_vkrn, vkrn);
}

TEST_F(CharKerningPageTest, PreviewSizeIsStoredOnlyWithinItsRange)
{
    // 150 is the upper limit and is accepted; 151 and 19 lie just outside the range, so the
    // preview and the saved setting both stay at the default 117.
    const struct {
        const char* typed;
        int preview;
        uint32_t stored;
    } cases[] = {{"150", 150, 150}, {"151", 117, 117}, {"19", 117, 117}};
    for (const auto& c : cases) {
        // Each pass ends with OK, which saves the size; without this reset the 150 of the first
        // case would be the starting size of the second.
        ResetKerningSettings();
        RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
            EXPECT_EQ(sheet.m_charPage.Preview()->Size(), 117);
            PasteInto(Control<QLineEdit>(p, 1405), QString::fromLatin1(c.typed));
            EXPECT_EQ(sheet.m_charPage.Preview()->Size(), c.preview) << c.typed;
            Click(d, "ok");
        });
        // 0 is none of the expected sizes, so a size that was not saved fails the check.
        uint32_t stored = 0;
        // The key has to match the name the page saves under letter for letter, unusual spelling
        // included.
        ReadSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("GypyhPreviewSize"), stored);
        EXPECT_EQ(stored, c.stored) << c.typed;
    }
}

TEST_F(CharKerningPageTest, ArrowsStepTheValueLikeTyping)
{
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AV"));
        QTest::mouseClick(Control<CFloatSpinButtonCtrl>(p, 1390)->upButton(), Qt::LeftButton);
        // Up adds one to the signed value, so -80 becomes -79; the kerning gets weaker, not
        // stronger.
        EXPECT_EQ(Box(p, 0)->text(), QStringLiteral("-79"));
        Click(d, "ok");
    });
    EXPECT_EQ(Value(A, V), -79);
}

// A chooser that answers with fixed glyphs and remembers what it was asked.
class ScriptedPicker : public CKerningGlyphPicker {
public:
    bool PickGlyphs(CKivrelDoc&, QWidget*, GlyphPickRequest& request) override
    {
        // Copied before the answer is filled in, so that asked holds the request just as the page
        // made it.
        asked = request;
        request.picked = answer;
        return true;
    }
    std::vector<uint16_t> answer;
    GlyphPickRequest asked;
};

TEST_F(CharKerningPageTest, PickedGlyphsAreAppendedAsTextAndParsed)
{
    // A glyph without a character goes into the box by its id.
    const auto hasCode = [this](uint16_t glyph) {
        uint32_t code = 0;
        uint32_t selector = 0;
        m_doc->GetGlyphUnicodeAndSelector(glyph, code, selector);
        return code != 0;
    };
    // Searches upwards from glyph 1 for the first one without a character, so the test does not
    // depend on a fixed id in the fixture.
    uint16_t uncoded = 1;
    while (hasCode(uncoded))
        ++uncoded;
    ScriptedPicker picker;
    picker.answer = {V, uncoded};
    // Install hands back the picker that was there before. It is put back after the sheet closes,
    // because this one is a local object and must not stay installed after the test.
    CKerningGlyphPicker* previous = CKerningGlyphPicker::Install(&picker);
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("A"));
        QTest::mouseClick(Control<QPushButton>(p, 1394), Qt::LeftButton);
        // V has a character and is appended as it is; the other glyph is written as @, its id and
        // a semicolon, which the parser turns back into the same glyph.
        EXPECT_EQ(Control<QLineEdit>(p, 1385)->text(), QStringLiteral("AV@%1;").arg(uncoded));
        EXPECT_EQ(sheet.m_charPage.GlyphString(), (std::vector<uint16_t>{A, V, uncoded}));
        EXPECT_EQ(Box(p, 0)->text(), QStringLiteral("-80"));
        Click(d, "cancel");
    });
    CKerningGlyphPicker::Install(previous);
    EXPECT_FALSE(picker.asked.vertical);
}

TEST_F(CharKerningPageTest, ExportedPairsImportAgainAddedOrReplacing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pairs.csv"));
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        const KernPairList all = sheet.m_charPage.Work().Pairs(false).ToList();
        // The answer is set up before the click, since the click opens the dialog and the test
        // gets control back only once it has closed. The last argument is the choice to append; it
        // has no bearing on an export.
        AnswerFileDialog(d, path, false);
        QTest::mouseClick(Control<QPushButton>(p, 1292), Qt::LeftButton);
        ASSERT_TRUE(QFile::exists(path));

        // Only W-A is in the file now; appending keeps every other pair.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One row has five fields: left id, left character, right id, right character and value.
        // Opening the file for writing emptied it, so the exported rows are gone.
        file.write(QStringLiteral("%1,\"W\",%2,\"A\",-25\r\n").arg(W).arg(A).toLatin1());
        file.close();
        AnswerFileDialog(d, path, true);
        QTest::mouseClick(Control<QPushButton>(p, 1293), Qt::LeftButton);
        // The fixture has no W-A pair, so appending adds exactly one row.
        EXPECT_EQ(RowCount(List(p)), int(all.size()) + 1);

        // Replacing asks for confirmation while appending does not, so the answer is needed only
        // from here on.
        recorder().scriptAnswers({IDYES});
        AnswerFileDialog(d, path, false);
        QTest::mouseClick(Control<QPushButton>(p, 1293), Qt::LeftButton);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？")));
        EXPECT_EQ(RowCount(List(p)), 1);
        Click(d, "ok");
    });
    EXPECT_EQ(m_doc->m_kern, (std::vector<GPOS_kern>{{W, {{A, -25}}}}));
}

// The font's pairs at 0 are its exceptions to class kerning: a list exported
// and read back in place of the page's pairs must keep them.
TEST_F(CharKerningPageTest, AnExportedListReplacingThePairsKeepsEveryPairZeroValuedOnesIncluded)
{
    const uint16_t T = GlyphOf(*m_doc, u'T'), y = GlyphOf(*m_doc, u'y');
    // The search below compares the value too, so it finds the pair only if it is listed at 0. A 0
    // typed into a box removes a pair; a 0 read back from an exported list has to keep it.
    const KernFlatData zeroPair{T, y, 0};
    const auto before = m_doc->m_kern;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pairs.csv"));
    RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        const KernPairList all = sheet.m_charPage.Work().Pairs(false).ToList();
        ASSERT_NE(std::find(all.begin(), all.end(), zeroPair), all.end()) << "the fixture kerns T-y at 0";
        AnswerFileDialog(d, path, false);
        QTest::mouseClick(Control<QPushButton>(p, 1292), Qt::LeftButton);
        ASSERT_TRUE(QFile::exists(path));

        recorder().scriptAnswers({IDYES});
        AnswerFileDialog(d, path, false);
        QTest::mouseClick(Control<QPushButton>(p, 1293), Qt::LeftButton);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？")));
        EXPECT_EQ(sheet.m_charPage.Work().Pairs(false), all);
        EXPECT_EQ(RowCount(List(p)), int(all.size()));
        Click(d, "ok");
    });
    // The whole store is compared, so a lost zero pair or a changed grouping by first glyph would
    // both show.
    EXPECT_EQ(m_doc->m_kern, before);
}

// Lists saved by other editors: UTF-8 without a mark reads as UTF-8, code
// page 932 as before; the characters name the glyphs.
TEST_F(CharKerningPageTest, AListFileImportsItsCharactersInUtf8AndCodePage932)
{
    const struct {
        const char* label;
        QByteArray bytes;
        char16_t first, second;
        int16_t value;
    } cases[] = {
        {"utf-8", QStringLiteral("0\tあ\t0\tい\t-50\r\n").toUtf8(), u'あ', u'い', -50},
        {"code page 932", Cp932::encode(QStringLiteral("0,\"永\",0,\"亜\",-30\r\n")).value(), u'永', u'亜', -30},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const uint16_t first = GlyphOf(*m_doc, c.first), second = GlyphOf(*m_doc, c.second);
        // 0xFFFF is the answer for a character the font does not have; the import could not map
        // such a row.
        ASSERT_NE(first, 0xFFFF);
        ASSERT_NE(second, 0xFFFF);
        const QString path = folder.filePath(QStringLiteral("list.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Cleared for each case, because the check after the sheet expects the question exactly
        // once.
        recorder().clear();
        RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
            recorder().scriptAnswers({IDYES});
            AnswerFileDialog(d, path, false);
            QTest::mouseClick(Control<QPushButton>(&sheet.m_charPage, 1293), Qt::LeftButton);
            EXPECT_EQ(RowCount(List(&sheet.m_charPage)), 1);
            Click(d, "ok");
        });
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？")));
        // The store holds the imported pair and nothing else. That is also why the second case can
        // run on the document the first one changed.
        EXPECT_EQ(m_doc->m_kern, (std::vector<GPOS_kern>{{first, {{second, c.value}}}}));
    }
}

// What the import could not take as written is named by its line after the
// import, through the page: a bad byte in a UTF-8 list costs only its row, a
// value that is no number or a field of more than one character is named
// with what it was read as, and a replacing import that maps no row leaves
// the pairs as they were, without asking. Lines may end with CR alone.
TEST_F(CharKerningPageTest, AnImportNamesTheRowsItCouldNotTakeAndOneThatMapsNothingChangesNothing)
{
    const uint16_t a = GlyphOf(*m_doc, u'あ'), i = GlyphOf(*m_doc, u'い'), ga = GlyphOf(*m_doc, u'が');
    ASSERT_NE(ga, 0xFFFF) << "the fixture has が";
    const QString question = QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？");
    const QString named = QStringLiteral("次の行はインポートしなかったか、値を読み替えました。\n\n");
    const struct {
        const char* label;
        // Raw bytes, because one case holds a byte that UTF-8 never uses. Its literal is split
        // after \xFF, as the hex escape would otherwise swallow the 0 that follows.
        QByteArray bytes;
        // Passed on to the file dialog. Cases that append expect no question among their messages;
        // cases that replace expect it first, unless no row could be used.
        bool append;
        // From the page's pairs before the import to those after it.
        std::function<void(KernPairList&)> change;
        QStringList messages;
    } cases[] = {
        {"a bad byte in a utf-8 list without a mark",
         QByteArray("0\tあ\t0\tい\t-50\r\n0\t永\t0\t亜\t-3\xFF" "0\r\n0\tい\t0\tあ\t-20\r\n"), false,
         [&](KernPairList& pairs) { pairs = {{a, i, -50}, {i, a, -20}}; },
         {question, named + QStringLiteral("2行目：読み取れないバイトがあります")}},
        {"a value that is no number", QStringLiteral("0\tA\t0\tV\tabc\r\n0\tW\t0\tA\t-25\r\n").toUtf8(), true,
         [&](KernPairList& pairs) {
             // The unreadable value counts as 0, and in an appending import that takes A-V out,
             // while the next row still sets W-A.
             RemoveKernPair(pairs, A, V);
             SetKernPair(pairs, W, A, -25);
         },
         {named + QStringLiteral("1行目：値「abc」は数値ではないため 0 として読みました（ペアを削除しました）")}},
        // Old Mac files end their lines with CR alone.
        {"a list with CR line ends", QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r0\tあ\t0\tい\t-50\r0\tい\t0\tあ\t-20\r").toUtf8(),
         false, [&](KernPairList& pairs) { pairs = {{a, i, -50}, {i, a, -20}}; }, {question}},
        // か and a combining voiced sound mark, as some Mac tools write が, kern
        // が; a field of two characters is read by its first, and named.
        {"a decomposed character and a field of two characters",
         QStringLiteral("0\tか\u3099\t0\tあ\t-40\r\n0\tあか\t0\tい\t-30\r\n").toUtf8(), true,
         [&](KernPairList& pairs) {
             SetKernPair(pairs, ga, a, -40);
             SetKernPair(pairs, a, i, -30);
         },
         {named + QStringLiteral("2行目：左側文字「あか」は1文字ではないため「あ」として読みました")}},
        {"replacing with no row that maps", QStringLiteral("0\t東\t0\tA\t-10\r\n0\tA\t0\tV\r\n").toUtf8(), false,
         [](KernPairList&) {},
         {QStringLiteral("インポートできる行がないため、何も変更しませんでした。\n\n"
                         "1行目：左側文字「東」はフォントにありません\n2行目：項目が5つありません")}},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Each case ends with OK and so changes the document; opening the fixture again gives
        // every case the same starting pairs.
        m_doc = OpenAj1Small();
        ASSERT_TRUE(std::any_of(m_doc->m_kern.begin(), m_doc->m_kern.end(),
                                [&](const GPOS_kern& entry) { return entry.first == A; }))
            << "the fixture kerns A";
        // Declared outside the callback because it is filled while the sheet is open and used
        // again after it has closed, against the stored pairs.
        KernPairList expected;
        recorder().clear();
        RunKerningSheet(*m_doc, A, [&](QWidget* d, CKerningSheet& sheet) {
            QWidget* p = &sheet.m_charPage;
            expected = sheet.m_charPage.Work().Pairs(false).ToList();
            // The change is made to a copy of the page's pairs, so the expected result follows
            // from what the fixture holds and need not be written out.
            c.change(expected);
            recorder().scriptAnswers({IDYES});
            AnswerFileDialog(d, path, c.append);
            QTest::mouseClick(Control<QPushButton>(p, 1293), Qt::LeftButton);
            EXPECT_EQ(sheet.m_charPage.Work().Pairs(false), expected);
            EXPECT_EQ(RowCount(List(p)), int(expected.size()));
            Click(d, "ok");
        });
        // All message texts are gathered in the order shown and compared as one list, so a
        // missing, extra or misplaced message fails the case.
        QStringList shown;
        for (const MessageRequest& message : recorder().messages())
            shown << message.text;
        recorder().clear();
        EXPECT_EQ(shown, c.messages);
        // The store groups pairs by first glyph; flattening it gives the same sorted form as the
        // expected list.
        EXPECT_EQ(FlattenPairStore(m_doc->m_kern), expected);
    }
}

} // namespace
