// The open-installed-font dialog over a font configuration of the test's
// own, offscreen: the rows and their texts, the first start's columns and
// sort, the sample option that reopens it with a fifth column and the same
// face, the collection rows' sample lookups, and the choice handed back.

#include "common/TestSupport.h"
#include "platform/DialogFont.h"
#include "platform/FontCatalog.h"
#include "platform/ModalRunner.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sysfonts/FontFolders.h"
#include "sysfonts/InstalledFontRows.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SelectInstalledDlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// Checks the row helpers on their own first, then the dialog built on a folder of four known font
// files. Dialog tests either call InitDialog() directly or go through PickInstalledFontFile(),
// where an installed ModalRunner handler takes the place of the modal run: it acts on the dialog
// and returns the result code. A dialog left with m_bReopen set makes the picker function run a
// second one, with the sample option carried over in the settings. Each handler is replaced by the
// previous one at the end of its test. The two fonts named here must be installed on the system.
constexpr const char* kNotoCjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kIpaexGothic = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";

TEST(InstalledFontRows, FaceNamesSizesAndIcons)
{
    // 83 characters are the shortest text that is cut: 80 are kept and three dots added. A text of
    // 82 stays whole.
    const QString long83(83, u'字');
    EXPECT_EQ(ShownFaceName(long83), QString(80, u'字') + QStringLiteral("..."));
    EXPECT_EQ(ShownFaceName(QString(82, u'字')), QString(82, u'字'));
    struct Size {
        int64_t bytes;
        // Sizes are rounded to the nearest 1024 bytes: 1536 is 1.5 and becomes 2, 511 falls just
        // short of a half and becomes 0, and 2000000 is 1953.1 and gets a thousands separator.
        const char* text;
    } const sizes[] = {{1536, "2 KB"}, {511, "0 KB"}, {2000000, "1,953 KB"}, {0, "0 KB"}};
    for (const Size& s : sizes)
        EXPECT_EQ(FileSizeText(s.bytes), QString::fromLatin1(s.text)) << s.bytes;
    // The extension counts in either case. The .otf below has the same last value as this
    // collection but still gets icon 0.
    EXPECT_EQ(FontIconIndex({QString(), QStringLiteral("/f/a.TTC"), QString(), 2}), 2);
    EXPECT_EQ(FontIconIndex({QString(), QStringLiteral("/f/a.ttf"), QString(), 1}), 1);
    EXPECT_EQ(FontIconIndex({QString(), QStringLiteral("/f/a.otf"), QString(), 2}), 0);
    // The seconds are dropped, not rounded: 03:04:59 stays 03:04.
    EXPECT_EQ(FileTimeText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 59))), QStringLiteral("2024/01/02 03:04"));
}

TEST(InstalledFontRows, FirstStartWidthsAndAWidenedSampleColumn)
{
    const auto first = InstalledColumnWidths({}, 1000, false);
    // With no stored widths, the first two columns take 30 and 25 percent of the 1000 pixels and
    // the next two a fixed width scaled to the screen. The fifth stays at 0 while samples are off.
    EXPECT_EQ(first, (std::array<int, 5>{300, 250, CScreenDpi::ScaleX(60), CScreenDpi::ScaleX(100), 0}));
    EXPECT_EQ(InstalledColumnWidths({}, 1000, true)[4], CScreenDpi::ScaleX(310));
    // Stored widths are kept as they are, except that a sample column of 3 pixels is widened to
    // its full width.
    EXPECT_EQ(InstalledColumnWidths({200, 100, 50, 80, 3}, 1000, true),
              (std::array<int, 5>{200, 100, 50, 80, CScreenDpi::ScaleX(310)}));
}

TEST(InstalledFontRows, CollectionRowsLookUpTheirSampleFamily)
{
    // The lookups below can only find the Noto family once it is registered; it is taken out again
    // at the end so that later tests do not see it.
    ASSERT_TRUE(FontCatalog::AddApplicationFont(QString::fromLatin1(kNotoCjkPath)));
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    const QString both = QStringLiteral("Noto Sans CJK JP & Noto Sans CJK KR");
    // The batch copy's picker cuts at the '&'; the open command tries the
    // whole text, then once without its last word, and finds nothing.
    EXPECT_EQ(StripSampleFamily(both, QStringLiteral("/f/x.TTC"), true), noto);
    EXPECT_EQ(StripSampleFamily(both, QStringLiteral("/f/x.TTC"), false), QString());
    // The full text names no family, but without its last word, Bold, it does.
    EXPECT_EQ(StripSampleFamily(QStringLiteral("Noto Sans CJK JP Bold"), QStringLiteral("/f/x.otf"), false), noto);
    // The face is looked up by family and file together, and the raw font made from it decides
    // whether the strip gets the Japanese sample text.
    const SampleFace face = SampleFaceFinder().Find(noto, QString::fromLatin1(kNotoCjkPath));
    EXPECT_TRUE(StripSampleText(SampleIsJapanese(face, SampleRawFont(face, 36))).startsWith(QStringLiteral("abcABC123あいうえお")));
    FontCatalog::RemoveApplicationFont(QString::fromLatin1(kNotoCjkPath));
}

class SelectInstalledDlgTest : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        // The folders are set up once for the whole suite. Each file gives one row, the collection
        // included, which is where the count of 4 comes from.
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {QString::fromLatin1(kIpaexGothic), "ipaexg.ttf"},
                      {QString::fromLatin1(kNotoCjkPath), "NotoSansCJK-Regular.ttc"},
                      {FixturePath("latin-253.otf"), "latin.otf", false, false}});
    }
    void SetUp() override
    {
        MessageRecorder::instance().clear();
        // Only this dialog's settings are deleted, so that view kind, sample option and widths
        // start as on a first start.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\InstalledDlg"));
    }
    // Reads the texts through the model, in the order the rows are shown, so it reflects the
    // current sort.
    static QStringList Column(CKvListCtrl& list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts << list.model()->index(row, column).data().toString();
        return texts;
    }
    // Qt keeps the current index and the selection apart, so both are set; the selection covers
    // the whole row and replaces any earlier one.
    static void SelectRow(CKvListCtrl& list, int row)
    {
        const QModelIndex index = list.model()->index(row, 0);
        list.setCurrentIndex(index);
        list.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(SelectInstalledDlgTest, FirstStartShowsFourColumnsSortedByFaceName)
{
    CSelectInstalledDlg dialog;
    // Has to be set before InitDialog(), which fills the list.
    dialog.m_bIncludeTrueType = true;
    // In the program's own interface font, whose digits are wider than the
    // fallback's.
    dialog.list()->setFont(KvInterfaceFont(dialog.list()->font()));
    dialog.InitDialog();
    CKvListCtrl& list = *dialog.list();
    EXPECT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("書体名"));
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("更新日時"));
    // At least the first-start width, and wide enough for the largest size
    // (the Noto collection's five digits) to show whole.
    EXPECT_GE(list.columnWidth(2), CScreenDpi::ScaleX(60));
    EXPECT_GE(list.columnWidth(3), CScreenDpi::ScaleX(100));
    EXPECT_EQ(list.GetItemCount(), 4);
    QStringList faces = Column(list, 0);
    QStringList sorted = faces;
    // The expected order is worked out from the shown names themselves, ignoring case, so the test
    // does not depend on what the fonts are called.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(faces, sorted);
    EXPECT_EQ(list.GetHeaderCtrl().GetSortColumn(), 0);
    EXPECT_TRUE(list.GetHeaderCtrl().IsSortAscending());
    // No row is selected yet, so there is nothing to confirm. The tall rows box stays off as long
    // as samples are not shown.
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.tallRowsBox()->isEnabled());
    EXPECT_EQ(dialog.listButton()->toolTip(), QStringLiteral("一覧"));
    EXPECT_EQ(dialog.reportButton()->toolTip(), QStringLiteral("詳細"));
    EXPECT_TRUE(dialog.reportButton()->isChecked());
    // The rows keep 4 pixels free on either side of a text, and a text that
    // does not fit what is left is drawn cut, with an ellipsis.
    const auto shownWhole = [&list](int column, const QString& text) {
        // elidedText() returns the text unchanged only if it fits. A column of 60 pixels leaves 52
        // for the text.
        return list.fontMetrics().elidedText(text, Qt::ElideRight, list.columnWidth(column) - 8) == text;
    };
    for (const QString& size : Column(list, 2)) {
        EXPECT_TRUE(size.endsWith(QStringLiteral(" KB"))) << size.toStdString();
        EXPECT_GE(list.columnWidth(2), list.fontMetrics().horizontalAdvance(size) + 8) << size.toStdString();
        EXPECT_TRUE(shownWhole(2, size)) << size.toStdString();
    }
    for (const QString& time : Column(list, 3))
        EXPECT_TRUE(shownWhole(3, time)) << time.toStdString();
    // Makes sure that a five-digit size, such as 12,345 KB, was among the rows, as the width
    // checks above would prove little with short sizes alone.
    EXPECT_TRUE(Column(list, 2).contains(QRegularExpression(QStringLiteral("^\\d{2},\\d{3} KB$"))));

    CSelectInstalledDlg withoutTrueType;
    withoutTrueType.InitDialog();
    // Left at its default, the TrueType option drops one of the four rows. On failure the second
    // column tells which rows remained.
    EXPECT_EQ(withoutTrueType.list()->GetItemCount(), 3) << Column(*withoutTrueType.list(), 1).join(u' ').toStdString();
}

TEST_F(SelectInstalledDlgTest, AStoredViewKindOtherThanListShowsTheReportWithTheBoxesOff)
{
    // Both values are written before the dialog is built. The stored sample option must have no
    // effect here: its box is off and no fifth column appears.
    WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("nViewKind"), 7);
    WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bDrawSample"), 1);
    CSelectInstalledDlg dialog;
    dialog.InitDialog();
    EXPECT_TRUE(dialog.reportButton()->isChecked());
    EXPECT_FALSE(dialog.sampleBox()->isEnabled());
    EXPECT_FALSE(dialog.tallRowsBox()->isEnabled());
    EXPECT_EQ(dialog.list()->GetColumnCount(), 4);
}

TEST_F(SelectInstalledDlgTest, SamplesReopenTheDialogWithAFifthColumnAndTheSameFace)
{
    // The counter and the face live outside the handler because the two runs get different
    // dialogs.
    int runs = 0;
    QString chosenFace;
    auto previous = ModalRunner<CSelectInstalledDlg>::Install([&](CSelectInstalledDlg& d) {
        ++runs;
        CKvListCtrl& list = *d.list();
        if (runs == 1) {
            EXPECT_EQ(list.GetColumnCount(), 4);
            // Row 1 is taken instead of row 0, so that a second dialog simply starting on its
            // first row would not pass.
            SelectRow(list, 1);
            chosenFace = list.ItemAt(1)->faceName;
            QTest::mouseClick(d.sampleBox(), Qt::LeftButton);
            EXPECT_TRUE(d.m_bReopen);
            // The first dialog ends as cancelled, yet m_bReopen keeps PickInstalledFontFile() from
            // returning and leads to the second run.
            return int(IDCANCEL);
        }
        EXPECT_EQ(list.GetColumnCount(), 5);
        EXPECT_EQ(list.columnWidth(4), CScreenDpi::ScaleX(310));
        EXPECT_EQ(d.GetSelectedFaceName(), chosenFace);
        EXPECT_TRUE(d.tallRowsBox()->isEnabled());
        // Lets updates still waiting in the event queue happen before the OK button is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.okButton()->isEnabled());
        d.accept();
        return int(IDOK);
    });
    const QString path = PickInstalledFontFile(nullptr, true, QString());
    ModalRunner<CSelectInstalledDlg>::Install(previous);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(path.isEmpty());
    // Starts at 0, so the check fails if the option was never stored.
    uint32_t drawSample = 0;
    ReadSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bDrawSample"), drawSample);
    EXPECT_EQ(drawSample, 1u);
}

// Ticking サンプルを表示 reopens the dialog on the face chosen, whose sample
// line is far longer than the screen is wide: the dialog keeps its width
// and stays on the screen.
TEST_F(SelectInstalledDlgTest, TheSampleLineNeverWidensTheDialogPastTheScreen)
{
    int runs = 0;
    int widthBefore = 0;
    auto previous = ModalRunner<CSelectInstalledDlg>::Install([&](CSelectInstalledDlg& d) {
        // Shown for real, so that the layout is applied and the widths compared below are actual
        // ones.
        d.show();
        QCoreApplication::processEvents();
        if (++runs == 1) {
            widthBefore = d.width();
            QTest::mouseClick(d.sampleBox(), Qt::LeftButton);
            return int(IDCANCEL);
        }
        QCoreApplication::processEvents();
        // With an empty strip the width checks would pass without testing anything.
        EXPECT_FALSE(d.sampleStrip()->text().isEmpty());
        const QRect screen = d.screen()->availableGeometry();
        EXPECT_EQ(d.width(), widthBefore);
        EXPECT_LE(d.frameGeometry().width(), screen.width());
        // A window is not laid out narrower than its layout's minimum, so a long sample counted
        // into that minimum would push the dialog off the screen.
        EXPECT_LT(d.minimumSizeHint().width(), screen.width());
        d.reject();
        return int(IDCANCEL);
    });
    // Starting on the collection gives the first run a selected row, whose sample the second run
    // then shows.
    PickInstalledFontFile(nullptr, true, inSystem(QStringLiteral("NotoSansCJK-Regular.ttc")));
    ModalRunner<CSelectInstalledDlg>::Install(previous);
    EXPECT_EQ(runs, 2);
}

TEST_F(SelectInstalledDlgTest, TheCurrentSourceIsSelectedAndOkHandsBackItsPath)
{
    const QString noto = inSystem(QStringLiteral("NotoSansCJK-Regular.ttc"));
    auto previous = ModalRunner<CSelectInstalledDlg>::Install([&](CSelectInstalledDlg& d) {
        EXPECT_EQ(d.GetSelectedPath(), noto);
        QCoreApplication::processEvents();
        // A collection row of the batch copy's picker sets the strip in the
        // face before its '&'.
        EXPECT_TRUE(d.sampleStrip()->text().startsWith(QStringLiteral("abcABC123")));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        // The handler has to pass on the outcome itself, since no modal loop turns the click on OK
        // into a result code.
        return d.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    // The path is handed over in capitals, apart from its /tmp part, and has to select the row all
    // the same. What comes back is the spelling of the row, not the one passed in.
    EXPECT_EQ(PickInstalledFontFile(nullptr, true, noto.toUpper().replace(QStringLiteral("/TMP"), QStringLiteral("/tmp"))),
              noto);
    ModalRunner<CSelectInstalledDlg>::Install(previous);
}

TEST_F(SelectInstalledDlgTest, CancelWithoutReopeningEndsTheLoop)
{
    int runs = 0;
    auto previous = ModalRunner<CSelectInstalledDlg>::Install([&](CSelectInstalledDlg& d) {
        ++runs;
        // Rejected with m_bReopen untouched, so one run is enough and the returned path is empty.
        d.reject();
        return int(IDCANCEL);
    });
    EXPECT_EQ(PickInstalledFontFile(nullptr, false, QString()), QString());
    ModalRunner<CSelectInstalledDlg>::Install(previous);
    EXPECT_EQ(runs, 1);
}

} // namespace
