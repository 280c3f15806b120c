// The bars' buttons follow what changes what a command can do, soon after it
// happens, with nothing updating them on a clock: a selection made with the
// mouse or the keys, a change to the font, another child window made
// active, another program filling the clipboard, a tool window closed by
// whatever closes it, a zoom that no input made. Each step goes through the
// user's route (a click at the pixel, a key) or the one the window manager
// or another copy takes, and waits for the button, which no test asks to
// update.

#include "app/ChildFrameZoom.h"
#include "app/CopyChannel.h"
#include "app/MeterStatusBar.h"
#include "app/SliderButton.h"
#include "app/ViewToolBar.h"
#include "app/ZoomComboButton.h"
#include "model/ZoomSteps.h"
#include "platform/ClipboardTypes.h"
#include "platform/XSelectionReader.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "WindowManagerState.h"
#include "XClipboardOwner.h"

#include "common/MainWindowFixture.h"
#include "common/RetakingClipboardOwner.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCopyId = 57634;
constexpr unsigned kDeleteId = 32815;
constexpr unsigned kPasteId = 57637;
constexpr unsigned kSaveId = 57603;
constexpr unsigned kZoomOutId = 32794;
constexpr unsigned kFitId = 32795;
constexpr unsigned kCharListId = 32814;
constexpr unsigned kRelatedId = 33119;
constexpr unsigned kPreviewId = 33094;
constexpr int kPromptlyMs = 2000;

class CommandStatesFollowChanges : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_doc->m_Settings.bSnapToGrid = 0;
        QApplication::setActiveWindow(&main());
        settle();
    }
    QAction* button(unsigned id)
    {
        for (QAction* action : main().bars().commandActions())
            if (CCmdTarget::CommandIdOf(*action) == id)
                return action;
        ADD_FAILURE() << "no button for " << id;
        return nullptr;
    }
    // Whether the button comes to show that state without anyone asking.
    bool comesTo(unsigned id, bool enabled)
    {
        QAction* action = button(id);
        return action && QTest::qWaitFor([&] { return action->isEnabled() == enabled; }, kPromptlyMs);
    }
    // Whether the button comes to be enabled and checked so.
    bool comesTo(unsigned id, bool enabled, bool checked)
    {
        QAction* action = button(id);
        return action && QTest::qWaitFor([&] { return action->isEnabled() == enabled && action->isChecked() == checked; },
                                         kPromptlyMs);
    }
    // A click on the button where a bar shows it.
    void click(unsigned id)
    {
        QAction* action = button(id);
        for (QToolBar* bar : main().bars().dockingBars())
            if (QWidget* shown = action ? bar->widgetForAction(action) : nullptr; shown && shown->isVisible()) {
                QTest::mouseClick(shown, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no bar shows the button " << id;
    }
    // 文字一覧, 関連文字一覧 and プレビュー opened with their buttons, where
    // not open yet (文字一覧 opens with a font that closed with it open); the
    // preview first installs the font for the time being, as the user agrees.
    void openToolWindows()
    {
        const std::pair<unsigned, std::function<bool()>> windows[] = {
            {kCharListId, [&] { return !state().pCharTableWnd.isNull(); }},
            {kRelatedId, [&] { return m_doc->IsRelatedWindowOpen(); }},
            {kPreviewId, [&] { return !m_doc->m_pPreviewWnd.isNull(); }},
        };
        for (const auto& [id, open] : windows) {
            if (!open()) {
                if (id == kPreviewId && !m_doc->m_bTemporaryInstalled)
                    recorder().scriptAnswers({IDYES});
                click(id);
                settle();
            }
            EXPECT_TRUE(open()) << id;
            EXPECT_TRUE(comesTo(id, true, true)) << id;
        }
    }
    // The three tool windows the view bar's buttons open and close, each
    // with its button and where the program holds it (null when closed).
    struct ToolWindow {
        const char* window;
        unsigned id;
        std::function<QWidget*()> find;
    };
    std::vector<ToolWindow> toolWindows()
    {
        return {
            {"文字一覧", kCharListId, [this] { return state().pCharTableWnd.data(); }},
            {"関連文字一覧", kRelatedId, [this] { return m_doc->m_pRelatedWnd.data(); }},
            {"プレビュー", kPreviewId, [this] { return m_doc->m_pPreviewWnd.data(); }},
        };
    }
    // The zoom box, the percentage and both sliders show the view's zoom.
    ::testing::AssertionResult zoomControlsShowTheView()
    {
        const int percent = ZoomPercentOfScale(view()->m_geom.zoom);
        const int position = ZoomPercentToSliderPosition(percent, view()->m_zoomLimits.unitsPerEm);
        const MainFrameBars& bars = main().bars();
        const QString text = QStringLiteral("%1%").arg(percent);
        const QString shown = QStringLiteral("box %1, percentage %2, status slider %3, bar slider %4")
                                  .arg(bars.viewBar->zoomCombo()->text(), bars.statusBar->zoomButton()->text())
                                  .arg(bars.statusBar->zoomSlider()->value())
                                  .arg(bars.viewBar->zoomSlider()->position());
        if (bars.viewBar->zoomCombo()->text() == text && bars.statusBar->zoomButton()->text() == text
            && bars.statusBar->zoomSlider()->value() == position && bars.viewBar->zoomSlider()->position() == position)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view is at " << text.toStdString() << ", the controls show "
                                             << shown.toStdString();
    }
    ::testing::AssertionResult zoomControlsComeToTheView()
    {
        if (QTest::qWaitFor([&] { return bool(zoomControlsShowTheView()); }, kPromptlyMs))
            return ::testing::AssertionSuccess();
        return zoomControlsShowTheView();
    }
    // The glyph window fills the main window, so that the main window's size
    // is the view's.
    void fillMainWindowWithGlyph()
    {
        glyphFrame()->showMaximized();
        settle();
        ASSERT_TRUE(view()->m_bFitToWindow) << "全体表示 is on for a glyph just opened";
        ASSERT_TRUE(zoomControlsComeToTheView());
    }
    QWidget* port() { return view()->viewport(); }
    // What a user does meanwhile: a few clicks in the glyph and a few keys.
    void clickAndPressKeys()
    {
        view()->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(port(), Qt::LeftButton, {}, emptyPixel());
            QTest::keyClick(view(), Qt::Key_Shift);
            settle();
        }
    }
    const std::vector<CGlyphPoint>& outline() { return m_doc->m_CharData[size_t(view()->m_nGlyph)].m_Outline; }
    // An on-curve point of the shown glyph well inside the view.
    QPoint onCurvePixel()
    {
        const QRect inside = port()->rect().adjusted(60, 60, -60, -60);
        for (const CGlyphPoint& p : outline()) {
            const QPoint at = view()->GlyphToClient(p.x, p.y);
            if (p.IsOnCurve() && inside.contains(at))
                return at;
        }
        return {-1, -1};
    }
    // A pixel of the view far from every point.
    QPoint emptyPixel()
    {
        const QPoint corner = port()->rect().topLeft() + QPoint(view()->m_RulerSize.width() + 12, view()->m_RulerSize.height() + 12);
        for (const CGlyphPoint& p : outline())
            if ((view()->GlyphToClient(p.x, p.y) - corner).manhattanLength() < 40)
                return {-1, -1};
        return corner;
    }
};

TEST_F(CommandStatesFollowChanges, ASelectionMadeWithTheMouseOrTheKeysEnablesAndGreysTheEditButtons)
{
    ASSERT_TRUE(comesTo(kCopyId, false));
    const QPoint point = onCurvePixel();
    const QPoint empty = emptyPixel();
    ASSERT_NE(point, QPoint(-1, -1));
    ASSERT_NE(empty, QPoint(-1, -1));
    // Copy takes whole contours; Delete takes points too.
    const struct {
        const char* step;
        std::function<void()> act;
        bool copy, erase;
    } steps[] = {
        {"a point clicked", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, point); }, false, true},
        {"an empty place clicked", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, empty); }, false, false},
        {"everything selected with the keys", [&] { QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier); }, true, true},
        {"the selection dropped with a click", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, empty); }, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        view()->setFocus();
        s.act();
        EXPECT_TRUE(comesTo(kCopyId, s.copy));
        EXPECT_TRUE(comesTo(kDeleteId, s.erase));
    }
}

// 上書き保存 comes on with the first change and goes with the save.
TEST_F(CommandStatesFollowChanges, AChangeToTheFontEnablesSaveAndTheSaveGreysIt)
{
    ASSERT_TRUE(comesTo(kSaveId, false));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Right);
    ASSERT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(comesTo(kSaveId, true));
    QTest::keyClick(&main(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(comesTo(kSaveId, false));
}

// Two glyph windows, everything selected in one and nothing in the other:
// the edit buttons follow the window a click makes active.
TEST_F(CommandStatesFollowChanges, AnotherGlyphWindowMadeActiveBringsItsOwnStatesToTheBars)
{
    // A click on the title bar activates the window and leaves its selection.
    const auto clickTitle = [](CChildFrame* frame) {
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, frame->widget()->y() / 2));
    };
    CChildFrame* first = glyphFrame();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(comesTo(kCopyId, true));
    m_doc->ShowGlyph({1, 0, 0, 0, uint16_t(m_doc->GetGlyphIndex(0x3044, 0, 3, 0))});
    settle();
    CChildFrame* second = glyphFrame();
    ASSERT_NE(second, first);
    EXPECT_TRUE(comesTo(kCopyId, false));

    const struct {
        const char* route;
        std::function<void()> act;
        CChildFrame* active;
        bool selected;
    } switches[] = {
        {"a click on the first window's title", [&] { clickTitle(first); }, first, true},
        {"a click on the second window's title", [&] { clickTitle(second); }, second, false},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.route);
        s.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return glyphFrame() == s.active; }, kPromptlyMs));
        EXPECT_TRUE(comesTo(kCopyId, s.selected));
    }
}

// Another program copying or clearing the clipboard, while the user does
// nothing in this one, turns Paste on and off.
TEST_F(CommandStatesFollowChanges, AnotherProgramFillingTheClipboardEnablesPaste)
{
    ASSERT_TRUE(comesTo(kPasteId, false));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(comesTo(kPasteId, true));
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(comesTo(kPasteId, false));
}

// What another program copies: one type holding a value, or no type at all
// (a program taking the clipboard with nothing on it). It notes when this
// program asks what it holds, so that a step can wait until this program
// has seen it before the next copy comes.
class OtherProgramsCopy : public QMimeData {
public:
    OtherProgramsCopy(QString type, QVariant value, std::shared_ptr<bool> read)
        : m_type(std::move(type)), m_value(std::move(value)), m_read(std::move(read))
    {
    }
    QStringList formats() const override
    {
        *m_read = true;
        return m_type.isEmpty() ? QStringList() : QStringList{m_type};
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        *m_read = true;
        return type == m_type ? m_value : QVariant();
    }

private:
    QString m_type;
    QVariant m_value;
    std::shared_ptr<bool> m_read;
};

// A black square on white, which 貼り付け traces into a contour.
QImage SquarePicture()
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

// Other programs copying one after another while the user does nothing in
// this one: 貼り付け follows every copy, also one that comes after two
// copies of the same kind (text twice then an image, an image twice then
// text, the clipboard taken empty twice then rich text, ...), whichever
// kinds they are.
TEST_F(CommandStatesFollowChanges, PasteFollowsEveryCopyOfOtherProgramsWhateverCameBefore)
{
    const struct {
        const char* name;
        QString type;
        QVariant value;
        bool pastes;
    } kinds[] = {
        {"text", QStringLiteral("text/plain"), QStringLiteral("あ"), false},
        {"nothing", QString(), QVariant(), false},
        {"an image", QStringLiteral("application/x-qt-image"), SquarePicture(), true},
        {"rich text", QStringLiteral("text/rtf"), QByteArray("{\\rtf1 A}"), true},
    };
    ASSERT_TRUE(comesTo(kPasteId, false));
    for (const auto& twice : kinds)
        for (const auto& then : kinds) {
            if (then.pastes == twice.pastes)
                continue;
            for (const auto* copy : {&twice, &twice, &then}) {
                SCOPED_TRACE(std::string(twice.name) + " twice, then " + then.name + "; now " + copy->name);
                auto read = std::make_shared<bool>(false);
                QGuiApplication::clipboard()->setMimeData(new OtherProgramsCopy(copy->type, copy->value, read));
                EXPECT_TRUE(comesTo(kPasteId, copy->pastes));
                EXPECT_TRUE(QTest::qWaitFor([&] { return *read; }, kPromptlyMs)) << "the program saw the copy";
            }
        }
}

// An image copied twice, then the clipboard emptied (its owner gone):
// 貼り付け greys. Text twice, then an image: 貼り付け comes on, and the
// first click on it pastes the image.
TEST_F(CommandStatesFollowChanges, AfterTwoCopiesOfAKindTheClipboardEmptiedOrAnImageCopiedShowsAndPastes)
{
    const auto copy = [](const QString& type, const QVariant& value) {
        auto read = std::make_shared<bool>(false);
        QGuiApplication::clipboard()->setMimeData(new OtherProgramsCopy(type, value, read));
        EXPECT_TRUE(QTest::qWaitFor([&] { return *read; }, kPromptlyMs)) << "the program saw the copy";
    };
    const QString image = QStringLiteral("application/x-qt-image");
    copy(image, SquarePicture());
    copy(image, SquarePicture());
    ASSERT_TRUE(comesTo(kPasteId, true));
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(comesTo(kPasteId, false)) << "the clipboard emptied";

    copy(QStringLiteral("text/plain"), QStringLiteral("あ"));
    copy(QStringLiteral("text/plain"), QStringLiteral("い"));
    ASSERT_TRUE(comesTo(kPasteId, false));
    copy(image, SquarePicture());
    ASSERT_TRUE(comesTo(kPasteId, true));
    const size_t before = outline().size();
    click(kPasteId);
    EXPECT_GT(outline().size(), before) << "the first click pasted the image";
}

// An owner that takes the clipboard back after each read, offering another
// list of types each time (some 貼り付け takes, some not): over a stretch
// of time the program reads it a few times a second, never one read after
// another; once it stops, another program's copies show again with no input.
TEST_F(CommandStatesFollowChanges, AnOwnerTakingTheClipboardBackWithOtherTypesEachTimeIsReadAFewTimesASecond)
{
    ASSERT_TRUE(comesTo(kPasteId, false));
    RetakingClipboardOwner owner({{QStringLiteral("text/plain")},
                                  {QStringLiteral("text/plain"), QStringLiteral("text/html")},
                                  {QStringLiteral("application/x-qt-image")},
                                  {QStringLiteral("text/rtf"), QStringLiteral("text/plain")},
                                  {}},
                                 QByteArray("A"), 100000);
    QElapsedTimer stretch;
    stretch.start();
    owner.Offer();
    // The stretch ends early only when the owner has been read as often as
    // it takes the clipboard back.
    (void)QTest::qWaitFor([&] { return !owner.HasTimesLeft(); }, 3000);
    const double seconds = double(stretch.elapsed()) / 1000.0;
    EXPECT_GE(owner.TimesTakenBack(), 1) << "the owner's offer was read";
    EXPECT_LE(owner.TimesTakenBack(), int(seconds * 1000 / CWinApp::kClipboardRoundIntervalMs) + 2)
        << "reads in " << seconds << " s";
    owner.Stop();

    const struct {
        QString type;
        QVariant value;
        bool pastes;
    } copies[] = {
        {QStringLiteral("text/plain"), QStringLiteral("あ"), false},
        {QStringLiteral("application/x-qt-image"), SquarePicture(), true},
        {QStringLiteral("text/plain"), QStringLiteral("い"), false},
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.type.toStdString());
        QGuiApplication::clipboard()->setMimeData(new OtherProgramsCopy(copy.type, copy.value, std::make_shared<bool>()));
        EXPECT_TRUE(comesTo(kPasteId, copy.pastes));
    }
}

// A copy whose type list this program asks for, counting each time it asks
// it anything.
class CountedCopy : public QMimeData {
public:
    CountedCopy(QStringList types, std::shared_ptr<int> asked) : m_types(std::move(types)), m_asked(std::move(asked)) {}
    QStringList formats() const override
    {
        ++*m_asked;
        return m_types;
    }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override
    {
        ++*m_asked;
        return QVariant();
    }

private:
    QStringList m_types;
    std::shared_ptr<int> m_asked;
};

// Another program's copy is asked for its type list once, and every paste
// rule is decided from that list, whatever it holds; the clicks and keys
// that follow ask it nothing more until the clipboard changes again.
TEST_F(CommandStatesFollowChanges, ACopyIsAskedForItsTypesOnceAndClicksAndKeysAskNothingMore)
{
    const QStringList kinds[] = {{QStringLiteral("text/plain")},
                                 {QStringLiteral("text/plain"), QStringLiteral("image/png")},
                                 {QStringLiteral("application/x-kivrel-format")},
                                 {}};
    for (const QStringList& types : kinds) {
        SCOPED_TRACE(types.join(u' ').toStdString());
        auto asked = std::make_shared<int>(0);
        QGuiApplication::clipboard()->setMimeData(new CountedCopy(types, asked));
        ASSERT_TRUE(QTest::qWaitFor([&] { return *asked > 0; }, kPromptlyMs)) << "the copy was never asked";
        EXPECT_TRUE(comesTo(kPasteId, !types.isEmpty() && types != QStringList{QStringLiteral("text/plain")}));
        settle();
        EXPECT_EQ(*asked, 1) << "asked once for the copy";
        clickAndPressKeys();
        EXPECT_EQ(*asked, 1) << "asked again after clicks and keys";
    }
}

// A copy the commands' states have read is not read again until the
// clipboard changes, however long after that read the clicks and keys come:
// the pause after a read only paces the reads of changes.
TEST_F(CommandStatesFollowChanges, ClicksAndKeysLongAfterACopyWasReadAskItNothingMore)
{
    auto asked = std::make_shared<int>(0);
    QGuiApplication::clipboard()->setMimeData(new CountedCopy({QStringLiteral("image/png")}, asked));
    ASSERT_TRUE(comesTo(kPasteId, true));
    ASSERT_EQ(*asked, 1);
    // The program's own word that the pause after the read is over.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClipboardTypes::MsUntilReadDue() == 0; }, 10 * kPromptlyMs));
    // A round has run since: Ctrl+A brought Copy on.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(comesTo(kCopyId, true));
    clickAndPressKeys();
    EXPECT_TRUE(comesTo(kPasteId, true));
    EXPECT_EQ(*asked, 1) << "asked again after the pause";
}

// Other clients of the X server copying one after another while the user
// does nothing in this program: 貼り付け follows each copy, also one after
// two copies of the same kind, and greys when the clipboard's owner ends.
// Needs the X platform: TestsOnAPrivateXDisplay runs it on a private server.
TEST_F(CommandStatesFollowChanges, PasteFollowsEveryCopyOfOtherXClientsWhateverCameBefore)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    const struct {
        const char* name;
        std::vector<QByteArray> types;
        bool pastes;
    } kinds[] = {
        {"text", {"UTF8_STRING", "text/plain;charset=utf-8"}, false},
        {"nothing", {}, false},
        {"an image", {"image/png"}, true},
        {"rich text", {"text/rtf"}, true},
    };
    std::unique_ptr<XClipboardOwner> owner;
    // A new owner takes the clipboard from the one before; each waits until
    // this program has read it.
    const auto copy = [&](const std::vector<QByteArray>& types) {
        owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{types}, false);
        EXPECT_TRUE(owner->Running());
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner->Reads() > 0; }, kPromptlyMs)) << "the program read the copy";
    };
    ASSERT_TRUE(comesTo(kPasteId, false));
    for (const auto& twice : kinds)
        for (const auto& then : kinds) {
            if (then.pastes == twice.pastes)
                continue;
            for (const auto* kind : {&twice, &twice, &then}) {
                SCOPED_TRACE(std::string(twice.name) + " twice, then " + then.name + "; now " + kind->name);
                copy(kind->types);
                EXPECT_TRUE(comesTo(kPasteId, kind->pastes));
            }
        }
    copy({"image/png"});
    copy({"image/png"});
    ASSERT_TRUE(comesTo(kPasteId, true));
    owner.reset();
    EXPECT_TRUE(comesTo(kPasteId, false)) << "the image's owner ended";
}

// An X client that takes the clipboard back after each read, with another
// list of types each time: over a stretch of time this program reads it a
// few times a second; once it stops, another client's copy shows with no
// input. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, AnXClientTakingTheClipboardBackWithOtherTypesEachTimeIsReadAFewTimesASecond)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    auto owner = std::make_unique<XClipboardOwner>(
        display, std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}, {"UTF8_STRING", "text/html"}, {"image/png"}, {"text/rtf"}, {}},
        true);
    ASSERT_TRUE(owner->Running());
    QElapsedTimer stretch;
    stretch.start();
    // A stretch of time: nothing ends it early.
    (void)QTest::qWaitFor([] { return false; }, 3000);
    const double seconds = double(stretch.elapsed()) / 1000.0;
    EXPECT_GE(owner->Reads(), 1);
    EXPECT_LE(owner->Reads(), int(seconds * 1000 / CWinApp::kClipboardRoundIntervalMs) + 2) << "reads in " << seconds << " s";
    owner.reset();
    ASSERT_TRUE(comesTo(kPasteId, false));
    for (const bool image : {true, false}) {
        SCOPED_TRACE(image ? "an image" : "text");
        owner = std::make_unique<XClipboardOwner>(
            display, std::vector<std::vector<QByteArray>>{{image ? QByteArray("image/png") : QByteArray("UTF8_STRING")}},
            false);
        EXPECT_TRUE(comesTo(kPasteId, image));
    }
}

// An X client that owns the clipboard and never answers (a program hung
// with something copied): this program waits out one time-out for its copy,
// then clicks and keys ask it nothing, and 貼り付け stays grey. Another
// client's copy after it shows as ever. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, AnXClientThatNeverAnswersCostsOneTimeOutForItsCopyAndNothingForClicksOrKeys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(comesTo(kPasteId, false));
    XClipboardOwner::Answers never;
    never.never = true;
    auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false, never);
    ASSERT_TRUE(owner->Running());
    // The one read waits out the toolkit's time-out before this returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->Requests() > 0; }, 30000)) << "the copy was never asked";
    settle();
    EXPECT_EQ(owner->Requests(), 1) << "one request for the type list";
    clickAndPressKeys();
    EXPECT_EQ(owner->Requests(), 1) << "clicks and keys asked the owner again";
    EXPECT_TRUE(comesTo(kPasteId, false));

    auto next = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false);
    ASSERT_TRUE(next->Running());
    EXPECT_TRUE(comesTo(kPasteId, true)) << "another client's copy after it";
}

// An X client that never answers and takes the clipboard again from a new
// window every second: it stays one owner, the one whose read timed out, so
// the long pause after that read holds, and the program is not asked to wait
// out another time-out within it. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, AnXClientThatNeverAnswersAndRetakesTheClipboardFromNewWindowsKeepsTheLongPause)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(comesTo(kPasteId, false));
    XClipboardOwner::Answers hung;
    hung.never = true;
    hung.retakeEveryMs = 1000;
    auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false, hung);
    ASSERT_TRUE(owner->Running());
    // The first read waits out the time-out before this returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->Requests() > 0; }, 30000)) << "the copy was never asked";
    settle();
    const long retakes = owner->Retakes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->Retakes() > retakes + 1 && ClipboardTypes::ChangeWaiting(); }, 30000))
        << "the program saw the owner take the clipboard again";
    EXPECT_GT(ClipboardTypes::MsUntilReadDue(), ClipboardTypes::kOwnerTimeOutMs)
        << "the change is read within the long pause after the time-out";
    // Two retakes more: none of them is read.
    const long seen = owner->Retakes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->Retakes() >= seen + 2; }, 30000));
    settle();
    EXPECT_EQ(owner->Requests(), 1) << "asked again within the pause";
}

// An X client listing a great many types: the program reads the list once,
// keeps no more of it than it can use, and names those without a round trip
// to the server for each, so the read ends well within one time-out (the
// toolkit's own took 40 s for 300,000 types). A type within the kept part
// counts wherever it stands there. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, AnXClientListingAGreatManyTypesIsReadWithinOneTimeOut)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    const auto many = [](size_t count, size_t rtfAt) {
        std::vector<QByteArray> types;
        for (size_t i = 0; i < count; ++i)
            types.push_back(i == rtfAt ? QByteArray("text/rtf") : "application/x-listed-" + QByteArray::number(qulonglong(i)));
        return types;
    };
    // The owner lists TARGETS before its own types.
    const size_t kept = XSelectionReader::kMaxTypes - 1;
    const struct {
        const char* name;
        std::vector<QByteArray> types;
    } owners[] = {{"rich text last of those kept", many(kept, kept - 1)}, {"rich text first of 300,000", many(300000, 0)}};
    for (const auto& kind : owners) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(comesTo(kPasteId, false));
        auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{kind.types}, false);
        ASSERT_TRUE(owner->Running());
        EXPECT_TRUE(QTest::qWaitFor([&] { return button(kPasteId)->isEnabled(); }, ClipboardTypes::kOwnerTimeOutMs))
            << "the list was read within one time-out";
        EXPECT_EQ(owner->Requests(), 1);
        EXPECT_LE(size_t(ClipboardTypes::ForPaste().size()), XSelectionReader::kMaxTypes);
        owner.reset();
    }
}

// A picture in PNG, as X clients offer one.
QByteArray SquarePng()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SquarePicture().save(&buffer, "PNG");
    return bytes;
}

// An X client that never answers lets its copy's read time out, and then
// ends; the next client, given its slot by the server and so the very window
// id it owned the clipboard from, copies a picture before the program has
// read the clipboard emptied: the long pause after the time-out held the
// hung client alone, so 貼り付け comes on as promptly as after any copy, and
// pastes the picture. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, ANewXClientInTheSlotOfAnOwnerThatHungIsReadAtOnce)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(comesTo(kPasteId, false));
    XClipboardOwner::Answers never;
    never.never = true;
    auto hung = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false, never);
    ASSERT_TRUE(hung->Running());
    // The one read waits out the toolkit's time-out before this returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->Requests() > 0; }, 30000)) << "the copy was never asked";
    settle();
    ASSERT_GT(ClipboardTypes::MsUntilReadDue(), ClipboardTypes::kOwnerTimeOutMs) << "the long pause after the time-out";
    const xcb_window_t slot = hung->Window();
    ASSERT_TRUE(EndAndWaitUntilUnowned(hung, QClipboard::Clipboard));
    XClipboardOwner::Answers picture;
    picture.contents = {{"image/png", SquarePng()}};
    auto next = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false,
                                                  picture);
    ASSERT_TRUE(next->Running());
    ASSERT_EQ(next->Window(), slot) << "the server gave the new client another slot: nothing to show here";
    EXPECT_TRUE(comesTo(kPasteId, true)) << "the new client's copy waited out the hung one's pause";
    const size_t before = outline().size();
    click(kPasteId);
    settle();
    EXPECT_GT(outline().size(), before) << "the picture was pasted";
}

// An X client that answers each request a second late: 貼り付け comes on
// once its type list has come, the clicks and keys after it ask nothing,
// and a click on 貼り付け asks only for the picture, which it traces.
TEST_F(CommandStatesFollowChanges, AnXClientThatAnswersLateIsAskedOnceForItsTypesAndOnceForThePicturePasted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(comesTo(kPasteId, false));
    XClipboardOwner::Answers late;
    late.delayMs = 1000;
    late.contents = {{"image/png", SquarePng()}};
    auto owner = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"image/png"}}, false, late);
    ASSERT_TRUE(owner->Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(kPasteId)->isEnabled(); }, 30000));
    EXPECT_EQ(owner->Requests(), 1);
    clickAndPressKeys();
    EXPECT_EQ(owner->Requests(), 1) << "clicks and keys asked the owner again";
    const size_t before = outline().size();
    click(kPasteId);
    settle();
    EXPECT_GT(outline().size(), before) << "the picture was pasted";
    EXPECT_EQ(owner->Requests(), 2) << "the paste asked for the picture alone";
}

// An X client that answers late and takes the clipboard back after each
// answer, with other types each time: each read is followed by a pause of
// several times its length, so over a stretch of time the program spends
// most of it free. One that answers only after the toolkit gave up on it
// held the program for the whole time-out, the longest read there is, and
// gets the longest pause. Needs the X platform, as above.
TEST_F(CommandStatesFollowChanges, AnXClientThatAnswersLateAndTakesTheClipboardBackIsReadWithALongPauseAfterEachRead)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    const struct {
        int delayMs;
        int stretchMs;
    } owners[] = {{1000, 12000}, {ClipboardTypes::kOwnerTimeOutMs + 1000, 27000}};
    for (const auto& kind : owners) {
        SCOPED_TRACE("answering " + std::to_string(kind.delayMs) + " ms late");
        XClipboardOwner::Answers late;
        late.delayMs = kind.delayMs;
        auto owner = std::make_unique<XClipboardOwner>(
            display, std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}, {"image/png"}, {"text/rtf"}}, true, late);
        ASSERT_TRUE(owner->Running());
        QElapsedTimer stretch;
        stretch.start();
        // A stretch of time: nothing ends it early.
        (void)QTest::qWaitFor([] { return false; }, kind.stretchMs);
        const double seconds = double(stretch.elapsed()) / 1000.0;
        const int read = std::min(kind.delayMs, ClipboardTypes::kOwnerTimeOutMs);
        const int cycle = read * (1 + ClipboardTypes::kSlowReadPauseFactor);
        EXPECT_GE(owner->Reads(), 1);
        EXPECT_LE(owner->Requests(), int(seconds * 1000 / cycle) + 2) << "requests in " << seconds << " s";
    }
}

// Closing the font closes its tool windows: their buttons go grey and
// unchecked, whichever way it closed, with nothing done afterwards.
TEST_F(CommandStatesFollowChanges, ClosingTheFontTurnsTheButtonsOfItsWindowsOff)
{
    const struct {
        const char* route;
        std::function<void()> close;
    } routes[] = {
        {"ファイル > 閉じる",
         [&] { EXPECT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")})); }},
        {"the last glyph window's ×", [&] { glyphFrame()->close(); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        if (!m_doc)
            m_doc = open(FixturePath(QString::fromLatin1(FontFixture())));
        ASSERT_NE(m_doc, nullptr);
        QApplication::setActiveWindow(&main());
        openToolWindows();
        QApplication::setActiveWindow(&main());
        settle();
        route.close();
        ASSERT_EQ(documentCount(0), 0) << "the font closed";
        m_doc = nullptr;
        EXPECT_TRUE(comesTo(kCharListId, false, false)) << "文字一覧";
        EXPECT_TRUE(comesTo(kRelatedId, false, false)) << "関連文字一覧";
        EXPECT_TRUE(comesTo(kPreviewId, false, false)) << "プレビュー";
    }
}

// The window manager closes a tool window (its close event, no input to the
// program) while the main window keeps the focus: its button unchecks.
TEST_F(CommandStatesFollowChanges, AToolWindowTheWindowManagerClosesUnchecksItsButton)
{
    openToolWindows();
    const std::vector<ToolWindow> windows = toolWindows();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        QApplication::setActiveWindow(&main());
        settle();
        QWidget* window = w.find();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->windowHandle(), nullptr);
        ASSERT_TRUE(comesTo(w.id, true, true));
        window->windowHandle()->close();
        EXPECT_TRUE(comesTo(w.id, true, false));
        EXPECT_EQ(QApplication::activeWindow(), &main());
    }
}

// Another client (a window manager, xdotool windowunmap) unmaps a tool
// window behind the program's back: the program still holds it shown, but
// its button unchecks, and one click on the button shows it again. Needs
// the X platform: TestsOnAPrivateXDisplay runs it on a private server.
TEST_F(CommandStatesFollowChanges, AToolWindowAnotherClientUnmapsUnchecksItsButtonAndOneClickShowsIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    openToolWindows();
    const std::vector<ToolWindow> windows = toolWindows();
    const auto mapped = [](QWidget* window) {
        return QTest::qWaitFor([&] { return window && window->windowHandle() && window->windowHandle()->isExposed(); },
                               kPromptlyMs);
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        QApplication::setActiveWindow(&main());
        QWidget* window = w.find();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(mapped(window));
        ASSERT_TRUE(comesTo(w.id, true, true));
        QProcess unmap;
        unmap.start(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), QString::number(window->winId())});
        ASSERT_TRUE(QTest::qWaitFor([&] { return unmap.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(unmap.exitCode(), 0);
        EXPECT_TRUE(comesTo(w.id, true, false)) << "unchecked once unmapped";
        click(w.id);
        EXPECT_EQ(w.find(), window) << "the same window, shown again";
        EXPECT_TRUE(mapped(w.find())) << "one click shows it";
        EXPECT_TRUE(comesTo(w.id, true, true));
    }
}

// Another client marks a tool window shaded in its window-manager state
// alone, as a window manager does that leaves a rolled-up window's ICCCM
// state normal: its button unchecks, and checks again once the mark is gone.
// Needs the X platform: TestsOnAPrivateXDisplay runs it on a private server.
TEST_F(CommandStatesFollowChanges, AToolWindowAnotherClientMarksShadedUnchecksItsButton)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    openToolWindows();
    for (const auto& w : toolWindows()) {
        SCOPED_TRACE(w.window);
        QWidget* window = w.find();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); },
                                    kPromptlyMs));
        ASSERT_TRUE(comesTo(w.id, true, true));
        ASSERT_TRUE(MarkWindowManagerState(window->winId(), {"_NET_WM_STATE_SHADED"}));
        EXPECT_TRUE(comesTo(w.id, true, false)) << "unchecked once marked shaded";
        ASSERT_TRUE(MarkWindowManagerState(window->winId(), {}));
        EXPECT_TRUE(comesTo(w.id, true, true)) << "checked once the mark is gone";
    }
}

// A window manager takes a tool window out of view without closing it:
// iconified, shaded, or moved to another desktop (a task bar's or a pager's
// request, sent as another client sends it, or the window manager's own
// binding on the title bar). Its button unchecks, and one
// click brings the same window back in view: mapped, normal, unshaded, on the
// desktop in view. Needs a window manager: TestsOnAPrivateXDisplay runs it
// under one.
TEST_F(CommandStatesFollowChanges, AToolWindowTakenOutOfViewUnderAWindowManagerUnchecksItsButtonAndOneClickShowsIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("KIVREL_TEST_PANEL"))
        GTEST_SKIP() << "needs a window manager on an X server: TestsOnAPrivateXDisplay runs it under one";
    const auto xdotool = [](const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000) && tool.exitCode() == 0;
    };
    // The user's own route to a shade: the wheel turned up over the title
    // bar (openbox's binding), which also lowers the window and gives the
    // focus away; the window is first brought to the top, under the pointer.
    const auto wheelOverTitleBar = [&](QWidget* window) {
        const QString id = QString::number(window->winId());
        if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id})
            || !QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, kPromptlyMs))
            return false;
        const QRect frame = window->frameGeometry();
        const QPoint title(frame.center().x(), (frame.top() + window->geometry().top()) / 2);
        return xdotool({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y())})
            && xdotool({QStringLiteral("click"), QStringLiteral("4")});
    };
    const struct {
        const char* how;
        std::function<bool(QWidget*)> takeAway;
    } routes[] = {
        {"iconified",
         [&](QWidget* w) { return xdotool({QStringLiteral("windowminimize"), QString::number(w->winId())}); }},
        {"moved to another desktop",
         [&](QWidget* w) {
             return xdotool({QStringLiteral("set_desktop_for_window"), QString::number(w->winId()), QStringLiteral("1")});
         }},
        {"shaded", [](QWidget* w) { return AskTheWindowManagerToShade(w->winId()); }},
        {"shaded with the wheel over its title bar", wheelOverTitleBar},
    };
    openToolWindows();
    // Asked afresh each time: a click that closes the window deletes it.
    const auto inView = [](const std::function<QWidget*()>& find) {
        return QTest::qWaitFor([&] {
            QWidget* window = find();
            return window && window->windowHandle() && window->windowHandle()->isExposed()
                && ShownInViewByTheWindowManager(window->winId());
        }, kPromptlyMs);
    };
    for (const auto& route : routes) {
        for (const auto& w : toolWindows()) {
            SCOPED_TRACE(std::string(w.window) + ", " + route.how);
            QApplication::setActiveWindow(&main());
            QWidget* window = w.find();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(inView(w.find));
            ASSERT_TRUE(comesTo(w.id, true, true));
            ASSERT_TRUE(route.takeAway(window));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ShownInViewByTheWindowManager(window->winId()); }, kPromptlyMs))
                << "the window manager took it out of view";
            EXPECT_TRUE(comesTo(w.id, true, false)) << "unchecked once out of view";
            const WId id = window->winId();
            click(w.id);
            EXPECT_TRUE(inView(w.find)) << "one click shows it: " << WindowManagerStateText(id);
            ASSERT_EQ(w.find(), window) << "the same window, shown again, not closed";
            EXPECT_TRUE(comesTo(w.id, true, true));
        }
    }
}

// With 全体表示 on, the window manager resizing the main window refits the
// glyph: the zoom controls follow, and 縮小 goes grey at the zoom's floor
// and comes back above it.
TEST_F(CommandStatesFollowChanges, AResizeThatRefitsTheGlyphBringsTheZoomControlsAlong)
{
    ASSERT_NO_FATAL_FAILURE(fillMainWindowWithGlyph());
    const QSize opened = main().size();
    const struct {
        const char* size;
        QSize to;
        bool zoomOut;
    } sizes[] = {
        {"larger", opened + QSize(300, 200), true},
        {"so small that the fit is the floor", QSize(420, 260), false},
        {"back as opened", opened, true},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        const double before = view()->m_geom.zoom;
        main().resize(s.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view()->m_geom.zoom != before; }, kPromptlyMs)) << "the glyph refits";
        EXPECT_TRUE(zoomControlsComeToTheView());
        if (!s.zoomOut)
            ASSERT_LE(view()->m_geom.zoom, ZoomOutFloor(view()->m_zoomLimits.unitsPerEm));
        EXPECT_TRUE(comesTo(kZoomOutId, s.zoomOut));
    }
}

// Another copy arranging every copy's main window (ウィンドウ > 全Kivrelを
// 整列して表示 there) moves and resizes this one through the copies' channel:
// the glyph refits and the zoom controls follow.
TEST_F(CommandStatesFollowChanges, AnotherCopyArrangingTheWindowsBringsTheZoomControlsAlong)
{
    ASSERT_NO_FATAL_FAILURE(fillMainWindowWithGlyph());
    ASSERT_TRUE(m_app->m_channel.Listen());
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    const double before = view()->m_geom.zoom;
    const QRect frame(0, 0, main().frameGeometry().width() / 2, main().frameGeometry().height() - 100);
    ASSERT_TRUE(CCopyChannel::Send(self, *MoveWindowMessage(frame)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->m_geom.zoom != before; }, 5000)) << "the glyph refits";
    EXPECT_TRUE(zoomControlsComeToTheView());
    m_app->m_channel.Close();
}

// A zoom turned with Ctrl and the wheel over the glyph turns 全体表示 off.
TEST_F(CommandStatesFollowChanges, AZoomTurnedWithTheWheelBringsTheZoomControlsAlong)
{
    ASSERT_NO_FATAL_FAILURE(fillMainWindowWithGlyph());
    const QPoint at = port()->rect().center();
    for (const int delta : {120, 120, -120}) {
        SCOPED_TRACE(delta);
        const double before = view()->m_geom.zoom;
        QWheelEvent wheel(at, port()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(port(), &wheel);
        ASSERT_NE(view()->m_geom.zoom, before);
        EXPECT_TRUE(zoomControlsComeToTheView());
        EXPECT_TRUE(comesTo(kFitId, true, false)) << "全体表示 is off";
    }
}

// A selection dragged out with the mouse: the buttons follow on the release,
// whatever the press asked for before the drag.
TEST_F(CommandStatesFollowChanges, ASelectionDraggedOutEnablesCopyOnTheRelease)
{
    ASSERT_TRUE(comesTo(kCopyId, false));
    const QPoint from = emptyPixel();
    ASSERT_NE(from, QPoint(-1, -1));
    const QPoint to = port()->rect().bottomRight() - QPoint(4, 4);
    view()->setFocus();
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    // The round the press asked for runs before the drag goes on.
    settle();
    settle();
    ASSERT_TRUE(comesTo(kCopyId, false));
    QTest::mouseMove(port(), (from + to) / 2);
    QTest::mouseMove(port(), to);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(comesTo(kCopyId, true));
}

// An owner of the clipboard that takes it again each time the program reads
// it: Paste follows its first offer, and the program then stops asking,
// where one read after another would use up every time it takes it back.
TEST_F(CommandStatesFollowChanges, AClipboardOwnerThatTakesItBackAfterEachReadIsAskedAFewTimes)
{
    ASSERT_TRUE(comesTo(kPasteId, false));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    RetakingClipboardOwner owner(QStringLiteral("application/x-qt-image"), picture);
    owner.Offer();
    EXPECT_TRUE(comesTo(kPasteId, true));
    for (int pass = 0; pass < 200 && owner.HasTimesLeft(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_LE(owner.TimesTakenBack(), 3);
    // A key reads the clipboard no sooner than its pace: at most one more read.
    const int before = owner.TimesTakenBack();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Shift);
    for (int pass = 0; pass < 200 && owner.HasTimesLeft(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_LE(owner.TimesTakenBack() - before, 1);
    EXPECT_TRUE(comesTo(kPasteId, true));
}

// The same owner offering frames of the preview while the preview is open:
// its Paste follows, at the same small cost.
TEST_F(CommandStatesFollowChanges, APreviewOpenFollowsTheClipboardAtTheSameCost)
{
    recorder().scriptAnswers({IDYES});
    click(kPreviewId);
    settle();
    auto* preview = dynamic_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data());
    ASSERT_NE(preview, nullptr);
    QAction* paste = preview->Action(CGlyphPreviewWnd::ID_PASTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paste->isEnabled(); }, kPromptlyMs));
    QApplication::setActiveWindow(&main());
    settle();
    RetakingClipboardOwner owner(CGlyphPreviewView::kFramesMimeType, QByteArray("frames"));
    owner.Offer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paste->isEnabled(); }, kPromptlyMs));
    for (int pass = 0; pass < 200 && owner.HasTimesLeft(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_LE(owner.TimesTakenBack(), 3);
}

} // namespace
