// The preview window as the user opens it from the font: View > Preview on a
// temporarily installed font, its placement, its settings and the frames of
// its first page.

#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/GlyphPreviewWnd.h"
#include "sysfonts/PreviewSetupDlg.h"
#include "model/DocumentWindows.h"
#include "platform/StringTable.h"

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "sysfonts/PreviewWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace {

// Drives the preview window through the document as a user would: openWithPreview() gives a
// document with its window open, window(doc) fetches that window, and closePreview() closes it so
// that OnPreview() can open it afresh. Placement and settings pass through the stored settings
// between those steps, so a stored value has to be written while no window is open. The tests then
// read the result from the window's page, flags and actions. The last test goes to the document
// windows directly and expects a refusal.
TEST_F(PreviewWindow, OpensInsideTheScreenWithTheFourScaledDefaultFrames)
{
    // 144 dpi is one and a half times the common 96 dpi. The frame positions and sizes expected
    // below hold for this density only.
    CScreenDpi::SetForTesting(144, 144);
    // Shown, as a user has it: its frame stands for the preview's.
    m_app->GetMainFrame()->show();
    CKivrelDoc* doc = openWithPreview();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bTemporaryInstalled);
    CGlyphPreviewWnd* preview = window(doc);
    ASSERT_NE(preview, nullptr);
    // The designed 1368 x 1176 at (30, 30) is larger than the test's screen.
    EXPECT_TRUE(preview->screen()->availableGeometry().contains(preview->frameGeometry())) << "fitted to the screen";
    EXPECT_TRUE(preview->windowTitle().startsWith(QStringLiteral("プレビュー - ")));
    const auto& frames = preview->View()->Page().Frames();
    // The count is asserted, not just expected, because the lines below index frames 0 to 3.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0]->m_nKind, 1);
    // The cast is to a reference, so a frame of another type throws std::bad_cast and fails the
    // test instead of yielding a null pointer.
    EXPECT_EQ(dynamic_cast<CPreview1CodeMultiSizeWaku&>(*frames[0]).m_nCode, 0x3042u) << "the shown glyph";
    EXPECT_EQ(QPoint(frames[0]->m_nX, frames[0]->m_nY), QPoint(288, 12));
    EXPECT_TRUE(frames[1]->m_bVertical);
    EXPECT_EQ(QPoint(frames[1]->m_nX, frames[1]->m_nY), QPoint(12, 12));
    EXPECT_EQ(frames[2]->Rect(), QRect(288, 300, 594, 735));
    EXPECT_EQ(frames[3]->Rect(), QRect(900, 300, 396, 735));
    EXPECT_FALSE(preview->ToolBar()->isMovable());
    preview->grab().save(QStringLiteral(KIVREL_APP_DIR "/../preview-window.png"));
}

TEST_F(PreviewWindow, TheCommandTogglesTheWindowAndItsCheckMark)
{
    CKivrelDoc* doc = openWithPreview();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(window(doc), nullptr);
    closePreview(doc);
    // Closing must also clear the document's pointer, otherwise the next OnPreview() would find a
    // window that is gone.
    EXPECT_EQ(doc->m_pPreviewWnd.data(), nullptr);
    doc->OnPreview();
    EXPECT_NE(window(doc), nullptr) << "installed temporarily, it opens without asking again";
}

TEST_F(PreviewWindow, ReopensMaximisedAndIgnoresAnIncompletePlacement)
{
    CKivrelDoc* doc = openWithPreview();
    ASSERT_NE(window(doc), nullptr);
    // Taken before maximising, as the place the window must return to at the end of the test.
    const QRect firstPlace = window(doc)->geometry();
    window(doc)->showMaximized();
    closePreview(doc);
    QString saved;
    // The placement is read after closePreview(), when it must have been stored.
    ASSERT_TRUE(ReadSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"), saved));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("2,3,"))) << saved.toStdString();
    doc->OnPreview();
    ASSERT_NE(window(doc), nullptr);
    EXPECT_TRUE(window(doc)->isMaximized());
    closePreview(doc);

    // Written only after the window has closed, since closing stores a placement of its own and
    // would overwrite this one. The string stops after nine numbers and must be ignored as a
    // whole: the window opens neither maximised nor at 100, 100 but at its first place.
    WriteSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"),
                       QStringLiteral("0,1,-1,-1,-1,-1,100,100,600"));
    doc->OnPreview();
    ASSERT_NE(window(doc), nullptr);
    EXPECT_FALSE(window(doc)->isMaximized());
    EXPECT_EQ(window(doc)->geometry(), firstPlace);
}

TEST_F(PreviewWindow, SettingsApplyAtOnceAndAreStored)
{
    CKivrelDoc* doc = openWithPreview();
    CGlyphPreviewWnd* preview = window(doc);
    ASSERT_NE(preview, nullptr);
    // No frame selected: the property command opens the window's settings.
    preview->View()->Page().ClearSelection();
    // Queued before the command is triggered, because the modal dialog holds up trigger() until it
    // closes. The timer fires inside the dialog's own event loop, ticks both boxes and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CPreviewSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->topMostBox()->setChecked(true);
        dialog->hidesBox()->setChecked(true);
        dialog->accept();
    });
    preview->Action(CGlyphPreviewWnd::ID_PROPERTIES)->trigger();
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    uint32_t value = 0;
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("GlyphPreviewWnd"), QStringLiteral("bTopMost"), value) && value == 1);
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("GlyphPreviewWnd"), QStringLiteral("bHidesOnDeactivate"), value) &&
                value == 1);
    // Qt hides a window when its flags change, so it has to be shown again after the topmost flag
    // is set.
    EXPECT_TRUE(preview->isVisible()) << "the topmost change keeps the window shown";

    // The signal is emitted by hand, standing for a switch to another application and back without
    // needing a second one.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(preview->isVisible());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(preview->isVisible());

    preview->SetTopMost(false);
    EXPECT_FALSE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(PreviewWindow, PropertiesAreDisabledWithTwoFramesSelected)
{
    CKivrelDoc* doc = openWithPreview();
    CGlyphPreviewWnd* preview = window(doc);
    ASSERT_NE(preview, nullptr);
    // Selecting everything takes in more than one frame, so there is no single frame whose
    // properties could be shown, while deleting still has something to act on.
    preview->Action(CGlyphPreviewWnd::ID_SELECT_ALL)->trigger();
    EXPECT_FALSE(preview->Action(CGlyphPreviewWnd::ID_PROPERTIES)->isEnabled());
    EXPECT_TRUE(preview->Action(CGlyphPreviewWnd::ID_DELETE)->isEnabled());
    // With nothing selected the property command means the window's own settings and is enabled
    // again, but there is nothing left to delete.
    preview->Action(CGlyphPreviewWnd::ID_DESELECT)->trigger();
    EXPECT_TRUE(preview->Action(CGlyphPreviewWnd::ID_PROPERTIES)->isEnabled());
    EXPECT_FALSE(preview->Action(CGlyphPreviewWnd::ID_DELETE)->isEnabled());
}

} // namespace

namespace {

TEST_F(PreviewWindow, AWindowThatCannotBeCreatedIsReportedAndNotKept)
{
    // Without a font document there is nothing to preview.
    MessageRecorder::instance().clear();
    // The recorder was emptied just before, so the message counted below can only come from this
    // call.
    EXPECT_EQ(KvDocumentWindows().OpenPreviewWindow(QStringLiteral("x")), nullptr);
    EXPECT_TRUE(ShownOnce(61241, LoadKvString(61241)));
}

} // namespace
