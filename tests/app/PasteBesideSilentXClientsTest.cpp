// Every paste the user asks for, beside another X client that owns the
// clipboard and lists its types at once, but then never sends the data, or
// sends it only after the toolkit has given up on it: the paste waits out
// one time-out at most, stops, and says that the clipboard does not answer;
// the same paste again asks the owner nothing until the clipboard changes.
// Needs the X platform: TestsOnAPrivateXDisplay runs it on a private server.

#include "app/ChildFrameBmp.h"
#include "bitmap/FontBitmapView.h"
#include "chartable/CharTableLayout.h"
#include "chartable/CharTableWnd.h"
#include "exchange/ImportBMPFileDialog.h"
#include "formats/GlyphClipboardFormat.h"
#include "platform/ClipboardTypes.h"
#include "platform/ModalRunner.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "XClipboardOwner.h"

#include "common/MainWindowFixture.h"
#include "common/TestTimeLimit.h"

#include <QContextMenuEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr unsigned kGlyphPasteId = 57637;
constexpr unsigned kCharTableCommandId = 32814;
constexpr unsigned kPreviewCommandId = 33094;
constexpr int kShownPromptlyMs = 2000;

class PasteBesideSilentXClients : public SmallFontOnFrameTest {
protected:
    void TearDown() override
    {
        ModalRunner<CImportBMPFileDialog>::Install({});
        SmallFontOnFrameTest::TearDown();
    }
    QAction* barButton(unsigned id)
    {
        for (QAction* action : main().bars().commandActions())
            if (CCmdTarget::CommandIdOf(*action) == id)
                return action;
        return nullptr;
    }
    static QRect firstGlyphCell(CCharTableWnd& table)
    {
        const CCharTableLayout& layout = table.layout();
        for (int row = layout.m_nTopRow; row < layout.m_nRowCount && row < layout.m_nTopRow + layout.m_nVisibleRows; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (layout.CellHasGlyph(column, row))
                    return table.CellRect(column, row);
        ADD_FAILURE() << "no glyph in view";
        return {};
    }
    // 文字一覧 opened with its command, the menu of a cell showing a glyph
    // opened as a right click opens it, and 貼り付け chosen there.
    void openCharTable()
    {
        if (state().pCharTableWnd.isNull()) {
            main().RunCommand(kCharTableCommandId);
            settle();
        }
    }
    void pasteInCharTable()
    {
        auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
        ASSERT_NE(table, nullptr);
        const QPoint at = firstGlyphCell(*table).center();
        bool chosen = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer.stop();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("貼り付け") && action->isEnabled()) {
                    chosen = true;
                    action->trigger();
                }
            menu->close();
        });
        timer.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->mapToGlobal(at));
        QCoreApplication::sendEvent(table, &event);
        settle();
        EXPECT_TRUE(chosen) << "貼り付け was on in the cell's menu";
    }
    // The bitmap window opened on a scan through ファイル > インポート >
    // ビットマップファイル, then Ctrl+V in its canvas.
    void openBitmapWindow()
    {
        if (!dynamic_cast<CChildFrameBmp*>(main().MDIGetActive())) {
            const QString image = scanImage(QStringLiteral("scan.png"));
            ModalRunner<CImportBMPFileDialog>::Install([image](CImportBMPFileDialog& dialog) {
                dialog.selectFile(image);
                dialog.m_bAuto = false;
                return int(QDialog::Accepted);
            });
            EXPECT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("インポート(&I)"),
                                        QStringLiteral("ビットマップファイル(&B)...")}));
        }
    }
    void pasteInBitmapWindow()
    {
        auto* frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        ASSERT_NE(frame, nullptr);
        QAction* paste = menuBarItem({QStringLiteral("編集(&E)"), QStringLiteral("貼り付け(&P)")});
        ASSERT_TRUE(paste && paste->isEnabled());
        QWidget* canvas = frame->bitmapView()->canvas();
        QApplication::setActiveWindow(&main());
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
        settle();
    }
    // The preview opened with its button (the font installed for the time
    // being, as the user agrees), then Ctrl+V in its page.
    void openPreview()
    {
        if (m_doc->m_pPreviewWnd.isNull()) {
            recorder().scriptAnswers({IDYES});
            if (QAction* button = barButton(kPreviewCommandId))
                button->trigger();
            settle();
        }
    }
    void pasteInPreview()
    {
        auto* preview = dynamic_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data());
        ASSERT_NE(preview, nullptr);
        QAction* paste = preview->Action(CGlyphPreviewWnd::ID_PASTE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return paste->isEnabled(); }, kShownPromptlyMs));
        QApplication::setActiveWindow(preview);
        preview->View()->setFocus();
        QTest::keyClick(preview->View(), Qt::Key_V, Qt::ControlModifier);
        settle();
    }
    void pasteInGlyphWindow()
    {
        QAction* paste = barButton(kGlyphPasteId);
        ASSERT_TRUE(paste && QTest::qWaitFor([&] { return paste->isEnabled(); }, kShownPromptlyMs));
        pressOnView(Qt::Key_V, Qt::ControlModifier);
    }
    // How many times the message that the clipboard does not answer was shown,
    // and whether nothing else was.
    ::testing::AssertionResult toldNotAnswering(size_t times)
    {
        size_t told = 0;
        QStringList others;
        for (const MessageRequest& shown : recorder().messages())
            if (shown.text == ClipboardTypes::NotAnsweringText())
                ++told;
            else
                others << shown.text;
        if (told == times && others.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "told " << told << " times; also shown: "
                                             << others.join(u'|').toStdString();
    }
};

TEST_F(PasteBesideSilentXClients, EveryPasteWaitsOutOneTimeOutAtMostAndSaysTheClipboardDoesNotAnswer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    AllowLongerTestTime(2);
    const QString display = qEnvironmentVariable("DISPLAY");
    // What every paste takes: outlines of this program and its sibling,
    // rich text, a picture, the preview's frames.
    const std::vector<QByteArray> types{kKivrelClipboardMime, kMendroClipboardMime, "text/rtf", "image/png",
                                        CGlyphPreviewView::kFramesMimeType.toLatin1()};
    XClipboardOwner::Answers never;
    never.dataNever = true;
    XClipboardOwner::Answers late;
    late.dataDelayMs = ClipboardTypes::kOwnerTimeOutMs + 1000;
    const struct {
        const char* name;
        XClipboardOwner::Answers answers;
    } owners[] = {{"never sends the data", never}, {"sends it after the time-out", late}};
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<void()> paste;
    } routes[] = {
        {"Ctrl+V in the glyph window", [] {}, [&] { pasteInGlyphWindow(); }},
        {"貼り付け in 文字一覧", [&] { openCharTable(); }, [&] { pasteInCharTable(); }},
        {"Ctrl+V in the preview", [&] { openPreview(); }, [&] { pasteInPreview(); }},
        {"Ctrl+V in the bitmap window", [&] { openBitmapWindow(); }, [&] { pasteInBitmapWindow(); }},
    };
    QAction* pasteButton = barButton(kGlyphPasteId);
    ASSERT_NE(pasteButton, nullptr);
    // The button shows what the program read last: each owner's copy is
    // read once it alone has changed the clipboard.
    const auto buttonComesTo = [&](bool enabled) {
        return QTest::qWaitFor([&] { return pasteButton->isEnabled() == enabled; }, kShownPromptlyMs);
    };
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t points = glyph.m_Outline.size();
    for (const auto& route : routes)
        for (const auto& kind : owners) {
            SCOPED_TRACE(std::string(route.name) + ", beside an owner that " + kind.name);
            route.open();
            ASSERT_TRUE(buttonComesTo(false));
            auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{types}, false,
                                                           kind.answers);
            ASSERT_TRUE(owner->Running());
            ASSERT_TRUE(buttonComesTo(true)) << "the type list was read";
            recorder().clear();
            const long before = owner->Requests();
            route.paste();
            EXPECT_EQ(owner->Requests() - before, 1) << "one request, and so one time-out at most";
            EXPECT_TRUE(toldNotAnswering(1));
            route.paste();
            EXPECT_EQ(owner->Requests() - before, 1) << "the same paste again asked the owner";
            EXPECT_TRUE(toldNotAnswering(2));
            owner.reset();
            ASSERT_TRUE(buttonComesTo(false)) << "the owner's going was read";
        }
    EXPECT_EQ(glyph.m_Outline.size(), points);
    EXPECT_FALSE(m_doc->IsModified()) << "nothing was pasted into the font";
}

} // namespace
