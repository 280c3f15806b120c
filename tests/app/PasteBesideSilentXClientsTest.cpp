// Every paste the user asks for, beside another X client that owns the
// clipboard and lists its types at once, but then never sends the data,
// sends it only after the toolkit has given up on it, or sends it in parts,
// each just inside the time-out: the paste waits out one time-out at most,
// stops, and says that the clipboard does not answer; the same paste again
// asks the owner nothing until the clipboard changes.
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

#include "CharTableCellMenu.h"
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

// A square of our own outline format, as another copy of the program puts it
// on the clipboard.
QByteArray SquareOutlineBlock()
{
    using namespace PointFlag;
    const std::vector<CGlyphPoint> square{{100, 100, OnCurveContourStart | Selected},
                                          {100, 600, OnCurve | Selected},
                                          {600, 600, OnCurve | Selected},
                                          {600, 100, OnCurve | ContourEnd | Selected}};
    return WriteKivrelClipboard(square, 880, 120, 1000);
}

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
        const std::optional<bool> on = UseCellMenuItem(*table, QStringLiteral("貼り付け"), true, [] { settle(); });
        EXPECT_EQ(on, std::optional<bool>(true)) << "貼り付け was on in the cell's menu";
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
    struct Route {
        const char* name;
        std::function<void()> open;
        std::function<void()> paste;
    };
    // Every window that pastes what another program copied.
    std::vector<Route> routes()
    {
        return {
            {"Ctrl+V in the glyph window", [] {}, [this] { pasteInGlyphWindow(); }},
            {"貼り付け in 文字一覧", [this] { openCharTable(); }, [this] { pasteInCharTable(); }},
            {"Ctrl+V in the preview", [this] { openPreview(); }, [this] { pasteInPreview(); }},
            {"Ctrl+V in the bitmap window", [this] { openBitmapWindow(); }, [this] { pasteInBitmapWindow(); }},
        };
    }
    // The button shows what the program read last: each owner's copy is
    // read once it alone has changed the clipboard.
    bool pasteButtonComesTo(bool enabled)
    {
        QAction* button = barButton(kGlyphPasteId);
        return button && QTest::qWaitFor([&] { return button->isEnabled() == enabled; }, kShownPromptlyMs);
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
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t points = glyph.m_Outline.size();
    for (const Route& route : routes())
        for (const auto& kind : owners) {
            SCOPED_TRACE(std::string(route.name) + ", beside an owner that " + kind.name);
            route.open();
            ASSERT_TRUE(pasteButtonComesTo(false));
            auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{types}, false,
                                                           kind.answers);
            ASSERT_TRUE(owner->Running());
            ASSERT_TRUE(pasteButtonComesTo(true)) << "the type list was read";
            recorder().clear();
            const long before = owner->Requests();
            route.paste();
            EXPECT_EQ(owner->Requests() - before, 1) << "one request, and so one time-out at most";
            EXPECT_TRUE(toldNotAnswering(1));
            route.paste();
            EXPECT_EQ(owner->Requests() - before, 1) << "the same paste again asked the owner";
            EXPECT_TRUE(toldNotAnswering(2));
            owner.reset();
            ASSERT_TRUE(pasteButtonComesTo(false)) << "the owner's going was read";
        }
    EXPECT_EQ(glyph.m_Outline.size(), points);
    EXPECT_FALSE(m_doc->IsModified()) << "nothing was pasted into the font";
}

// An owner that sends its data in parts, each part a little less than the
// time-out after the program took the one before: the paste is bounded as a
// whole, so it gives up one time-out after it asked, without taking the
// last parts, and says so.
TEST_F(PasteBesideSilentXClients, AnOwnerSendingItsDataInSlowPartsHoldsAPasteOneTimeOutInAll)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    AllowLongerTestTime(2);
    const QString display = qEnvironmentVariable("DISPLAY");
    const std::vector<QByteArray> types{kKivrelClipboardMime, "image/png", CGlyphPreviewView::kFramesMimeType.toLatin1()};
    XClipboardOwner::Answers inParts;
    inParts.parts = 3;
    inParts.partDelayMs = ClipboardTypes::kOwnerTimeOutMs * 9 / 20;
    // Enough for three parts of some length each.
    for (const QByteArray& type : types)
        inParts.contents[type] = QByteArray(3000, 'x');
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t points = glyph.m_Outline.size();
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        route.open();
        ASSERT_TRUE(pasteButtonComesTo(false));
        auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{types}, false, inParts);
        ASSERT_TRUE(owner->Running());
        ASSERT_TRUE(pasteButtonComesTo(true)) << "the type list was read";
        recorder().clear();
        route.paste();
        // Three parts and the empty one that ends them take the owner about
        // 1.35 time-outs; the paste stopped after one.
        EXPECT_LT(owner->PartsTaken(), inParts.parts + 1) << "the whole transfer was waited for";
        EXPECT_EQ(owner->Requests(), 2) << "its types and one type's data";
        EXPECT_TRUE(toldNotAnswering(1));
        owner.reset();
        ASSERT_TRUE(pasteButtonComesTo(false)) << "the owner's going was read";
    }
    EXPECT_EQ(glyph.m_Outline.size(), points);
    EXPECT_FALSE(m_doc->IsModified()) << "nothing was pasted into the font";
}

// The same owner sending its parts at once is read whole: a transfer in
// parts is taken as the owner sends it.
TEST_F(PasteBesideSilentXClients, AnOwnerSendingItsDataInQuickPartsIsPastedWhole)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(pasteButtonComesTo(false));
    XClipboardOwner::Answers inParts;
    inParts.parts = 4; // of the 36 bytes of the square, none empty
    inParts.contents[kKivrelClipboardMime] = SquareOutlineBlock();
    auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{kKivrelClipboardMime}},
                                                   false, inParts);
    ASSERT_TRUE(owner->Running());
    ASSERT_TRUE(pasteButtonComesTo(true));
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t points = glyph.m_Outline.size();
    recorder().clear();
    pasteInGlyphWindow();
    // The owner sees the last part taken soon after the paste.
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner->PartsTaken() == inParts.parts + 1; }, kShownPromptlyMs));
    EXPECT_EQ(glyph.m_Outline.size(), points + 4) << "the square was pasted";
    EXPECT_TRUE(toldNotAnswering(0));
}

} // namespace
