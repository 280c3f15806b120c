// The proportional-metrics list: the saved file, where the preview draws a
// glyph with and without its adjustment, and the list on a real font
// opened through the document's command.

#include "common/TestSupport.h"
#include "model/DocumentWindows.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "platform/MyListCtrl.h"
#include "platform/ScreenDpi.h"
#include "sheets/GPOSPropoMetricsDlg.h"
#include "sheets/GPOSPropoPreviewGypyh.h"
#include "sheets/KerningFonts.h"
#include "sheets/PropoMetricsList.h"

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The file's bytes for the rows, as the list saves them.
QByteArray PropoMetricsFileBytes(bool vertical, const std::vector<PropoMetricsRow>& rows)
{
    QString text = PropoMetricsFileHeader(vertical);
    for (const PropoMetricsRow& row : rows)
        text += PropoMetricsFileLine(row);
    // The byte order mark FF FE comes first, then the UTF-16 units as they lie in memory, two
    // bytes for each. That matches the mark on a little-endian machine.
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(PropoMetricsFile, IsUtf16WithTabsQuotedCharactersAndCrLf)
{
    // The first row has glyph 3 but CID 843, and the file must show the CID. The second has no
    // character, which is still written as an empty pair of quotes.
    const std::vector<PropoMetricsRow> rows = {{3, 843, QStringLiteral("「"), 500, -500}, {12, 12, QString(), -3, 0}};
    EXPECT_EQ(PropoMetricsFileHeader(false) + PropoMetricsFileLine(rows[0]) + PropoMetricsFileLine(rows[1]),
              QStringLiteral("CID\t文字\tX方向位置増減量\t文字幅増減量\r\n843\t\"「\"\t500\t-500\r\n"
                             "12\t\"\"\t-3\t0\r\n"));
    EXPECT_EQ(PropoMetricsFileHeader(true), QStringLiteral("CID\t文字\tY方向位置増減量\t文字高さ増減量\r\n"));
}

// A square 200 px client and a 1000-unit em, with the ascent and descent adding up to 1000. The
// placement and advance changes are both negative, so a glyph set proportionally moves and also
// gets a shorter advance. Tests take a copy and alter a single value.
PropoPreviewInput Input()
{
    PropoPreviewInput in;
    in.client = QSize(200, 200);
    in.offset = 100;
    in.ascent = 880;
    in.descent = 120;
    in.advance = 1000;
    in.advanceHeight = 1000;
    in.verticalOrigin = 880;
    in.placement = -50;
    in.advanceDelta = -100;
    return in;
}

TEST(PropoPreview, HorizontalRowsSetTheGlyphWithFullAndAdjustedAdvance)
{
    // m = 20, cell 70 px for 1000 units: 0.07 px per unit.
    const PropoPreviewLayout layout = HorizontalPropoPreview(Input());
    EXPECT_EQ(layout.cellSize, 70);
    EXPECT_DOUBLE_EQ(layout.scale, 0.07);
    EXPECT_EQ(layout.fixed.label, QRect(0, 0, 100, 100));
    EXPECT_EQ(layout.fixed.cell, QPoint(100, 20));
    // The baseline lies the scaled ascent below the cell's top: 880 * 0.07 = 61.6, added to 20.
    EXPECT_EQ(layout.fixed.baseline, QLineF(100, 20 + 61.6, 170, 20 + 61.6));
    EXPECT_EQ(layout.fixed.advanceBox, QRectF(QPointF(100, 20), QPointF(170, 90)));
    EXPECT_EQ(layout.proportional.label, QRect(0, 100, 100, 100));
    // 100 - 3.5 = 96.5 rounds away from zero.
    EXPECT_EQ(layout.proportional.cell, QPoint(97, 110));
    // The advance box is 63 px wide, (1000 - 100) * 0.07, and starts at 100: the placement moves
    // the glyph but not the box.
    EXPECT_EQ(layout.proportional.advanceBox, QRectF(QPointF(100, 110), QPointF(163, 180)));
}

TEST(PropoPreview, VerticalColumnsHangFromTheVerticalOrigin)
{
    PropoPreviewInput in = Input();
    const PropoPreviewLayout layout = VerticalPropoPreview(in);
    EXPECT_EQ(layout.fixed.label, QRect(0, 0, 100, 100));
    EXPECT_EQ(layout.fixed.cell, QPoint(20, 100));
    EXPECT_EQ(layout.fixed.advanceBox, QRectF(QPointF(20, 100), QPointF(90, 170)));
    EXPECT_EQ(layout.proportional.label, QRect(100, 0, 100, 100));
    EXPECT_EQ(layout.proportional.cell, QPoint(110, 104)); // 103.5 away from zero
    // The shorter advance now runs downwards, from 100 to 163, while the width stays a full 70 px
    // cell. The placement of -50 lowers the glyph by 3.5 px, because font units count upwards and
    // pixels downwards.
    EXPECT_EQ(layout.proportional.advanceBox, QRectF(QPointF(110, 100), QPointF(180, 163)));
    // An origin 100 units above the ascent puts the glyph 7 px lower.
    in.verticalOrigin = 980;
    EXPECT_EQ(VerticalPropoPreview(in).fixed.cell, QPoint(20, 107));
}

// On the button's mark, however wide the layout made the button.
void ClickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class ListWindows : public CDocumentWindows {
public:
    // Receives the two tables by value and moves them into a dialog that lives only for this call.
    // DoModal goes through the runner that the test has installed, so everything a test wants to
    // see of the dialog must be checked inside that runner.
    void RunPropoMetricsList(CKivrelDoc& document, std::vector<GPOS_palt> palt, std::vector<GPOS_vpal> vpal) override
    {
        CGPOSPropoMetricsDlg dialog;
        dialog.m_aPalt = std::move(palt);
        dialog.m_aVpal = std::move(vpal);
        dialog.SetDocument(&document);
        dialog.DoModal();
    }
};

class PropoMetricsListDialog : public RecordedMessagesTest {
protected:
    static constexpr unsigned kCommand = 33181;
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_previous = InstallDocumentWindows(&m_windows);
        m_doc = OpenAj1Small();
        // Without entries on both sides the tests below would compare empty lists, so a font that
        // lacks them stops the test here.
        ASSERT_FALSE(m_doc->m_palt.empty());
        ASSERT_FALSE(m_doc->m_vpal.empty());
    }
    void TearDown() override
    {
        InstallDocumentWindows(m_previous);
        ModalRunner<CGPOSPropoMetricsDlg>::Install(nullptr);
        ModalRunner<CFilePrompt>::Install(nullptr);
    }
    // Asks the document for the command's state in the way a menu does before it opens, without
    // running the command.
    bool Enabled()
    {
        CCmdUI cmdUI(kCommand);
        m_doc->OnCmdMsg(kCommand, CmdCode::UpdateUI, &cmdUI);
        return cmdUI.enabled();
    }
    static int RowOf(const CMyListCtrl* list, int glyph)
    {
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == QString::number(glyph))
                return row;
        return -1;
    }
    ListWindows m_windows;
    CDocumentWindows* m_previous = nullptr;
    std::unique_ptr<CKivrelDoc> m_doc;
};

TEST_F(PropoMetricsListDialog, OpensHorizontallyAndKeepsTheGlyphWhenSwitchedToVertical)
{
    EXPECT_TRUE(Enabled());
    // The font keeps its palt and vpal glyphs apart: give one palt glyph a
    // vpal entry too, in glyph order.
    const int both = m_doc->m_palt[m_doc->m_palt.size() / 2].glyph;
    auto& vpal = m_doc->m_vpal;
    vpal.insert(std::lower_bound(vpal.begin(), vpal.end(), both,
                                 [](const GPOS_vpal& entry, int glyph) { return entry.glyph < glyph; }),
                GPOS_vpal {uint16_t(both), -20, -40});
    bool ran = false;
    ModalRunner<CGPOSPropoMetricsDlg>::Install([&](CGPOSPropoMetricsDlg& dialog) {
        ran = true;
        CMyListCtrl* list = dialog.list();
        EXPECT_TRUE(dialog.horizontalButton()->isChecked());
        EXPECT_EQ(list->topLevelItemCount(), int(m_doc->m_palt.size()));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("X方向位置増減量"));
        const GPOS_palt& first = m_doc->m_palt.front();
        QString character;
        m_doc->GetGlyphUnicodeString(first.glyph, character);
        const QTreeWidgetItem* row0 = list->topLevelItem(0);
        EXPECT_EQ(row0->text(0), QString::number(first.glyph));
        EXPECT_EQ(row0->text(1), character);
        EXPECT_EQ(row0->text(2), QString::number(first.placement));
        EXPECT_EQ(row0->text(3), QString::number(first.advance));
        EXPECT_EQ(dialog.preview()->Glyph(), int(first.glyph));
        EXPECT_TRUE(dialog.preview()->Layout().has_value());
        list->setCurrentItem(list->topLevelItem(RowOf(list, both)));
        ClickRadio(dialog.verticalButton());
        EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("文字高さ増減量"));
        EXPECT_EQ(list->topLevelItemCount(), int(m_doc->m_vpal.size()));
        EXPECT_EQ(list->currentItem()->text(0), QString::number(both));
        EXPECT_EQ(dialog.preview()->Glyph(), both);
        EXPECT_TRUE(dialog.preview()->IsVertical());
        return int(QDialog::Rejected);
    });
    m_doc->OnCmdMsg(kCommand, CmdCode::Command, nullptr);
    // The checks above sit in a callback; if the command never opened the dialog they would be
    // skipped silently, and this line catches that.
    EXPECT_TRUE(ran);
}

TEST_F(PropoMetricsListDialog, SwitchingKeepsExactlyTheSameGlyphAndTheSizeIsKept)
{
    // Glyph 12 must not pick 120 when 12 has no entry on the other side.
    CGPOSPropoMetricsDlg dialog;
    // The two tables share no glyph, and 120 begins with the digits of 12, so a search by leading
    // text would wrongly count as a match.
    dialog.m_aPalt = {{12, -10, -20}, {13, 0, 0}};
    dialog.m_aVpal = {{120, 5, 5}, {121, 0, 0}};
    dialog.SetDocument(m_doc.get());
    dialog.show();
    ASSERT_EQ(dialog.list()->currentItem()->text(0), QStringLiteral("12"));
    ClickRadio(dialog.verticalButton());
    EXPECT_EQ(dialog.list()->currentItem()->text(0), QStringLiteral("120")) << "row 0, by no match";
    // Selecting row 1, glyph 121, makes the way back meaningful: 121 has no palt entry either, so
    // the selection must fall to row 0, which is glyph 12.
    dialog.list()->setCurrentItem(dialog.list()->topLevelItem(1));
    ClickRadio(dialog.horizontalButton());
    EXPECT_EQ(dialog.list()->currentItem()->text(0), QStringLiteral("12"));

    // It cannot be made smaller than 700 x 500 and its size comes back next time.
    EXPECT_GE(dialog.minimumWidth(), CScreenDpi::ScaleX(700));
    EXPECT_GE(dialog.minimumHeight(), CScreenDpi::ScaleY(500));
    dialog.resize(CScreenDpi::ScaleX(900), CScreenDpi::ScaleY(640));
    const QSize kept = dialog.size();
    dialog.close();
    {
        // This dialog is resized and then simply goes out of scope, without a call to close(). The
        // inner block makes sure that it is gone before the next dialog is built, so the size must
        // have been stored by then.
        CGPOSPropoMetricsDlg closing;
        closing.m_aPalt = dialog.m_aPalt;
        closing.SetDocument(m_doc.get());
        closing.show();
        closing.resize(kept);
    }
    CGPOSPropoMetricsDlg again;
    again.m_aPalt = dialog.m_aPalt;
    again.SetDocument(m_doc.get());
    again.show();
    EXPECT_EQ(again.size(), kept);
}

TEST_F(PropoMetricsListDialog, AFontWithVpalOnlyOpensVerticallyAndWithNeitherTheCommandIsOff)
{
    // Emptied before the command runs, because the dialog gets its tables from the document and
    // opens vertically when only vpal has entries.
    m_doc->m_palt.clear();
    ModalRunner<CGPOSPropoMetricsDlg>::Install([&](CGPOSPropoMetricsDlg& dialog) {
        EXPECT_TRUE(dialog.verticalButton()->isChecked());
        EXPECT_TRUE(dialog.preview()->IsVertical());
        EXPECT_EQ(dialog.preview()->Glyph(), int(m_doc->m_vpal.front().glyph));
        // No palt entries: the horizontal list is empty and the preview blank.
        ClickRadio(dialog.horizontalButton());
        EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
        EXPECT_EQ(dialog.preview()->Glyph(), -1);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(Enabled());
    m_doc->OnCmdMsg(kCommand, CmdCode::Command, nullptr);
    m_doc->m_vpal.clear();
    EXPECT_FALSE(Enabled());
}

TEST_F(PropoMetricsListDialog, SavesTheTickedStoreAndSaysWhenTheFileCannotBeMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palt.csv"));
    CGPOSPropoMetricsDlg dialog;
    dialog.m_aPalt = m_doc->m_palt;
    dialog.m_aVpal = m_doc->m_vpal;
    dialog.SetDocument(m_doc.get());
    dialog.show();
    // Answers the file prompt with a path in the temporary folder. The path is captured by
    // reference, so it has to outlive the call to OnSave.
    ModalRunner<CFilePrompt>::Install([&path](CFilePrompt& prompt) {
        EXPECT_EQ(prompt.defaultExtension, QStringLiteral("csv"));
        prompt.chosenPath = path;
        return int(IDOK);
    });
    dialog.OnSave();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Builds the expected rows from the palt table, since the dialog opens horizontally and saves
    // the side that is ticked. The last function maps a glyph to its CID, here the same number.
    const std::vector<PropoMetricsRow> rows = PropoMetricsRows(m_doc->m_palt, [this](int glyph) {
        QString text;
        m_doc->GetGlyphUnicodeString(uint32_t(glyph), text);
        return text;
    }, [](int glyph) { return glyph; });
    EXPECT_EQ(file.readAll(), PropoMetricsFileBytes(false, rows));
    EXPECT_TRUE(NothingShown());

    ModalRunner<CFilePrompt>::Install([&dir](CFilePrompt& prompt) {
        // The subfolder is never created, so opening the file for writing fails even though the
        // prompt returned OK.
        prompt.chosenPath = dir.filePath(QStringLiteral("missing/palt.csv"));
        return int(IDOK);
    });
    dialog.OnSave();
    // The first save showed nothing, so this single message belongs to the failed one.
    EXPECT_EQ(recorder().messages().size(), 1u);
}

} // namespace
