// The character table's services as the application installs them: the
// kerning sheets' glyph chooser runs the real picker over its caller.

#include "app/CharTableServices.h"
#include "chartable/SelectGlyphTableWnd.h"
#include "model/GlyphClipboardHooks.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Answers the real modal picker from inside its own event loop. Pick queues a callback, then calls
// PickGlyphs, which runs the picker over m_caller; the callback finds the window, clicks a cell
// and presses a button, and the outcome comes back as the return value and in the request. SetUp
// must come first, since it fixes the table's code kind and opens the font the picker shows.
class PickerService : public MainWindowTest {
protected:
    // The picker window while it runs.
    static SelectGlyphTableWnd* RunningPicker()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* picker = dynamic_cast<SelectGlyphTableWnd*>(widget); picker && picker->isVisible())
                return picker;
        return nullptr;
    }
    // Picks the glyph of a Unicode cell and presses the button, inside the loop.
    bool Pick(GlyphPickRequest& request, uint32_t unicode, bool ok)
    {
        // A QPointer turns null once the window is destroyed, so the check after settle() tells a
        // deleted picker from a merely hidden one.
        QPointer<SelectGlyphTableWnd> seen;
        // Queued before PickGlyphs, which returns only once the picker is answered. Capturing
        // locals by reference works because Pick is still on the stack then.
        QTimer::singleShot(0, [&] {
            SelectGlyphTableWnd* picker = RunningPicker();
            seen = picker;
            EXPECT_TRUE(picker);
            if (!picker)
                return;
            // The picker is the caller's own window, modal to it.
            EXPECT_EQ(picker->parentWidget(), &m_caller);
            EXPECT_EQ(QApplication::activeModalWidget(), picker);
            // The loop below searches the top row alone, so the code's row has to be scrolled
            // there first.
            picker->layout().ScrollToCode(unicode);
            picker->UpdateScrollBars();
            const CCharTableLayout& layout = picker->layout();
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (layout.CellAt(column, layout.m_nTopRow).code == unicode)
                    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                                      picker->CellRect(column, layout.m_nTopRow).center());
            (ok ? picker->okButton() : picker->cancelButton())->click();
        });
        const bool answer = CKerningGlyphPicker::Current().PickGlyphs(*m_doc, &m_caller, request);
        settle();
        EXPECT_FALSE(seen) << "the picker closes after the caller read it";
        return answer;
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
        // Written after the deletions, which would otherwise wipe this value too. Pick compares
        // cell codes with Unicode values, so the table must open in that kind.
        WriteSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nCodeKind"), CodeKind::Unicode);
        m_doc = open(FixturePath("aj1-small.otf"));
        m_caller.show();
    }
    CKivrelDoc* m_doc = nullptr;
    QWidget m_caller;
};

TEST_F(PickerService, TheApplicationInstallsThePickerAndTheOutlineClipboard)
{
    EXPECT_TRUE(dynamic_cast<CharTableGlyphPicker*>(&CKerningGlyphPicker::Current()));
    EXPECT_TRUE(KvGlyphClipboardHooks().outlineDataSource);
    EXPECT_TRUE(KvGlyphClipboardHooks().pasteToGlyph);
}

TEST_F(PickerService, OkAnswersThePickedGlyphsAndCancelNothing)
{
    ASSERT_TRUE(m_doc);
    const uint16_t a = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    const uint16_t i = m_doc->GetGlyphIndex(0x3044, 0, CodeKind::Unicode, 0);
    GlyphPickRequest request;
    request.picked = {i};
    ASSERT_TRUE(Pick(request, 0x3042, true));
    // The glyph picked is added after those already in the request, not put in their place.
    EXPECT_EQ(request.picked, (std::vector<uint16_t>{i, a}));
    EXPECT_TRUE(m_caller.isEnabled());

    GlyphPickRequest cancelled;
    cancelled.picked = {i};
    // The cell is clicked here as well, so the unchanged list shows that Cancel drops the click.
    EXPECT_FALSE(Pick(cancelled, 0x3042, false));
    EXPECT_EQ(cancelled.picked, (std::vector<uint16_t>{i}));
    EXPECT_TRUE(m_caller.isEnabled());
}

} // namespace
