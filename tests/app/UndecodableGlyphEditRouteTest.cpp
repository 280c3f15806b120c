// A glyph the editor cannot decode (う of deep-subrs.otf, drawn through
// global subroutine calls nested 12 deep, or of hintmask-budget.otf, past
// the decoder's budget) on the main window: shown through Ctrl+T it is
// named each time, also once the character table has loaded it; an edit
// undone leaves the file's bytes to Ctrl+S, an edit that stands replaces
// them, and undoing it past any number of saves (Save As included) puts
// them back, where a redo puts the drawn outline back again; a batch copy
// into a font holding it keeps it and names it, and one from such a font
// stops at it by name. Its character information shows the bearings the
// file gives and sets its width alone, and the character table's list shows
// those bearings too; its web font is not written, and the message says so.

#include "BatchCopyAnswer.h"
#include "app/AppCommandIds.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableListCtrl.h"
#include "chartable/CharTableWnd.h"
#include "chartable/InputCodeDlg.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/WebFontFileDialog.h"
#include "platform/CodeConversion.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "sheets/SetCharInfoSheet.h"

#include "WebFontDialogAnswer.h"
#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr int kUndecodable = 3; // う
const char* const kNamedOnShow =
    "次の文字のデータは読み込めません。輪郭を描いて置き換えない限り、ファイルにあるまま残ります。\nCID=3(う)";
const char* const kKeptOnSave = "次の文字のデータは読み込めないため、ファイルにあるまま保存します。\nCID=3(う)";
const char* const kWebFontNotWritten = "次の文字のデータは読み込めないため、Webフォントのファイルは作成しませんでした。"
                                       "輪郭を描いて置き換えると作成できます。\nCID=3(う)";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// What the fontTools script prints about the fonts, trimmed.
QString RunFontTools(const char* script, const QStringList& fonts)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Utf8(script)} + fonts);
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// For each glyph of the source, whether fontTools reads the same charstring
// bytes from the other font, as "1 0 1 ...".
QString SameCharstrings(const QString& source, const QString& other)
{
    return RunFontTools(R"(import sys
from fontTools.ttLib import TTFont
fonts = [TTFont(path) for path in sys.argv[1:3]]
a, b = [font['CFF '].cff[font['CFF '].cff.fontNames[0]].CharStrings for font in fonts]
print(' '.join('1' if a[g].bytecode == b[g].bytecode else '0' for g in fonts[0].getGlyphOrder()))
)",
                        {source, other});
}

// fontTools' head box of a font and the side bearings of う, as
// "xMin yMin xMax yMax lsb tsb".
QString BoxAndBearings(const QString& font)
{
    return RunFontTools(R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
head, glyph = font['head'], font.getGlyphOrder()[3]
print(head.xMin, head.yMin, head.xMax, head.yMax, font['hmtx'][glyph][1], font['vmtx'][glyph][1])
)",
                        {font});
}

// fontTools' metrics of う, as "advance lsb advanceHeight tsb".
QString MetricsOfTheGlyph(const QString& font)
{
    return RunFontTools(R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyph = font.getGlyphOrder()[3]
print(*font['hmtx'][glyph], *font['vmtx'][glyph])
)",
                        {font});
}

// fontTools' side bearings of a glyph, as "lsb tsb".
QString BearingsOfGlyph(const QString& font, int glyph)
{
    return RunFontTools(R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
name = font.getGlyphOrder()[int(sys.argv[2])]
print(font['hmtx'][name][1], font['vmtx'][name][1])
)",
                        {font, QString::number(glyph)});
}

// FreeType's points of one glyph; fails where FreeType cannot read the font.
std::vector<CGlyphPoint> FreeTypePoints(const QString& font, int glyph)
{
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(font);
    std::vector<CGlyphPoint> points;
    EXPECT_TRUE(face.IsOpen()) << font.toStdString();
    EXPECT_TRUE(face.IsOpen() && face.Outline(glyph, points)) << glyph;
    return points;
}

class UndecodableGlyphEditRoute : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main().m_requestExit = [] {};
    }
    void TearDown() override
    {
        ModalRunner<CInputCodeDlg>::Install({});
        ModalRunner<CFileCopyDlg>::Install({});
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    static QString source() { return FixturePath(QStringLiteral("deep-subrs.otf")); }
    void openFont(const QString& fixture = QStringLiteral("deep-subrs.otf"))
    {
        m_doc = open(FixturePath(fixture));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(view()->m_nGlyph, kUndecodable);
        recorder().clear();
    }
    // Ctrl+T, the Unicode code typed, OK.
    void jumpTo(const QString& code)
    {
        ModalRunner<CInputCodeDlg>::Install([code](CInputCodeDlg& dialog) {
            dialog.m_nInputKind = CodeKind::Unicode;
            dialog.OnInitDialog();
            dialog.combo()->setEditText(code);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        pressOnView(Qt::Key_T, Qt::ControlModifier);
    }
    void mouse(QEvent::Type type, QPoint glyphPoint)
    {
        QWidget* port = view()->viewport();
        const QPoint at = view()->GlyphToClient(glyphPoint.x(), glyphPoint.y());
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, port->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        event.setTimestamp(m_clock += 1000);
        QCoreApplication::sendEvent(port, &event);
    }
    // The rectangle tool (Ctrl+Shift+I) dragged over the shown glyph.
    void drawRectangle()
    {
        pressOnView(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        mouse(QEvent::MouseButtonPress, {100, 100});
        mouse(QEvent::MouseMove, {250, 250});
        mouse(QEvent::MouseMove, {400, 400});
        mouse(QEvent::MouseButtonRelease, {400, 400});
        settle();
        ASSERT_FALSE(shown().m_Outline.empty());
    }
    // Ctrl+T to う, あ, う: う named both times, あ without a word.
    void expectNamedEachTimeItIsShown()
    {
        for (const char* code : {"3046", "3042", "3046"}) {
            SCOPED_TRACE(code);
            jumpTo(QString::fromLatin1(code));
            const bool undecodable = QLatin1String(code) == QLatin1String("3046");
            EXPECT_EQ(view()->m_nGlyph, undecodable ? kUndecodable : 1);
            if (undecodable)
                EXPECT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
            else
                EXPECT_TRUE(NothingShown());
        }
    }
    // ファイル > 名前を付けて保存, answered with `to`.
    bool saveAs(const QString& to)
    {
        ModalRunner<CFilePrompt>::Install([to](CFilePrompt& prompt) {
            prompt.chosenPath = to;
            return int(IDOK);
        });
        return chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")});
    }
    bool undo() { return chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("元に戻す(&U)")}); }
    bool redo() { return chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("やり直し(&R)")}); }
    // The saved file holds う as `fixture` does, byte for byte, with its side
    // bearings and the font's box; FreeType draws it there as in `fixture`.
    void expectTheFirstBytesIn(const QString& saved, const QString& fixture)
    {
        EXPECT_EQ(SameCharstrings(FixturePath(fixture), saved), QStringLiteral("1 1 1 1 1 1"));
        EXPECT_EQ(BoxAndBearings(saved), BoxAndBearings(FixturePath(fixture)));
        const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(FixturePath(fixture));
        const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(saved);
        ASSERT_TRUE(before.IsOpen() && after.IsOpen());
        std::vector<CGlyphPoint> expected, actual;
        EXPECT_EQ(after.Outline(kUndecodable, actual), before.Outline(kUndecodable, expected));
        EXPECT_EQ(actual, expected);
    }
    // 設定 > 文字情報 (Ctrl+H) on the shown glyph: the width typed, OK.
    void typeWidth(const QString& width)
    {
        bool ran = false;
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            ran = true;
            QLineEdit* advance = sheet->edit("advance");
            QTest::mouseClick(advance, Qt::LeftButton);
            advance->selectAll();
            QTest::keyClicks(advance, width);
            Click(sheet, "ok");
        });
        pressOnView(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(ran);
    }
    // 表示 > 文字一覧, then リストで表示 from the menu of the table's bar: the
    // table made anew as a list.
    CCharTableListCtrl* showTableAsList()
    {
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}))
            return nullptr;
        auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
        if (!table || table->listCtrl())
            return nullptr;
        // Chosen once the menu is up; the table is made anew after it closes.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("リストで表示"))
                    action->trigger();
            menu->close();
        });
        poll.start();
        table->dialogBar()->menuButton()->click();
        CCharTableListCtrl* list = nullptr;
        const bool made = QTest::qWaitFor([&] {
            auto* remade = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
            list = remade ? remade->listCtrl() : nullptr;
            return list != nullptr;
        });
        settle();
        return made ? list : nullptr;
    }
    // The texts of the row of that glyph (its CID column) under the titles.
    static QStringList rowTexts(CCharTableListCtrl& list, int glyph, const QStringList& titles)
    {
        CharTableListModel& model = list.model();
        auto columnOf = [&model](const QString& title) {
            for (int column = 0; column < model.columnCount(); ++column)
                if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == title)
                    return column;
            return -1;
        };
        const int glyphColumn = columnOf(QStringLiteral("CID"));
        QStringList texts;
        for (int row = 0; row < model.rowCount() && glyphColumn >= 0; ++row) {
            if (model.data(model.index(row, glyphColumn), Qt::DisplayRole).toString() != QString::number(glyph))
                continue;
            for (const QString& title : titles)
                texts << model.data(model.index(row, columnOf(title)), Qt::DisplayRole).toString();
        }
        return texts;
    }
    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    QString path() const { return m_doc->GetPathName(); }

    CKivrelDoc* m_doc = nullptr;
    uint64_t m_clock = 1000000;
};

TEST_F(UndecodableGlyphEditRoute, ShowingTheGlyphNamesItEachTimeAlsoAfterTheCharacterTableLoadedIt)
{
    WriteSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nCodeKind"), CodeKind::Cid);
    openFont();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->m_CharData[kUndecodable].m_bOutlineLoaded != 0; }));
    EXPECT_TRUE(NothingShown());
    expectNamedEachTimeItIsShown();
}

// Its glyph う draws the box, then 40,000 hint masks with four curves each:
// past the decoder's budget of operators.
TEST_F(UndecodableGlyphEditRoute, AGlyphPastTheDecodersBudgetIsNamedEachTimeItIsShown)
{
    openFont(QStringLiteral("hintmask-budget.otf"));
    expectNamedEachTimeItIsShown();
}

TEST_F(UndecodableGlyphEditRoute, AnEditUndoneLeavesTheFileBytesToCtrlS)
{
    openFont();
    jumpTo(QStringLiteral("3046"));
    ASSERT_EQ(view()->m_nGlyph, kUndecodable);
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    drawRectangle();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("元に戻す(&U)")}));
    EXPECT_TRUE(shown().m_Outline.empty());
    ASSERT_TRUE(m_doc->IsModified());

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(SameCharstrings(source(), path()), QStringLiteral("1 1 1 1 1 1"));
    EXPECT_EQ(FreeTypePoints(path(), kUndecodable), FreeTypePoints(source(), kUndecodable));

    // Still the file's glyph: named when shown again, kept by the next save.
    jumpTo(QStringLiteral("3042"));
    jumpTo(QStringLiteral("3046"));
    EXPECT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    jumpTo(QStringLiteral("3042"));
    drawRectangle();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_EQ(SameCharstrings(source(), path()), QStringLiteral("1 0 1 1 1 1"));
}

TEST_F(UndecodableGlyphEditRoute, AnUndoPastSavesPutsTheFirstBytesBackAndARedoTheDrawnOutline)
{
    openFont();
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    drawRectangle();
    const std::vector<CGlyphPoint> rectangle = shown().m_Outline;
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(SameCharstrings(source(), path()), QStringLiteral("1 1 1 0 1 1"));
    const std::vector<CGlyphPoint> drawn = FreeTypePoints(path(), kUndecodable);
    EXPECT_FALSE(drawn.empty());
    EXPECT_NE(drawn, FreeTypePoints(source(), kUndecodable));
    // The font's box and う's bearings are the drawn glyph's now.
    EXPECT_NE(BoxAndBearings(path()), BoxAndBearings(source()));

    // Every change undone, past the save: the glyph read from the font.
    ASSERT_TRUE(undo());
    EXPECT_TRUE(shown().m_Outline.empty());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_FALSE(m_doc->IsModified());
    expectTheFirstBytesIn(path(), QStringLiteral("deep-subrs.otf"));
    jumpTo(QStringLiteral("3042"));
    jumpTo(QStringLiteral("3046"));
    EXPECT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));

    // Redone, the rectangle stands again and is saved.
    ASSERT_TRUE(redo());
    EXPECT_EQ(shown().m_Outline.Expanded(), rectangle);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(SameCharstrings(source(), path()), QStringLiteral("1 1 1 0 1 1"));
    EXPECT_EQ(FreeTypePoints(path(), kUndecodable), drawn);

    // Undone once more, past two saves of the rectangle, into a new file.
    ASSERT_TRUE(undo());
    const QString renamed = m_dir.filePath(QStringLiteral("renamed.otf"));
    ASSERT_TRUE(saveAs(renamed));
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_EQ(QFileInfo(path()).canonicalFilePath(), QFileInfo(renamed).canonicalFilePath());
    expectTheFirstBytesIn(renamed, QStringLiteral("deep-subrs.otf"));
}

// The glyph of 1,520,216 bytes past the decoder's budget, through Save As
// twice: the drawn outline to one name, then undone to another.
TEST_F(UndecodableGlyphEditRoute, AGlyphPastTheBudgetUndonePastASaveAsIsSavedAsItWasRead)
{
    const QString fixture = QStringLiteral("hintmask-budget.otf");
    openFont(fixture);
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    drawRectangle();
    const QString drawn = m_dir.filePath(QStringLiteral("drawn.otf"));
    ASSERT_TRUE(saveAs(drawn));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(SameCharstrings(FixturePath(fixture), drawn), QStringLiteral("1 1 1 0 1 1"));

    ASSERT_TRUE(undo());
    const QString undone = m_dir.filePath(QStringLiteral("undone.otf"));
    ASSERT_TRUE(saveAs(undone));
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    expectTheFirstBytesIn(undone, fixture);
    jumpTo(QStringLiteral("3042"));
    jumpTo(QStringLiteral("3046"));
    EXPECT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
}

// 設定 > 文字情報 (Ctrl+H) on う shows the side bearings the file gives (its
// left one, and its top one under the ascent) and leaves those it cannot
// know empty; none of them can be typed, whether the width is set by the
// side bearings or not, and the page says why. A width typed is saved with
// the bearings and the bytes as read. う is full-width, its width fixed, in
// the Adobe-Identity font; in the Adobe-Japan1 one CID 3 is proportional.
TEST_F(UndecodableGlyphEditRoute, CharacterInformationShowsTheFilesBearingsAndSetsTheWidthAlone)
{
    struct Case {
        const char* fixture;
        uint32_t bySideBearings;
        const char* width; // typed; none where the width is fixed
    };
    const Case cases[] = {{"deep-subrs.otf", 1, nullptr},
                          {"deep-subrs-aj1.otf", 0, "1100"},
                          {"deep-subrs-aj1.otf", 1, "1100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fixture << " " << c.bySideBearings);
        m_app->CloseAllDocuments(true);
        settle();
        WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSetWidthBySideBearing"), c.bySideBearings);
        const QString fixture = QString::fromLatin1(c.fixture);
        openFont(fixture);
        jumpTo(QStringLiteral("3046"));
        ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
        bool ran = false;
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            ran = true;
            const std::pair<const char*, const char*> shownBearings[] = {
                {"leftSideBearing", "-60"}, {"rightSideBearing", ""}, {"topSideBearing", "-20"}, {"bottomSideBearing", ""}};
            for (const auto& [name, text] : shownBearings) {
                EXPECT_EQ(sheet->edit(name)->text(), QString::fromLatin1(text)) << name;
                EXPECT_TRUE(sheet->edit(name)->isReadOnly()) << name;
            }
            EXPECT_FALSE(sheet->checkBox("setWidthBySideBearing")->isEnabled());
            EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("refSideBearing"))->isEnabled());
            const QLabel* note = sheet->findChild<QLabel*>(QStringLiteral("outlineUnknownHmtx"));
            EXPECT_TRUE(note->isVisible());
            // Whole, not cut off by the page.
            EXPECT_GE(note->height(), note->hasHeightForWidth() ? note->heightForWidth(note->width())
                                                                 : note->sizeHint().height());
            EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("outlineUnknownVmtx"))->isHidden());
            QLineEdit* advance = sheet->edit("advance");
            EXPECT_EQ(advance->text(), QStringLiteral("1000"));
            EXPECT_EQ(advance->isReadOnly(), c.width == nullptr);
            if (c.width) {
                QTest::mouseClick(advance, Qt::LeftButton);
                advance->selectAll();
                QTest::keyClicks(advance, QString::fromLatin1(c.width));
            }
            Click(sheet, "ok");
        });
        pressOnView(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(ran);
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(m_doc->IsModified(), c.width != nullptr);
        EXPECT_TRUE(shown().m_Outline.empty());
        // The switch the page could not offer stays as the user left it.
        uint32_t switchKept = 2;
        ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("bSetWidthBySideBearing"), switchKept);
        EXPECT_EQ(switchKept, c.bySideBearings);
        if (!c.width)
            continue;

        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
        EXPECT_EQ(SameCharstrings(FixturePath(fixture), path()), QStringLiteral("1 1 1 1 1 1"));
        EXPECT_EQ(MetricsOfTheGlyph(FixturePath(fixture)), QStringLiteral("1000 -60 1000 -20"));
        EXPECT_EQ(MetricsOfTheGlyph(path()), QStringLiteral("%1 -60 1000 -20").arg(QLatin1String(c.width)));
        EXPECT_EQ(BoxAndBearings(path()), BoxAndBearings(FixturePath(fixture)));
    }
}

// Once an outline is drawn over う, it is a glyph like any other: 文字情報's
// width page shows the drawn outline's side bearings, not the file's, and
// lets them be typed; the width they give is saved with them.
TEST_F(UndecodableGlyphEditRoute, AnOutlineDrawnOverTheGlyphGivesItsWidthPageTheDrawnBearings)
{
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSetWidthBySideBearing"), 1);
    openFont(QStringLiteral("deep-subrs-aj1.otf"));
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    drawRectangle();
    recorder().clear();
    bool ran = false;
    WhenModal([&](QWidget* dialog) {
        auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
        ASSERT_NE(sheet, nullptr);
        ran = true;
        const std::pair<const char*, const char*> bearings[] = {{"leftSideBearing", "100"}, {"rightSideBearing", "600"}};
        for (const auto& [name, text] : bearings) {
            EXPECT_EQ(sheet->edit(name)->text(), QString::fromLatin1(text)) << name;
            EXPECT_FALSE(sheet->edit(name)->isReadOnly()) << name;
        }
        EXPECT_TRUE(sheet->checkBox("setWidthBySideBearing")->isEnabled());
        EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("outlineUnknownHmtx"))->isHidden());
        EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("outlineUnknownVmtx"))->isHidden());
        QLineEdit* right = sheet->edit("rightSideBearing");
        QTest::mouseClick(right, Qt::LeftButton);
        right->selectAll();
        QTest::keyClicks(right, QStringLiteral("700"));
        Click(sheet, "ok");
    });
    pressOnView(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(NothingShown());

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown()) << "nothing is kept as read";
    EXPECT_EQ(MetricsOfTheGlyph(path()).section(u' ', 0, 1), QStringLiteral("1100 100"));
}

// 表示 > 文字一覧 as a list, after う's width is set through 文字情報 and あ is
// drawn anew, in a font without VORG: each row shows the side bearings the
// next save writes, う's those of the file (its outline unknown, shown empty)
// and あ's measured from the ascent, which the font places it by.
TEST_F(UndecodableGlyphEditRoute, TheCharacterTablesListShowsTheBearingsTheSaveWrites)
{
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSetWidthBySideBearing"), 0);
    openFont(QStringLiteral("deep-subrs-aj1.otf"));
    jumpTo(QStringLiteral("3042"));
    drawRectangle();
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    typeWidth(QStringLiteral("1100"));
    ASSERT_TRUE(m_doc->m_CharData[kUndecodable].m_bModified);

    CCharTableListCtrl* list = showTableAsList();
    ASSERT_NE(list, nullptr) << "no list";
    const QStringList titles{QStringLiteral("文字幅"), QStringLiteral("左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"), QStringLiteral("上ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ")};
    const QStringList refused = rowTexts(*list, kUndecodable, titles);
    EXPECT_EQ(refused, (QStringList{QStringLiteral("1100"), QStringLiteral("-60"), QStringLiteral("-20")}));
    const QStringList drawn = rowTexts(*list, 1, titles);
    ASSERT_EQ(drawn.size(), 3);

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_EQ(BearingsOfGlyph(path(), kUndecodable), refused.mid(1).join(u' '));
    EXPECT_EQ(BearingsOfGlyph(path(), 1), drawn.mid(1).join(u' '));
}

// ファイル > エクスポート > 1文字Webフォント on う: the files chosen are not
// written, and the one message says so.
TEST_F(UndecodableGlyphEditRoute, ItsWebFontIsNotWrittenAndTheMessageSaysSo)
{
    WriteWebFontChoices(WebFontChoices());
    openFont();
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    const QString folder = m_dir.filePath(QStringLiteral("web"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("web")));
    bool chosen = false;
    AnswerWebFontDialog(folder, QStringLiteral("u.woff"), chosen);
    ASSERT_TRUE(chooseMenuItem(
        {QStringLiteral("ファイル(&F)"), QStringLiteral("エクスポート(&E)"), QStringLiteral("1文字Webフォント(&W)...")}));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(ShownOnce(0, Utf8(kWebFontNotWritten)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

// A save that changes most glyphs reads the other glyphs' boxes rather than
// taking the file's extents. う, undone past a save of an outline drawn in
// its place, counts there with the box of the font it was read from.
TEST_F(UndecodableGlyphEditRoute, ASaveChangingMostGlyphsCountsTheBoxOfTheGlyphUndonePastASave)
{
    openFont();
    jumpTo(QStringLiteral("3046"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kNamedOnShow)));
    drawRectangle();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(NothingShown());
    ASSERT_NE(BoxAndBearings(path()), BoxAndBearings(source()));
    ASSERT_TRUE(undo());
    for (const char* code : {"3042", "3044", "3048", "304A"}) {
        jumpTo(QString::fromLatin1(code));
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        pressOnView(Qt::Key_Delete, Qt::NoModifier);
        ASSERT_TRUE(shown().m_Outline.empty()) << code;
    }
    ASSERT_TRUE(NothingShown());

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    EXPECT_EQ(SameCharstrings(source(), path()), QStringLiteral("1 0 0 1 0 0"));
    EXPECT_EQ(BoxAndBearings(path()), BoxAndBearings(source()));
}

// ファイル > 一括コピー answered with these paths and one Unicode range, each
// code to itself.
class UndecodableGlyphBatchCopyRoute : public UndecodableGlyphEditRoute {
protected:
    void copy(const QString& from, const QString& to, const QString& first, const QString& last)
    {
        AnswerBatchCopyOfUnicodeRange(from, to, first, last);
        main().RunCommand(ID_START_BATCH_COPY);
        settle();
    }
    QString fixtureCopy(const QString& fixture, const QString& name)
    {
        const QString target = m_dir.filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(FixturePath(fixture), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
};

TEST_F(UndecodableGlyphBatchCopyRoute, IntoAFontHoldingTheGlyphKeepsItAndNamesIt)
{
    const QString destination = fixtureCopy(QStringLiteral("deep-subrs.otf"), QStringLiteral("dest.otf"));
    copy(FixturePath(QStringLiteral("aj1-small.otf")), destination, QStringLiteral("3042"), QStringLiteral("3042"));
    EXPECT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    // あ copied over, う as it was.
    EXPECT_EQ(SameCharstrings(source(), destination), QStringLiteral("1 0 1 1 1 1"));
    EXPECT_EQ(FreeTypePoints(destination, kUndecodable), FreeTypePoints(source(), kUndecodable));
}

TEST_F(UndecodableGlyphBatchCopyRoute, FromAFontHoldingTheGlyphStopsThereByNameAndWritesWhatWasCopied)
{
    const QString destination = fixtureCopy(QStringLiteral("deep-subrs.otf"), QStringLiteral("dest.otf"));
    const QString from = fixtureCopy(QStringLiteral("deep-subrs.otf"), QStringLiteral("from.otf"));
    // The source's あ and い drawn anew, so that their copies show.
    copy(FixturePath(QStringLiteral("aj1-small.otf")), from, QStringLiteral("3042"), QStringLiteral("3044"));
    ASSERT_TRUE(ShownOnce(0, Utf8(kKeptOnSave)));
    ASSERT_EQ(SameCharstrings(source(), from), QStringLiteral("1 0 0 1 1 1"));

    copy(from, destination, QStringLiteral("3042"), QStringLiteral("3048"));
    const std::vector<MessageRequest> shownMessages = recorder().messages();
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[0].text, QStringLiteral("読み込みに失敗しました。コピー元の次の文字のデータは読み込めないため、"
                                                    "ここでコピーを止めます。それまでにコピーした文字は書き込みます。\nCID=3(う)"));
    // The destination's own う is kept as well.
    EXPECT_EQ(shownMessages[1].text, Utf8(kKeptOnSave));
    // あ and い copied, う and what follows it as they were.
    EXPECT_EQ(SameCharstrings(source(), destination), QStringLiteral("1 0 0 1 1 1"));
    EXPECT_EQ(FreeTypePoints(destination, 1), FreeTypePoints(from, 1));
}

} // namespace
