// The gaiji code picker on a linked gaiji font opened in gaiji mode: the
// Shift-JIS grid, picking with the mouse, switching the kind, confirming into
// the history, the kind kept only on OK, and what a cell draws for an edited
// and an unedited glyph.

#include "sysfonts/SelectGaijiCodeDlg.h"

#include "platform/CodeConversion.h"
#include "platform/GaijiLinks.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/SimpleFrameStatic.h"
#include "sysfonts/GaijiCodeHistory.h"

#include "sysfonts/OpenDocumentFixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the gaiji code picker against a real document, because a cell is drawn either from the
// linked gaiji file or from an outline in the open document. Before any picker exists, each test
// gets its own copy of gaiji.kvl, linked to one face and opened in gaiji mode. Most tests build
// the picker through dialog() and check its fields, label and grabbed pixels. The stored-kind test
// goes through the main window's menu instead, so that the setting is read and written on the
// user's route.
const QString kFace = QStringLiteral("キブレル試験小");

class SelectGaijiCode : public OpenDocumentTest {
protected:
    static void SetUpTestSuite() { SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false}}); }
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The kind test expects its first picker to show kind 0, so no kind stored by an earlier
        // test may remain.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey));
        m_gaiji = m_dir.filePath(QStringLiteral("gaiji.kvl"));
        ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
        // QFile::copy carries the source's permissions over, so a read-only fixture would leave a
        // read-only copy.
        QFile::setPermissions(m_gaiji, QFile::ReadOwner | QFile::WriteOwner);
        // The link is in place before the file is opened. The last assertion below stops the test
        // unless the document really came up in gaiji mode.
        ASSERT_TRUE(ApplyGaijiLinks({{kFace, m_gaiji}}));
        m_doc = open(m_gaiji);
        ASSERT_NE(m_doc, nullptr);
        ASSERT_TRUE(m_shell->state.bGaijiMode);
    }
    void TearDown() override
    {
        // The picker goes first, while the document and the link it draws from still exist.
        m_dialog.reset();
        ApplyGaijiLinks({{kFace, QString()}});
        OpenDocumentTest::TearDown();
    }
    // Destroys the picker of an earlier call, so a reference from that call must not be used
    // again. Kind and code are set ahead of Prepare(), and the fixed size and the processed events
    // settle the layout that cellCentre() and the grabs depend on.
    CSelectGaijiCodeDlg& dialog(int codeKind, uint32_t code)
    {
        m_dialog = std::make_unique<CSelectGaijiCodeDlg>();
        m_dialog->m_nCodeKind = codeKind;
        m_dialog->m_dwCode = code;
        m_dialog->m_strFileName = QStringLiteral("gaiji.kvl");
        m_dialog->Prepare();
        m_dialog->resize(620, 480);
        m_dialog->show();
        QCoreApplication::processEvents();
        return *m_dialog;
    }
    // The ink (dark pixels) of a code's cell as the grid draws it.
    QImage cellImage(CSelectGaijiCodeDlg& picker, uint32_t code)
    {
        // grab() renders the widget anew, so a changed glyph shows without a repaint being
        // requested.
        const QImage grid = picker.gridView()->grab().toImage();
        const int cell = picker.cellSize();
        const QPoint centre = picker.cellCentre(code);
        // Leaves out 2 pixels on each side so that lines at the cell's border do not count as ink.
        // A 30 pixel cell gives a 26 by 26 image that starts 13 pixels left of and above the
        // centre.
        return grid.copy(centre.x() - cell / 2 + 2, centre.y() - cell / 2 + 2, cell - 4, cell - 4);
    }
    static int ink(const QImage& image)
    {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    }

    QString m_gaiji;
    CKivrelDoc* m_doc = nullptr;
    std::unique_ptr<CSelectGaijiCodeDlg> m_dialog;
};

TEST_F(SelectGaijiCode, ShiftJisGridPicksAndConvertsCodes)
{
    CSelectGaijiCodeDlg& picker = dialog(0, 0);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("コードの選択"));
    EXPECT_EQ(picker.grid().totalRows(), 156);
    // The start code 0 is not a cell of this grid, so the picker is expected to fall back to F040.
    EXPECT_EQ(picker.grid().currentCode(), 0xF040u);
    EXPECT_TRUE(picker.kindCombo()->isEnabled());
    QTest::mouseClick(picker.gridView(), Qt::LeftButton, {}, picker.cellCentre(0xF041));
    EXPECT_EQ(picker.codeLabel()->text(), QStringLiteral("F041"));
    // The empty cell xx7F does nothing.
    QTest::mouseClick(picker.gridView(), Qt::LeftButton, {}, picker.cellCentre(0xF07F));
    EXPECT_EQ(picker.m_dwCode, 0xF041u);
    // The picked code is converted, not reset: F041 lies one past F040, and E001 one past E000.
    picker.kindCombo()->setCurrentIndex(1);
    EXPECT_EQ(picker.codeLabel()->text(), QStringLiteral("E001"));
    EXPECT_EQ(picker.m_nCodeKind, 1);
}

TEST_F(SelectGaijiCode, ARaisedOuterFrameAndSunkenBoxesAroundTheFields)
{
    CSelectGaijiCodeDlg& picker = dialog(0, 0);
    const QImage shot = picker.grab().toImage();
    // The id is the frame's object name, by which findChild() gets it; the other members are what
    // that frame must have or hold.
    struct Box {
        const char* id;
        int style;
        QWidget* field;
        QColor line;
    };
    const Box boxes[] = {
        {"1184", 0, picker.gridView(), Qt::white},
        {"1190", 1, picker.codeLabel(), QColor(128, 128, 128)},
        {"1196", 1, picker.kindCombo(), QColor(128, 128, 128)},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.id);
        auto* frame = picker.findChild<CSimpleFrameStatic*>(QString::fromLatin1(box.id));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_nFrameStyle, box.style);
        EXPECT_TRUE(frame->isAncestorOf(box.field));
        // The frame's left edge, halfway down, is drawn in its colour.
        const QPoint edge = frame->mapTo(&picker, QPoint(0, frame->height() / 2));
        EXPECT_EQ(QColor(shot.pixel(edge)), box.line);
    }
}

// Opened from 表示 > 他の文字, the picker shows the stored kind; a kind
// switched in it is stored by OK and dropped by キャンセル.
TEST_F(SelectGaijiCode, ASwitchedKindIsStoredOnOkOnly)
{
    m_app->GetMainFrame()->show();
    QCoreApplication::processEvents();
    struct Case {
        const char* button;
        int shownKind;
        Qt::Key key; // switches the kind in the combo box
        uint32_t storedAfter;
    };
    // The order matters, as each case starts from the kind the one before left stored. Cancel
    // keeps 0, OK turns 0 into 1, and the last picker therefore opens on 1 and still leaves 1
    // after moving to 0 and cancelling.
    const Case cases[] = {
        {"キャンセル", 0, Qt::Key_Down, 0},
        {"OK", 0, Qt::Key_Down, 1},
        {"キャンセル", 1, Qt::Key_Up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // No combo box entry has index -1, so the comparison with shownKind also fails if the
        // picker never came up.
        int shown = -1;
        // Set up before the menu item is chosen, because these steps have to run while the picker
        // is open.
        WhenUp<CSelectGaijiCodeDlg>([&](CSelectGaijiCodeDlg& picker) {
            shown = picker.kindCombo()->currentIndex();
            picker.kindCombo()->setFocus();
            QTest::keyClick(picker.kindCombo(), c.key);
            ASSERT_NE(picker.kindCombo()->currentIndex(), shown) << "switched";
            for (QPushButton* button : picker.findChildren<QPushButton*>())
                if (button->text() == QString::fromUtf8(c.button))
                    QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(picker.isVisible());
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("他の文字(&M)"),
                                    QStringLiteral("同じウィンドウ(&S)...")}));
        EXPECT_EQ(shown, c.shownKind);
        uint32_t stored = 0;
        ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nSelectGaijiCodeDlgCodeKind"), stored);
        EXPECT_EQ(stored, c.storedAfter);
    }
}

TEST_F(SelectGaijiCode, DoubleClickConfirmsIntoTheHistory)
{
    CSelectGaijiCodeDlg& picker = dialog(1, 0xE000);
    QTest::mouseDClick(picker.gridView(), Qt::LeftButton, {}, picker.cellCentre(0xE005));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.m_dwCode, 0xE005u);
    // The whole list is compared, so an entry left over from another test would fail this as well.
    EXPECT_EQ(ReadGaijiCodeHistory(), (std::vector<GaijiCodeHistoryEntry>{{3, 0xE005}}));
}

TEST_F(SelectGaijiCode, TheWheelScrollsWithinTheRows)
{
    CSelectGaijiCodeDlg& picker = dialog(1, 0xE000);
    const QPoint at = picker.cellCentre(0xE000);
    // In Qt an angle delta of 120 is one notch of a common wheel, and a negative one turns towards
    // the user. One notch has to move the grid by one row.
    QWheelEvent down(at, picker.gridView()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picker.gridView(), &down);
    EXPECT_EQ(picker.grid().firstRow(), 1);
    QWheelEvent up(at, picker.gridView()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picker.gridView(), &up);
    // The second notch would lead from row 0 to row -1; the grid has to stop at 0.
    QCoreApplication::sendEvent(picker.gridView(), &up);
    EXPECT_EQ(picker.grid().firstRow(), 0);
}

TEST_F(SelectGaijiCode, EditedGlyphsShowTheirOutlineOthersTheLinkedFile)
{
    const uint16_t glyph = m_doc->GetGlyphIndex(0xE001, 0, CodeKind::Unicode, 0);
    ASSERT_TRUE(m_doc->LoadGlyph(glyph));
    ASSERT_FALSE(m_doc->m_CharData[glyph].m_Outline.empty());
    CSelectGaijiCodeDlg& picker = dialog(1, 0xE000);
    // Taken while the glyph is still unmodified: its outline is already loaded, yet the cell must
    // come from the linked file.
    const QImage linked = cellImage(picker, 0xE001);
    // The same outline drawn by the picker itself once the glyph is edited.
    m_doc->m_CharData[glyph].m_bModified = 1;
    const QImage outline = cellImage(picker, 0xE001);
    // Without a minimum of ink, two blank cells would pass the comparison below.
    ASSERT_GT(ink(linked), 20);
    ASSERT_GT(ink(outline), 20);
    // Counts the pixels that are dark in just one of the images. With 200 dark pixels in the
    // outline, fewer than 100 may differ.
    int differing = 0;
    for (int y = 0; y < linked.height(); ++y)
        for (int x = 0; x < linked.width(); ++x)
            differing += (qGray(linked.pixel(x, y)) < 128) != (qGray(outline.pixel(x, y)) < 128);
    // The linked file drawn by the font machinery and the outline drawn by
    // the picker differ only along the edges.
    EXPECT_LT(differing, ink(outline) / 2);
    // An edited glyph whose outline was emptied shows nothing.
    m_doc->m_CharData[glyph].m_Outline.clear();
    // The modified mark is still set, so the picker must not fall back to the linked file, which
    // has ink for this code.
    const QImage empty = cellImage(picker, 0xE001);
    EXPECT_EQ(ink(empty), 0);
}

} // namespace
