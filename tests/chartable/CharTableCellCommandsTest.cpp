// The character table's cell commands and its pop-ups as the user meets
// them: the context menu's copy, paste and show-horizontal on the real table,
// and the alternates and variation pop-ups opened from the corner marks with
// the button held and released over a cell.

#include "chartable/CellClipboardText.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableListCtrl.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "chartable/PopupText.h"
#include "chartable/SubCharTableWnd.h"
#include "formats/GlyphClipboardFormat.h"
#include "platform/CodeConversion.h"
#include "platform/FontCatalog.h"
#include "platform/Settings.h"

#include "CharTableOnFrameFixture.h"
#include "common/CharacterInFace.h"
#include "platform/ScreenDpi.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// Works the real table with synthetic mouse and menu events, then reads the clipboard, the
// document's glyphs and the active view. CharTableCells finds cells and picks menu items;
// CharTablePopups adds pressing a cell's corner and releasing over the pop-up; SamplesAcrossKinds
// adds reopening the table with a chosen sample face and comparing pixels. The classes share m_doc
// and the process-wide clipboard, settings and font list, which is why set-up and tear-down reset
// them. A cell has to be scrolled into view before its rectangle is used.
const QByteArray kJapaneseNameRtf = "\\'83\\'4c\\'83\\'75\\'83\\'8c\\'83\\'8b\\'8e\\'8e\\'8c\\'b1\\'8f\\'ac"; // キブレル試験小

class CharTableCells : public CharTableOnFrameTest {
protected:
    // The clipboard belongs to the process, so what an earlier test copied would otherwise satisfy
    // or spoil the checks here.
    void SetUp() override
    {
        CharTableOnFrameTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    // Only OpenInstalled fills m_installed, so tests that opened a font as a plain file have
    // nothing to take out of the font list.
    void TearDown() override
    {
        CharTableOnFrameTest::TearDown();
        if (!m_installed.isEmpty())
            FontCatalog::RemoveApplicationFont(m_installed);
    }
    // The fixture opened as a font of the system (added to this process's fonts first).
    CCharTableWnd* OpenInstalled(const QString& fixture)
    {
        const QString path = m_dir.filePath(QFileInfo(fixture).fileName());
        // QFile::copy does not overwrite, so a copy left in the directory would make it fail.
        QFile::remove(path);
        if (!QFile::copy(fixture, path) || !FontCatalog::AddApplicationFont(path))
            return nullptr;
        // Set only once the font is registered, so that TearDown never removes one that was not
        // added.
        m_installed = path;
        m_doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(path));
        settle();
        return ShowTable();
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand. A failed assertion here leaves only this helper; the calling test
    // goes on.
    static void ChooseCombo(QComboBox* combo, const QString& text)
    {
        const int item = combo->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    static void ChooseCodeKind(CCharTableWnd& table, const QString& kind)
    {
        ChooseCombo(table.dialogBar()->codeKindCombo(), kind);
    }
    // The cell that shows the code (or, with glyph set, the glyph), scrolled into view.
    QRect Cell(CCharTableWnd& table, uint32_t value, bool glyph = false)
    {
        // The value is scrolled to as a code even when a glyph is wanted, so the glyph form suits
        // the CID table of a font whose glyph numbers equal its CIDs. For other fonts GlyphCell
        // below converts first.
        table.layout().ScrollToCode(value);
        // The layout was scrolled directly, so the table's scroll bars have to be brought in line
        // with it.
        table.UpdateScrollBars();
        const CCharTableLayout& layout = table.layout();
        for (int row = layout.m_nTopRow; row < layout.m_nRowCount && row < layout.m_nTopRow + layout.m_nVisibleRows; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column) {
                const CharTableCell cell = layout.CellAt(column, row);
                if (cell.present && (glyph ? cell.glyph : cell.code) == value)
                    return table.CellRect(column, row);
            }
        // A null rectangle when no visible cell matches.
        return {};
    }
    // Opens the context menu on a point as a right click would, and chooses an item.
    void ChooseFromMenu(CCharTableWnd& table, QPoint at, const QString& item, bool* enabled = nullptr)
    {
        // Building the menu may pump events: wait for it to show.
        QTimer timer;
        timer.setInterval(5);
        // The menu can hold control inside sendEvent until it closes, so the choice has to come
        // from a timer that is already running. If no menu appears, nothing is triggered and the
        // caller's flag keeps its value.
        QObject::connect(&timer, &QTimer::timeout, [&timer, item, enabled] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before an action is triggered: an action that pumps events would otherwise
            // let the timer fire again.
            timer.stop();
            for (QAction* action : menu->actions())
                if (action->text() == item) {
                    // Reported before triggering and for disabled items too, so a test can tell
                    // "disabled" from "did nothing".
                    if (enabled)
                        *enabled = action->isEnabled();
                    if (action->isEnabled())
                        action->trigger();
                }
            // Closes the menu whether or not the item was found, or the call that opened it might
            // not return.
            menu->close();
        });
        timer.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.mapToGlobal(at));
        QCoreApplication::sendEvent(&table, &event);
        settle();
    }
    static bool ClipboardEmpty()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return !data || data->formats().isEmpty();
    }
    // A format that is not on the clipboard gives an empty array, so the tests can check for its
    // absence with isEmpty.
    static QByteArray Clip(const char* mime)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(QString::fromLatin1(mime)) : QByteArray();
    }
    QString m_installed;
};

// ---- Copy as text ----

TEST_F(CharTableCells, AnUnchangedCharacterOfAnInstalledFontCopiesAsTextFromEveryCodeTable)
{
    CCharTableWnd* table = OpenInstalled(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    // Copying as text depends on this flag, so a font that failed to register is caught here and
    // not as a puzzling clipboard difference.
    ASSERT_TRUE(m_doc->m_bInstalledFont);
    const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 " + kJapaneseNameRtf + ";}}\\f0";
    struct {
        const char* kind;
        uint32_t code;
        QByteArray character;
    } const cases[] = {
        {"Unicode", 0x3042, "\\u12354?"},
        {"ｼﾌﾄJIS", 0x82A0, "\\'82\\'a0"},
        {"JIS", 0x2422, "\\'82\\'a0"},
    };
    // The three codes name the same character, あ. Only the rich text follows the table's code
    // kind; the plain ANSI and Unicode forms stay the same bytes.
    for (const auto& c : cases) {
        ChooseCodeKind(*table, QString::fromUtf8(c.kind));
        // Without this a copy that did nothing would pass on the data of the turn before.
        QGuiApplication::clipboard()->clear();
        ChooseFromMenu(*table, Cell(*table, c.code).center(), QStringLiteral("コピー"));
        EXPECT_EQ(Clip(kCellRtfMime), head + c.character + "}") << c.kind;
        EXPECT_EQ(Clip(kCellAnsiTextMime), QByteArray("\x82\xA0\x00", 3)) << c.kind;
        EXPECT_EQ(Clip(kCellUnicodeTextMime), QByteArray("\x42\x30\x00\x00", 4)) << c.kind;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("あ")) << c.kind;
        // Text and outline exclude each other: a cell copied as rich text carries no outline
        // format.
        EXPECT_TRUE(Clip(kKivrelClipboardMime).isEmpty()) << c.kind;
    }
    // The rich text names the installed font well enough for our own paste
    // to find it and fetch the character's outline from it.
    const uint16_t a = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    // The glyph of い, the paste target. The table is still in JIS order after the loop, so its
    // cell is looked up below as 0x2424.
    const uint16_t i = m_doc->GetGlyphIndex(0x3044, 0, CodeKind::Unicode, 0);
    // Loaded so that the source glyph's outline is there to compare with after the paste.
    m_doc->LoadGlyph(a);
    ChooseFromMenu(*table, Cell(*table, 0x2424).center(), QStringLiteral("貼り付け"));
    EXPECT_EQ(m_doc->m_CharData[i].m_Outline.size(), m_doc->m_CharData[a].m_Outline.size());
    EXPECT_TRUE(m_doc->m_CharData[i].m_bModified);
    // No message box came up during the copies or the paste.
    EXPECT_TRUE(recorder().messages().empty());
}

TEST_F(CharTableCells, ATextFileCharacterCarriesItsSelector)
{
    CCharTableWnd* table = OpenInstalled(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    const QString text = m_dir.filePath("ivs.txt");
    {
        // The inner block closes the file, and so flushes it, before the table reads it.
        QFile out(text);
        out.open(QIODevice::WriteOnly);
        // A text file with variation sequences is UTF-16 with its byte-order mark.
        const QString chars = QStringLiteral("葛") + QString::fromUcs4(U"\U000E0100", 1);
        out.write("\xFF\xFE", 2);
        // Three UTF-16 units, one for 葛 and two for the selector, so six bytes after the mark.
        out.write(reinterpret_cast<const char*>(chars.utf16()), chars.size() * 2);
    }
    // The answer has to be queued first, because the question comes up while DropFiles runs.
    recorder().scriptAnswers({IDYES});
    table->DropFiles({text});
    ASSERT_TRUE(table->layout().m_bDrawTextFileChar);
    ASSERT_EQ(table->layout().CellAt(0, 0).selector, 0xE0100u);
    ChooseFromMenu(*table, table->CellRect(0, 0).center(), QStringLiteral("コピー"));
    EXPECT_TRUE(Clip(kCellRtfMime).endsWith("\\f0\\u33883?\\u56128?\\u56576?}")) << Clip(kCellRtfMime).constData();
    EXPECT_EQ(Clip(kCellUnicodeTextMime), QByteArray("\x5B\x84\x40\xDB\x00\xDD\x00\x00", 8));
}

// ---- Copy as outline, and paste ----

TEST_F(CharTableCells, WithoutTheSystemsRenderingTheOutlineIsCopiedAndPastesBackAsOneStep)
{
    // Each case breaks one condition for rich text: the font is not installed, the glyph is
    // edited, or the table has no code order. The plain text forms are still expected in all
    // three.
    struct {
        const char* what;
        bool installed;
        bool edit;
        const char* kind;
    } const cases[] = {
        {"not installed", false, false, "Unicode"},
        {"edited glyph", true, true, "Unicode"},
        {"CID table", true, false, "CID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCharTableWnd* table = c.installed ? OpenInstalled(FixturePath("aj1-small.otf")) : OpenTable(FixturePath("aj1-small.otf"));
        ASSERT_TRUE(table);
        ChooseCodeKind(*table, QString::fromUtf8(c.kind));
        const uint16_t a = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        m_doc->LoadGlyph(a);
        // Setting the flag is enough to make the glyph count as edited; its outline stays as it
        // was.
        if (c.edit)
            m_doc->m_CharData[a].m_bModified = 1;
        // A copy, not a reference, because the document's glyph data goes on changing during the
        // test.
        const std::vector<CGlyphPoint> outline = m_doc->m_CharData[a].m_Outline;
        ASSERT_FALSE(outline.empty());
        const bool cid = QString::fromUtf8(c.kind) == QStringLiteral("CID");
        // The CID table is searched by glyph number, the Unicode table by character code.
        ChooseFromMenu(*table, Cell(*table, cid ? a : 0x3042u, cid).center(), QStringLiteral("コピー"));
        EXPECT_FALSE(Clip(kKivrelClipboardMime).isEmpty());
        EXPECT_FALSE(Clip("image/emf").isEmpty());
        EXPECT_EQ(Clip(kCellAnsiTextMime), QByteArray("\x82\xA0\x00", 3));
        EXPECT_EQ(Clip(kCellUnicodeTextMime), QByteArray("\x42\x30\x00\x00", 4));
        EXPECT_TRUE(Clip(kCellRtfMime).isEmpty());

        const uint16_t i = m_doc->GetGlyphIndex(0x3044, 0, CodeKind::Unicode, 0);
        m_doc->LoadGlyph(i);
        const std::vector<CGlyphPoint> own = m_doc->m_CharData[i].m_Outline;
        // Position 0 stands for a glyph with no history yet, so the check below also holds for the
        // first edit.
        const int before = m_doc->HasUndoHistory(i) ? m_doc->m_CharDataUndoRedo[i].m_Position : 0;
        ChooseFromMenu(*table, Cell(*table, cid ? i : 0x3044u, cid).center(), QStringLiteral("貼り付け"));
        std::vector<CGlyphPoint> pasted = m_doc->m_CharData[i].m_Outline;
        // Asserted, not just expected, since the loop indexes both lists by this size.
        ASSERT_EQ(pasted.size(), outline.size());
        for (size_t k = 0; k < pasted.size(); ++k) {
            EXPECT_EQ(pasted[k].x, outline[k].x);
            EXPECT_EQ(pasted[k].y, outline[k].y);
        }
        EXPECT_TRUE(m_doc->m_CharData[i].m_bModified);
        // The whole paste is one undo step, so a single UndoGlyph must bring the old outline back.
        EXPECT_EQ(m_doc->m_CharDataUndoRedo[i].m_Position, before + 1);
        EXPECT_TRUE(m_doc->UndoGlyph(i));
        ASSERT_EQ(m_doc->m_CharData[i].m_Outline.size(), own.size());
        // Compares positions only; the point flags are left out. The sizes were asserted equal, as
        // this form of std::equal needs.
        EXPECT_TRUE(std::equal(own.begin(), own.end(), m_doc->m_CharData[i].m_Outline.begin(),
                               [](const CGlyphPoint& p, const CGlyphPoint& q) { return p.x == q.x && p.y == q.y; }));
        // The framework calls these only once around the whole test, so each case is given a fresh
        // state by hand. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// The origins of "origin:top ..." places.
QString Origins(const QString& places)
{
    // "930:880 0:0" gives "930 0": the part before the colon of each place, in the same order.
    QStringList origins;
    for (const QString& place : places.split(u' '))
        origins << place.section(u':', 0, 0);
    return origins.join(u' ');
}

// あ pasted in the CID table over vertical forms, none of them ever shown,
// and the font saved. In an identity-ordered font, which has no VORG and
// places them by their top side bearings alone, each keeps its origin: the
// one 50 units over the ascent where it was, the one that drew nothing at
// the ascent. In a font with VORG the table's origin holds, also where the
// top side bearing placed the glyph elsewhere.
TEST_F(CharTableCells, VerticalFormsPastedIntoWithoutBeingShownKeepTheirOriginsWhenSaved)
{
    const struct {
        const char* what;
        const char* fixture;
        const char* edit; // a fontTools script from argv[1] to argv[2], or none
        std::vector<int> glyphs;
        const char* originsBefore;
        const char* saved; // %1 the top of あ
    } cases[] = {
        {"identity-ordered: where the file placed them", "identity-origins.otf", nullptr, {118, 119}, "930 0",
         "930:%1 880:%1"},
        {"VORG record 950 over a top side bearing placing it at 900: the record's", "aj1-small.otf",
         "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
         "f['VORG'].VOriginRecords['cid07887'] = 950\nf.save(sys.argv[2])\n",
         {7887}, "900", "950:%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString font = FixturePath(c.fixture);
        if (c.edit) {
            // The edited font gets a directory of its own, since it keeps the fixture's file name.
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("edited")));
            font = m_dir.filePath(QStringLiteral("edited/") + QString::fromLatin1(c.fixture));
            RunPython(QString::fromLatin1(c.edit), {FixturePath(c.fixture), font});
        }
        // Checks the starting point, so that a changed fixture fails here. In the VORG case this
        // reads 900, from the top side bearing, although the record says 950.
        ASSERT_EQ(Origins(VerticalPlaces(font, c.glyphs)), QString::fromLatin1(c.originsBefore));
        CCharTableWnd* table = OpenTable(font);
        ASSERT_TRUE(table);
        ChooseCodeKind(*table, QStringLiteral("CID"));
        const uint16_t a = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        ChooseFromMenu(*table, Cell(*table, a, true).center(), QStringLiteral("コピー"));
        for (const int glyph : c.glyphs) {
            // The rule about origins concerns vertical substitutes only, so the chosen glyphs must
            // be such.
            ASSERT_TRUE(m_doc->IsVertSubstitute(uint16_t(glyph)));
            ChooseFromMenu(*table, Cell(*table, uint32_t(glyph), true).center(), QStringLiteral("貼り付け"));
            ASSERT_TRUE(m_doc->m_CharData[size_t(glyph)].m_bModified) << glyph;
            // Still false after the paste, which proves that the glyph was never shown and that
            // saving has to work out the origin itself.
            ASSERT_FALSE(m_doc->m_CharData[size_t(glyph)].m_bMetricsRefreshed) << glyph;
        }

        pressOnView(Qt::Key_S, Qt::ControlModifier);
        // A save that failed or was refused would leave the document modified, and the check below
        // would read an old file.
        ASSERT_FALSE(m_doc->IsModified());
        // The part after the colon is the top of あ. The paste did not touch that glyph, so the
        // source font can supply the value, and arg puts it in place of every %1.
        const QString top = VerticalPlaces(font, {a}).section(u':', 1);
        EXPECT_EQ(VerticalPlaces(m_doc->GetPathName(), c.glyphs), QString::fromLatin1(c.saved).arg(top));
        TearDown();
        SetUp();
    }
}

TEST_F(CharTableCells, VerticalModeCopiesTheOutlineAndShowsTheHorizontalGlyph)
{
    CCharTableWnd* table = OpenInstalled(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCombo(table->dialogBar()->displayModeCombo(), QStringLiteral("縦書き用文字"));
    ASSERT_TRUE(table->layout().m_bDispVert);
    const CharTableCell cell = table->layout().CellAt(0, 0);
    ASSERT_TRUE(cell.present);
    // 0xFFFF is the answer for a glyph without a horizontal form, so it must not come back here.
    const uint16_t horizontal = m_doc->GetHorizontalFromVert(cell.glyph);
    ASSERT_NE(horizontal, 0xFFFF);
    ChooseFromMenu(*table, table->CellRect(0, 0).center(), QStringLiteral("コピー"));
    // The font is installed and the glyph unedited, yet vertical mode alone is enough to rule out
    // rich text.
    EXPECT_TRUE(Clip(kCellRtfMime).isEmpty());
    EXPECT_FALSE(Clip(kKivrelClipboardMime).isEmpty());
    ChooseFromMenu(*table, table->CellRect(0, 0).center(), QStringLiteral("横書き用を表示"));
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), horizontal);
}

TEST_F(CharTableCells, CopyIsDisabledForACidWithoutOutlineOrCodeAndNothingChosenDoesNothing)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, QStringLiteral("CID"));
    // 0xFFFF marks "none found yet" and also ends the search at the first match.
    uint16_t bare = 0xFFFF;
    // The fixture's CIDs from 96 on are empty and unmapped; look a little way in.
    for (int g = 96; g < 400 && bare == 0xFFFF; ++g) {
        uint32_t code = 0;
        uint32_t selector = 0;
        m_doc->GetGlyphUnicodeAndSelector(g, code, selector);
        // A mapped glyph could still be copied as text and one with points as an outline, so both
        // must be missing for the command to be disabled.
        if (code == 0 && m_doc->LoadGlyph(uint16_t(g)) && m_doc->m_CharData[size_t(g)].m_Outline.empty())
            bare = uint16_t(g);
    }
    ASSERT_NE(bare, 0xFFFF);
    // Starts as true, so the check fails if the menu or the item never appeared, and not only if
    // the item was enabled.
    bool enabled = true;
    ChooseFromMenu(*table, Cell(*table, bare, true).center(), QStringLiteral("コピー"), &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(ClipboardEmpty());

    // Off the grid no cell is chosen: the commands leave everything alone.
    table->m_nMenuColumn = -1;
    table->m_nMenuRow = -1;
    EXPECT_EQ(table->GetChosenCellGlyph(), 0xFFFF);
    EXPECT_FALSE(table->OnUpdateCopy());
    EXPECT_FALSE(table->OnUpdatePaste());
    // Called directly, past the disabled menu items, so the handlers themselves have to cope with
    // having no cell.
    table->OnCopy();
    table->OnPaste();
    table->OnShowHorizontal();
    EXPECT_TRUE(ClipboardEmpty());
    EXPECT_FALSE(table->ChooseMenuCell(2, 2));
}

TEST_F(CharTableCells, InListModeTheSelectedRowIsTheChosenCharacter)
{
    // Written before the table opens, so that it comes up in list mode.
    WriteCharTableFlag(QStringLiteral("bListMode"), true);
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->listCtrl());
    table->resize(700, 600);
    settle();
    const auto& items = table->layout().m_listItems;
    int item = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == 'A')
            item = int(i);
    ASSERT_GE(item, 0);
    CCharTableListCtrl* list = table->listCtrl();
    // The model is asked for the row, because an item's index in the layout need not be its row in
    // the list.
    const QModelIndex index = list->model().index(list->model().RowOfItem(item), 1);
    // Scrolled first: the rectangle of a row out of view lies outside the viewport and a click
    // there would miss it.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
    settle();
    ASSERT_EQ(table->m_nSelectedListItem, item);
    ASSERT_EQ(table, state().pCharTableWnd.data());
    // The rectangle is in the viewport's coordinates while the menu helper wants the table's, so
    // the point goes by way of the screen.
    const QPoint at = table->mapFromGlobal(list->viewport()->mapToGlobal(list->visualRect(index).center()));
    ChooseFromMenu(*table, at, QStringLiteral("コピー"));
    EXPECT_FALSE(Clip(kKivrelClipboardMime).isEmpty());
    // "A\0\0\0" is one UTF-16 unit, 41 00, and its terminator, 00 00.
    EXPECT_EQ(Clip(kCellUnicodeTextMime), QByteArray("A\0\0\0", 4));

    // The carousel strip above the list opens no menu.
    QGuiApplication::clipboard()->clear();
    ChooseFromMenu(*table, table->CarouselRect().center(), QStringLiteral("コピー"));
    EXPECT_TRUE(ClipboardEmpty());
}

// ---- The pop-ups ----

class CharTablePopups : public CharTableCells {
protected:
    // Presses in a corner of the cell (lower left: variation sequences,
    // lower right: alternates) and returns the pop-up that opened.
    CSubCharTableWnd* PressCorner(CCharTableWnd& table, const QRect& cell, bool left)
    {
        // Two pixels above the end of the row. GetRowHeight is used so that the point stays in the
        // lower corner whatever the row holds.
        const int bottom = cell.top() + table.layout().GetRowHeight() - 2;
        // For a cell at 100 that is 40 wide, the press lands at 102 or at 137, two pixels in from
        // either side.
        m_press = QPoint(left ? cell.left() + 2 : cell.left() + cell.width() - 3, bottom);
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, m_press);
        // Null when this corner has nothing to show. The button stays down, so every press needs a
        // release later.
        return table.OpenSubTable();
    }
    // Moves and releases the held button at a screen point, as the user would.
    void Release(CCharTableWnd& table, QPoint global)
    {
        // An open pop-up takes the mouse in Qt, so the events go to it and only without one to the
        // table.
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &table;
        QTest::mouseMove(target, target->mapFromGlobal(global));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(global));
        settle();
    }
    // Kept so that a test whose press opened nothing can release the button at the same place.
    QPoint m_press;
};

TEST_F(CharTablePopups, ReleasingOverAVariationCellOpensItsGlyph)
{
    CCharTableWnd* table = OpenInstalled(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, QStringLiteral("Unicode"));
    // With the sample band shown the pop-up's rows carry it too.
    table->dialogBar()->showSampleBox()->click();
    const bool band = table->IsSampleBandShown();
    EXPECT_TRUE(band);
    CSubCharTableWnd* popup = PressCorner(*table, Cell(*table, 0x845B), true);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->grid().showSample, band);
    // Each row adds the sample height only when the band is shown, and the margin counts at top
    // and bottom.
    EXPECT_EQ(popup->height(), popup->grid().rows * (table->layout().m_nCellHeight + (band ? table->layout().m_nSampleHeight : 0))
                                   + 2 * popup->grid().marginY);
    popup->repaint();
    // The cell is found by its glyph, so the test does not depend on the order of the variations.
    int cell = -1;
    for (int i = 0; i < popup->grid().count; ++i)
        if (popup->CellGlyph(i) == 7652)
            cell = i;
    ASSERT_GE(cell, 0);
    const QPoint over = popup->mapToGlobal(popup->grid().GlyphBand(cell).center());
    QTest::mouseMove(popup, popup->mapFromGlobal(over));
    EXPECT_EQ(popup->HoverIndex(), cell);
    // The base character, its selector and the glyph that the pair leads to.
    EXPECT_EQ(popup->tip()->Text(), QStringLiteral("Unicode:845B E0101\nCID:7652"));
    QPointer<CSubCharTableWnd> guard(popup);
    Release(*table, over);
    // Null only if the pop-up was destroyed, not merely hidden.
    EXPECT_FALSE(guard);
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), 7652);
}

TEST_F(CharTablePopups, ReleasingOffTheCellsPostsNothingAndCloses)
{
    CCharTableWnd* table = OpenInstalled(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, QStringLiteral("Unicode"));
    // Remembered so that every release off the cells can be checked against it.
    const int shown = m_doc->GetActiveViewGlyph();
    for (int place = 0; place < 3; ++place) {
        CSubCharTableWnd* popup = PressCorner(*table, Cell(*table, 0x845B), true);
        ASSERT_TRUE(popup);
        const SubCharTableGrid& grid = popup->grid();
        QPoint local;
        // The empty cell exists only when the grid is not full: 3 glyphs in 2 by 2 leave index 3
        // free. A full grid falls through to the point outside.
        if (place == 0)
            local = QPoint(1, 1); // the margin
        else if (place == 1 && grid.count < grid.columns * grid.rows)
            local = grid.GlyphBand(grid.count).center(); // an empty cell
        else
            local = QPoint(-40, grid.ClientSize().height() + 40); // outside
        QPointer<CSubCharTableWnd> guard(popup);
        Release(*table, popup->mapToGlobal(local));
        EXPECT_FALSE(guard) << place;
        EXPECT_EQ(m_doc->GetActiveViewGlyph(), shown) << place;
    }
}

// With the default sample face, whose glyph order is its own, the
// alternates pop-up shows each glyph's sample as that face draws its
// character: the alternates here are variation sequences of 㐂, and the
// face's glyphs of the same numbers are other characters.
TEST_F(CharTablePopups, AlternateSamplesInAFaceOfAnotherOrderShowTheirCharacters)
{
    for (const char* size : {"CHRTBLWND_nFontSize", "CHRTBLWND_nSampleSize"})
        WriteSettingDword(QStringLiteral("CharTableWnd"), QString::fromLatin1(size), 36);
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, QStringLiteral("CID"));
    // A precondition: with samples taken by CID this test would not exercise the lookup by
    // character.
    ASSERT_FALSE(table->SamplesByCid());
    table->dialogBar()->showSampleBox()->click();
    settle();
    CSubCharTableWnd* popup = PressCorner(*table, Cell(*table, 13698, true), false);
    ASSERT_TRUE(popup && popup->grid().showSample);
    const QImage shot = popup->grab().toImage();
    // Selector 0 stands for the plain character; the other two glyphs are its variations.
    const std::map<uint16_t, char32_t> selectors = {{13698, 0}, {13697, 0xE0101}, {13699, 0xE0102}};
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 120; };
    ASSERT_EQ(popup->grid().count, 3);
    for (int i = 0; i < popup->grid().count; ++i) {
        SCOPED_TRACE(popup->CellGlyph(i));
        const std::optional<CharacterInFace> face =
            FindCharacterInFace(QStringLiteral("Noto Serif CJK JP"), 0x3402, selectors.at(popup->CellGlyph(i)));
        // The face's glyph number must differ from the cell's. Were they equal, a sample drawn by
        // number would pass as well.
        ASSERT_TRUE(face && face->glyph != 0 && face->glyph != popup->CellGlyph(i));
        const std::optional<FreeTypeBitmap> expected = RenderCharacterInFace(*face, CScreenDpi::PointsToPixels(36));
        ASSERT_TRUE(expected);
        const QRect cell = popup->grid().CellRect(i);
        // The sample takes the top of the cell. Two pixels are cut off on every side, so that what
        // is drawn along the edge does not count as ink.
        const QRect band = QRect(cell.left(), cell.top(), cell.width(), popup->grid().sampleHeight).adjusted(2, 2, -2, -2);
        EXPECT_GT(InkLikeness(shot, band, dark, *expected), 0.6);
    }
    // Released well outside, which closes the pop-up without choosing a glyph.
    Release(*table, popup->mapToGlobal(QPoint(-50, -50)));
}

TEST_F(CharTablePopups, TheAlternatesCornerOpensOnlyForAGlyphWithAlternates)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, QStringLiteral("CID"));
    CSubCharTableWnd* popup = PressCorner(*table, Cell(*table, 13698, true), false);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->grid().count, 3);
    // Three cells in two columns need two rows, with one place left empty.
    EXPECT_EQ(popup->grid().columns, 2);
    EXPECT_EQ(popup->grid().rows, 2);
    EXPECT_EQ(popup->CellGlyph(0), 13698);
    // The glyph itself comes first; the order of its alternates is not fixed here, so they are
    // sorted before comparing.
    std::vector<uint16_t> alternates = {popup->CellGlyph(1), popup->CellGlyph(2)};
    std::sort(alternates.begin(), alternates.end());
    EXPECT_EQ(alternates, (std::vector<uint16_t>{13697, 13699}));
    EXPECT_TRUE(popup->TipText(0).startsWith(QStringLiteral("CID:13698\nUnicode:")));
    Release(*table, popup->mapToGlobal(QPoint(-50, -50)));
    // Once the button is up there is no pressed corner, so asking again opens nothing.
    EXPECT_FALSE(table->OpenSubTable());

    EXPECT_FALSE(PressCorner(*table, Cell(*table, 100, true), false));
    // No pop-up opened to take the release, so the table gets it where the press was.
    QTest::mouseRelease(table, Qt::LeftButton, Qt::NoModifier, m_press);
}

// ---- Samples in a face of another keying ----

// The sample face against the font, each of every keying: a sample is the
// face's glyph of the cell glyph's character, or of its CID where both are
// Adobe-Japan1 fonts; the two agree wherever both exist, whatever the glyph
// numbers are. A face without the character shows nothing.
class SamplesAcrossKinds : public CharTablePopups {
protected:
    static inline const char* const kFixtures[] = {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf",
                                                   "named-japanese.otf", "identity.otf"};
    // The faces are registered once for the whole suite, not per test, and TearDownTestSuite takes
    // the same list out again.
    static void SetUpTestSuite()
    {
        for (const char* fixture : kFixtures)
            ASSERT_TRUE(FontCatalog::AddApplicationFont(FixturePath(QString::fromLatin1(fixture))));
    }
    static void TearDownTestSuite()
    {
        for (const char* fixture : kFixtures)
            FontCatalog::RemoveApplicationFont(FixturePath(QString::fromLatin1(fixture)));
    }
    // The settings follow the base set-up and come before any table is opened, as a table picks
    // them up at its opening.
    void SetUp() override
    {
        CharTablePopups::SetUp();
        for (const char* size : {"CHRTBLWND_nFontSize", "CHRTBLWND_nSampleSize"})
            WriteSettingDword(QStringLiteral("CharTableWnd"), QString::fromLatin1(size), 36);
        WriteSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_bCharBack"), 1);
    }
    // The table opened anew in CID order with that sample face, as the
    // settings leave it for the next opening.
    CCharTableWnd* ReopenWithSampleFace(const QString& face)
    {
        // The command toggles the table, so it is run only when one is open. The face is written
        // between closing and opening, where the next table finds it.
        if (state().pCharTableWnd) {
            main().RunCommand(kShowCharTable);
            settle();
        }
        WriteSettingString(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_SampleFontNameAJ1-x"), face);
        CCharTableWnd* table = ShowTable();
        if (!table)
            return nullptr;
        ChooseCodeKind(*table, QStringLiteral("CID"));
        settle();
        return table;
    }
    // The glyph's cell, scrolled into view; a table of a few glyphs has them
    // all in view and counts no visible rows.
    // The glyph's cell in CID order, at its CID.
    QRect GlyphCell(CCharTableWnd& table, uint16_t glyph)
    {
        // In a subset the glyph number is not the CID: glyph 9 of the subset font is CID 13698, so
        // the table scrolls to 13698 and the loop then looks for glyph 9.
        table.layout().ScrollToCode(table.layout().Document()->CidOfGlyph(glyph));
        table.UpdateScrollBars();
        const CCharTableLayout& layout = table.layout();
        for (int row = layout.m_nTopRow; row < layout.m_nRowCount; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (const CharTableCell cell = layout.CellAt(column, row); cell.present && cell.glyph == glyph)
                    return table.CellRect(column, row);
        return {};
    }
    // How the face draws the character with the selector: null where it has no glyph of it.
    static std::optional<FreeTypeBitmap> FacesOwn(const QString& face, char32_t character, char32_t selector = 0)
    {
        const std::optional<CharacterInFace> found = FindCharacterInFace(face, character, selector);
        // Glyph 0 is the font's "missing" glyph, so it counts as not having the character.
        if (!found || found->glyph == 0)
            return std::nullopt;
        return RenderCharacterInFace(*found, CScreenDpi::PointsToPixels(36));
    }
    // Passes in two ways: with an expected bitmap the band must resemble it closely, and without
    // one the band must hold no dark pixel at all.
    static ::testing::AssertionResult Shows(const QImage& shot, const QRect& band,
                                            const std::optional<FreeTypeBitmap>& expected)
    {
        const auto dark = [](QRgb pixel) { return qGray(pixel) < 120; };
        if (!expected) {
            int ink = 0;
            // QRect's bottom and right are the last pixels inside, hence the inclusive bounds.
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    ink += dark(shot.pixel(x, y));
            return ink == 0 ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << ink << " dark pixels where the face has no glyph";
        }
        const double likeness = InkLikeness(shot, band, dark, *expected);
        return likeness > 0.8 ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << "likeness " << likeness;
    }
    // The last face is not among the fixtures registered above, so the system has to provide it.
    static inline const char* const kFaces[] = {"KivrelTest AJ1 Small", "KivrelTest AJ1 Subset",
                                                "KivrelTest AJ1 Upto999", "KivrelTest Named Japanese",
                                                "KivrelTest Identity", "Noto Sans CJK JP"};
};

TEST_F(SamplesAcrossKinds, EachSampleIsTheFacesGlyphOfTheCellsCharacter)
{
    for (const char* document : {"aj1-small.otf", "aj1-subset.otf", "aj1-upto999.otf", "named-japanese.otf"}) {
        // Leaves one document at a time, so the table opened next belongs to the font under test.
        m_app->CloseAllDocuments(true);
        settle();
        m_doc = open(FixturePath(QString::fromLatin1(document)));
        ASSERT_TRUE(m_doc) << document;
        for (const char* faceName : kFaces) {
            const QString face = QString::fromUtf8(faceName);
            CCharTableWnd* table = ReopenWithSampleFace(face);
            ASSERT_TRUE(table);
            ASSERT_TRUE(table->IsSampleBandShown()) << document << " " << faceName;
            for (const char32_t character : {U'あ', U'一', U'A'}) {
                const uint16_t glyph = m_doc->GetGlyphIndex(character, 0, CodeKind::Unicode, 0);
                // An index past the glyph data means that the font lacks the character, so there
                // is no cell to compare.
                if (glyph >= m_doc->m_CharData.size())
                    continue;
                SCOPED_TRACE(std::string(document) + " glyph " + std::to_string(glyph) + " in " + faceName);
                const QRect cell = GlyphCell(*table, glyph);
                ASSERT_FALSE(cell.isEmpty());
                // Taken after GlyphCell, which may scroll the table; an earlier picture would show
                // other cells at that place.
                const QImage shot = table->grab().toImage();
                const QRect band = QRect(cell.left(), cell.top(), cell.width(), table->layout().m_nSampleHeight)
                                       .adjusted(2, 2, -2, -2);
                // Where the face lacks the character FacesOwn gives no bitmap, and the same check
                // then demands an empty band.
                EXPECT_TRUE(Shows(shot, band, FacesOwn(face, character)));
            }
        }
    }
}

// The alternates pop-up of a subset's 㐂 (glyph 9, CID 13698; its alternates
// glyphs 8 and 10) in the Adobe-Japan1 sample face numbered by CID, and the
// other way round: each sample is the face's glyph of the same CID, which
// is the face's glyph of the variation sequence.
TEST_F(SamplesAcrossKinds, AlternateSamplesAreTheFacesGlyphsOfTheirCids)
{
    const struct {
        const char* document;
        const char* face;
    } cases[] = {
        {"aj1-subset.otf", "KivrelTest AJ1 Small"},
        {"aj1-small.otf", "KivrelTest AJ1 Subset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        m_app->CloseAllDocuments(true);
        settle();
        m_doc = open(FixturePath(QString::fromLatin1(c.document)));
        ASSERT_TRUE(m_doc);
        CCharTableWnd* table = ReopenWithSampleFace(QString::fromLatin1(c.face));
        // The opposite of the earlier alternates test: here both fonts must be recognised as keyed
        // by CID.
        ASSERT_TRUE(table && table->SamplesByCid());
        ASSERT_TRUE(table->IsSampleBandShown());
        const uint16_t base = m_doc->GetGlyphIndex(0x3402, 0, CodeKind::Unicode, 0);
        ASSERT_LT(base, m_doc->m_CharData.size());
        // The glyph and its two alternates make up the three cells counted below.
        ASSERT_EQ(m_doc->m_CharData[base].m_Alternates.size(), 2u);
        CSubCharTableWnd* popup = PressCorner(*table, GlyphCell(*table, base), false);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(popup->grid().showSample);
        ASSERT_EQ(popup->grid().count, 3);
        const QImage shot = popup->grab().toImage();
        for (int i = 0; i < popup->grid().count; ++i) {
            uint32_t code = 0, selector = 0;
            // Turns the glyph back into character and selector, the only key that both fonts
            // share, since their glyph numbers differ.
            m_doc->GetGlyphUnicodeAndSelector(popup->CellGlyph(i), code, selector);
            SCOPED_TRACE(popup->CellGlyph(i));
            ASSERT_EQ(code, 0x3402u);
            const QRect cell = popup->grid().CellRect(i);
            const QRect band =
                QRect(cell.left(), cell.top(), cell.width(), popup->grid().sampleHeight).adjusted(2, 2, -2, -2);
            // Drawing the face's glyph of the same number would show another character here and
            // fall below the likeness limit.
            EXPECT_TRUE(Shows(shot, band, FacesOwn(QString::fromLatin1(c.face), code, selector)));
        }
        Release(*table, popup->mapToGlobal(QPoint(-50, -50)));
    }
}

} // namespace
