// The glyph picker as the kerning pages run it: the character table as a
// modal chooser, driven with clicks while its loop runs.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableSettings.h"
#include "chartable/SelectGlyphTableWnd.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Holds what each picking test shares: SetUp() opens the font, Create() builds a picker over it,
// and Run() queues the test's steps and enters the modal loop, which those steps must end with a
// button, a close or a double click. The picker outlives its loop, so the result and the picked
// glyphs can still be read from m_picker; the test then closes the window and calls settle() to
// have it deleted.
class GlyphPicker : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Both trees go before a picker is created, so nothing an earlier test stored there can
        // decide how this one opens.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
        m_doc = open(FixturePath("aj1-small.otf"));
    }
    // Replaces m_picker without closing the picker it pointed to, so a test that creates several
    // must close and settle each one before the next call.
    SelectGlyphTableWnd* Create(bool vertical, std::vector<uint16_t> picked = {}, std::vector<uint16_t> excluded = {})
    {
        m_picker = new SelectGlyphTableWnd(m_doc, vertical, std::move(picked), std::move(excluded));
        // Only the height is fixed. The width stays as the picker chose it, which the
        // one-character test depends on when it checks that the bar fits.
        m_picker->resize(m_picker->width(), 600);
        return m_picker.data();
    }
    // Runs the loop; the steps run inside it, as the user's clicks would.
    int Run(const std::function<void(SelectGlyphTableWnd&)>& steps)
    {
        // Queued before the loop starts, because RunModalLoop() does not return until the pick
        // ends. With the picker as context object, the callback is dropped if the picker is
        // destroyed first.
        QTimer::singleShot(0, m_picker.data(), [this, steps] {
            settle();
            steps(*m_picker);
        });
        return m_picker->RunModalLoop(nullptr);
    }
    static void ChooseCodeKind(SelectGlyphTableWnd& picker, const QString& kind)
    {
        // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice by the
        // user, so the signal is emitted by hand to reach a handler connected to it. The text must
        // match an entry: findText() gives -1 otherwise, and that index clears the selection.
        QComboBox* combo = picker.dialogBar()->codeKindCombo();
        const int item = combo->findText(kind);
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    // The centre of the cell that shows the code, scrolled into view.
    static QPoint CellOf(SelectGlyphTableWnd& picker, uint32_t code)
    {
        // Scrolling changes the layout's top row, so a point returned earlier may lie over another
        // cell after the next call. Ask for the cell again just before each click or pixel check.
        picker.layout().ScrollToCode(code);
        picker.UpdateScrollBars();
        const CCharTableLayout& layout = picker.layout();
        // Searches at most eight rows from the top row, which is enough because the code has just
        // been scrolled to.
        for (int row = layout.m_nTopRow; row < layout.m_nRowCount && row < layout.m_nTopRow + 8; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (layout.CellAt(column, row).present && layout.CellAt(column, row).code == code)
                    return picker.CellRect(column, row).center();
        // A code not found gives the point (0, 0), not a test failure.
        return {};
    }
    static void Click(SelectGlyphTableWnd& picker, QPoint at)
    {
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The share of the glyph band's pixels that are pure red or mid grey.
    static double MarkShare(SelectGlyphTableWnd& picker, QPoint centre, QColor colour)
    {
        const QImage image = picker.grab().toImage();
        const int w = picker.layout().m_nCellWidth;
        // A square one cell width wide around the centre. With a width of 40 and a centre at x =
        // 100 it runs from 80 to 119; QRect's right and bottom are inclusive, hence the <= in the
        // loops, and w * w pixels are visited.
        const QRect band(centre.x() - w / 2, centre.y() - w / 2, w, w);
        int hits = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                hits += image.pixelColor(x, y) == colour;
        // Only exact colour matches were counted, so blended edge pixels add nothing; the callers
        // therefore compare with small shares such as 0.05.
        return double(hits) / (w * w);
    }
    // With vertical set to 1 this asks for the vertical form and gives 0xFFFF when the font has
    // none; it does not fall back to the horizontal glyph itself.
    uint16_t Glyph(uint32_t unicode, int vertical = 0) const
    {
        return m_doc->GetGlyphIndex(unicode, 0, CodeKind::Unicode, vertical);
    }
    CKivrelDoc* m_doc = nullptr;
    // Becomes null when the window is deleted, which is how the tests see that a close really
    // destroyed it.
    QPointer<SelectGlyphTableWnd> m_picker;
};

TEST_F(GlyphPicker, AClickTogglesAndAnExcludedGlyphIsRefused)
{
    ASSERT_TRUE(m_doc);
    const uint16_t a = Glyph(0x3042);
    const uint16_t i = Glyph(0x3044);
    const uint16_t u = Glyph(0x3046);
    Create(false, {}, {u});
    const int result = Run([&](SelectGlyphTableWnd& picker) {
        ChooseCodeKind(picker, QStringLiteral("Unicode"));
        // U+3044 is clicked before U+3042 so that the expected {i, a} proves the list keeps the
        // order of picking, not of codes. The third click, on the excluded U+3046, must add
        // nothing.
        Click(picker, CellOf(picker, 0x3044));
        Click(picker, CellOf(picker, 0x3042));
        Click(picker, CellOf(picker, 0x3046));
        EXPECT_EQ(picker.m_pickedGlyphs, (std::vector<uint16_t>{i, a}));
        // Red marks a picked glyph and mid grey an excluded one; U+3048 was neither clicked nor
        // excluded and must show no red at all.
        EXPECT_GT(MarkShare(picker, CellOf(picker, 0x3042), QColor(255, 0, 0)), 0.05);
        EXPECT_GT(MarkShare(picker, CellOf(picker, 0x3046), QColor(128, 128, 128)), 0.02);
        EXPECT_EQ(MarkShare(picker, CellOf(picker, 0x3048), QColor(255, 0, 0)), 0.0);
        // A second click on a picked cell takes that glyph out and leaves the others in place.
        Click(picker, CellOf(picker, 0x3044));
        EXPECT_EQ(picker.m_pickedGlyphs, (std::vector<uint16_t>{a}));
        EXPECT_FALSE(picker.PickAt(2, 2, true)); // the row headers
        picker.okButton()->click();
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(m_picker);
    EXPECT_EQ(m_picker->m_pickedGlyphs, (std::vector<uint16_t>{a}));
    m_picker->close();
    settle();
    EXPECT_FALSE(m_picker);
}

TEST_F(GlyphPicker, OkOnTheShiftJisTableKeepsOnlyGlyphsItCanName)
{
    ASSERT_TRUE(m_doc);
    const uint16_t a = Glyph(0x3042);
    const uint16_t variant = 7652; // U+845B U+E0101
    uint16_t unnamed = 0xFFFF;     // a character Shift-JIS has no code for
    // Finds the first glyph whose character lies beyond ASCII, needs no variation selector and
    // converts to 0 in Shift-JIS. Glyph 0 is skipped as .notdef, and 0xFFFF serves as "none found
    // yet", so the assertion after the loop catches a font without such a glyph.
    for (int g = 1; g < 3000 && unnamed == 0xFFFF; ++g) {
        uint32_t code = 0;
        uint32_t selector = 0;
        m_doc->GetGlyphUnicodeAndSelector(uint32_t(g), code, selector);
        if (code > 0x7F && selector == 0 && ConvertCodeToSJIS(code, CodeKind::Unicode, FontKind::Japanese) == 0)
            unnamed = uint16_t(g);
    }
    ASSERT_NE(unnamed, 0xFFFF);
    // Only the Shift-JIS table drops picks on OK: of the three glyphs it keeps just a, while the
    // Unicode and CID tables keep them all.
    const struct {
        const char* kind;
        std::vector<uint16_t> kept;
    } cases[] = {
        {"ｼﾌﾄJIS", {a}},
        {"Unicode", {a, variant, unnamed}},
        {"CID", {a, variant, unnamed}},
    };
    for (const auto& c : cases) {
        Create(false, {variant, a, unnamed});
        const int result = Run([&](SelectGlyphTableWnd& picker) {
            ChooseCodeKind(picker, QString::fromUtf8(c.kind));
            picker.okButton()->click();
        });
        EXPECT_EQ(result, IDOK) << c.kind;
        std::vector<uint16_t> kept = m_picker->m_pickedGlyphs;
        // Both lists are sorted before the comparison, so this test checks which glyphs survive
        // and not their order.
        std::sort(kept.begin(), kept.end());
        std::vector<uint16_t> expected = c.kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << c.kind;
        m_picker->close();
        settle();
    }
}

TEST_F(GlyphPicker, TheCloseBoxCancelsAndTheWindowStaysUntilTheCallerCloses)
{
    ASSERT_TRUE(m_doc);
    Create(false, {Glyph(0x3042)});
    // Closing inside the loop only ends it: the result is IDCANCEL and m_bEnded is set, but the
    // window stays visible so that the caller can still read from it.
    const int result = Run([](SelectGlyphTableWnd& picker) { picker.close(); });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_TRUE(m_picker);
    EXPECT_TRUE(m_picker->isVisible());
    EXPECT_TRUE(m_picker->m_bEnded);
    // With the loop over, the same call now closes the window for good, and settle() lets the
    // deletion happen.
    m_picker->close();
    settle();
    EXPECT_FALSE(m_picker);
    // The picker keeps the table's placement; the table's own pointer is untouched.
    EXPECT_FALSE(state().pCharTableWnd);
}

TEST_F(GlyphPicker, ClosingTheFontCancelsThePick)
{
    ASSERT_TRUE(m_doc);
    Create(false, {Glyph(0x3042)});
    const int result = Run([this](SelectGlyphTableWnd&) {
        m_app->CloseAllDocuments(true);
        // Objects passed to deleteLater() would otherwise wait for a later turn of the event loop.
        // Sending the deferred deletions here makes them happen while RunModalLoop() is still on
        // the stack, and it must return IDCANCEL all the same. The step leaves its picker argument
        // alone for that reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The picker may already have gone with the document, so it is closed only if it is still
    // there.
    if (m_picker)
        m_picker->close();
    settle();
    EXPECT_FALSE(m_picker);
}

TEST_F(GlyphPicker, PickingVerticalFormsFallsBackToTheHorizontalGlyph)
{
    ASSERT_TRUE(m_doc);
    // U+3001 has a vertical form in the fixture, U+3042 none.
    ASSERT_NE(Glyph(0x3001, 1), 0xFFFF);
    // A vertical form equal to the horizontal one would let the test pass whichever glyph was
    // picked.
    ASSERT_NE(Glyph(0x3001, 1), Glyph(0x3001, 0));
    ASSERT_EQ(Glyph(0x3042, 1), 0xFFFF);
    // The bool doubles as Glyph()'s vertical argument. When true, U+3001 must give its vertical
    // glyph and U+3042 its horizontal one, as it has no other; when false, both are horizontal.
    for (bool vertical : {true, false}) {
        Create(vertical);
        Run([&](SelectGlyphTableWnd& picker) {
            ChooseCodeKind(picker, QStringLiteral("Unicode"));
            Click(picker, CellOf(picker, 0x3001));
            Click(picker, CellOf(picker, 0x3042));
            EXPECT_EQ(picker.m_pickedGlyphs, (std::vector<uint16_t>{Glyph(0x3001, vertical), Glyph(0x3042)})) << vertical;
            // findText() gives -1 for an absent entry, so the vertical display mode must be
            // offered to a vertical picker and to no other.
            const int modes = picker.dialogBar()->displayModeCombo()->findText(QStringLiteral("縦書き用文字"));
            EXPECT_EQ(modes >= 0, vertical);
            picker.cancelButton()->click();
        });
        m_picker->close();
        settle();
    }
}

TEST_F(GlyphPicker, TheTablesOwnCommandsAreOff)
{
    ASSERT_TRUE(m_doc);
    Create(false);
    Run([&](SelectGlyphTableWnd& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("グリフ選択"));
        EXPECT_FALSE(picker.dialogBar()->settingsButton()->isEnabled());
        EXPECT_FALSE(picker.dialogBar()->anotherWindowBox()->isEnabled());
        EXPECT_FALSE(picker.layout().m_bListMode);
        // The bar menu offers neither the code entry nor list mode.
        QStringList disabled;
        // The menu runs while click() is still waiting, so a timer has to read it from inside. It
        // must be started before the click; it notes the disabled entries and closes the menu,
        // which lets click() return.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // The menu is not up yet; the next tick looks again.
            if (!menu)
                return;
            timer.stop();
            for (QAction* action : menu->actions())
                if (!action->isEnabled())
                    disabled << action->text();
            menu->close();
        });
        timer.start();
        picker.dialogBar()->menuButton()->click();
        EXPECT_TRUE(disabled.contains(QStringLiteral("編集文字指定...")));
        EXPECT_TRUE(disabled.contains(QStringLiteral("リストで表示")));
        // M does not move the table, a right click opens no menu.
        ChooseCodeKind(picker, QStringLiteral("Unicode"));
        // Gives the document a glyph to show, U+4E08, before the top row is noted, so that a later
        // change of that row could only come from the M key.
        m_doc->ShowGlyph({0, 0, 0, 0, Glyph(0x4E08)});
        settle();
        const int top = picker.layout().m_nTopRow;
        QTest::keyClick(&picker, Qt::Key_M);
        EXPECT_EQ(picker.layout().m_nTopRow, top);
        const QPoint at = CellOf(picker, 0x3042);
        // Sent straight to the picker, so its handler has already run when the popup is looked
        // for.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, picker.mapToGlobal(at));
        QCoreApplication::sendEvent(&picker, &event);
        EXPECT_FALSE(QApplication::activePopupWidget());
        picker.cancelButton()->click();
    });
    m_picker->close();
    settle();
}

TEST_F(GlyphPicker, ADoubleClickFinishesWithTheCellToggledByItsFirstClick)
{
    ASSERT_TRUE(m_doc);
    Create(false);
    const int result = Run([&](SelectGlyphTableWnd& picker) {
        ChooseCodeKind(picker, QStringLiteral("Unicode"));
        // As the window system delivers a double click: press, release, then
        // the second press followed by the double click, close together.
        const QPoint at = CellOf(picker, 0x3042);
        const QPoint global = picker.mapToGlobal(at);
        // The presses are 100 ms apart. Were the second one taken as another click, it would
        // toggle U+3042 off again and the loop would end with an empty list.
        const struct {
            QEvent::Type type;
            ulong time;
        } events[] = {{QEvent::MouseButtonPress, 100000}, {QEvent::MouseButtonRelease, 100020},
                      {QEvent::MouseButtonPress, 100100}, {QEvent::MouseButtonDblClick, 100100},
                      {QEvent::MouseButtonRelease, 100120}};
        for (const auto& e : events) {
            // On a release the left button is still the cause of the event but no longer counts as
            // held down.
            const bool down = e.type != QEvent::MouseButtonRelease;
            QMouseEvent event(e.type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // Fixed timestamps keep the interval independent of how fast the test runs.
            event.setTimestamp(e.time);
            QCoreApplication::sendEvent(&picker, &event);
        }
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_picker->m_pickedGlyphs, (std::vector<uint16_t>{Glyph(0x3042)}));
    m_picker->close();
    settle();
}

// Over a text file of one character the table is one cell wide; the window
// still shows its whole bar, so that "通常" can be chosen again.
TEST_F(GlyphPicker, AOneCharacterTextFileKeepsTheBarInReach)
{
    ASSERT_TRUE(m_doc);
    const QString text = m_dir.filePath(QStringLiteral("one.txt"));
    {
        // The inner scope closes the file, and so writes it out, before the picker reads it.
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("A");
    }
    // Stored after SetUp() cleared the tree and before Create(), so that the picker opens in
    // text-file mode.
    WriteCharTableFlag(QStringLiteral("bDrawTextFileChar"), true);
    WriteSettingString(QStringLiteral("CharTableWnd"), QStringLiteral("TextFileCharFileName"), text);
    Create(false);
    bool textShown = false;
    Run([&](SelectGlyphTableWnd& picker) {
        // Noted first and checked after the loop: if the picker had not opened in text-file mode,
        // the later checks would prove nothing.
        textShown = picker.layout().m_bDrawTextFileChar;
        QComboBox* mode = picker.dialogBar()->displayModeCombo();
        for (QWidget* control : {static_cast<QWidget*>(mode), static_cast<QWidget*>(picker.cancelButton())}) {
            const QRect shown(control->mapTo(&picker, QPoint()), control->size());
            EXPECT_TRUE(picker.rect().contains(shown)) << shown.right() << " in " << picker.width();
        }
        mode->setFocus();
        // Home chooses the first entry as a user would, so the combo box emits activated() by
        // itself, unlike after setCurrentIndex().
        QTest::keyClick(mode, Qt::Key_Home);
        EXPECT_EQ(mode->currentText(), QStringLiteral("通常"));
        EXPECT_FALSE(picker.layout().m_bDrawTextFileChar);
        picker.cancelButton()->click();
    });
    EXPECT_TRUE(textShown);
    m_picker->close();
    settle();
}

} // namespace
