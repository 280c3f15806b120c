// Paste in the program's text fields where users meet them: the glyph
// window's zoom box, the bitmap window's text box and font bar, the preview's
// 書式設定 and every dialog the menus and other windows open. With nothing on
// the clipboard the paste keys and the context menu change nothing and the
// program goes on; a copy is asked for its types once and for its data only
// for a paste; beside another X client that owns the clipboard and never
// answers, no right-click or paste key asks it anything more. A middle click
// pastes the primary selection of a client that answers each request in
// time, however slowly, and asks one that hung nothing more while it holds
// the selection, however often it takes it again.

#include "app/ChildFrameBmp.h"
#include "app/MainFrameBars.h"
#include "app/ViewToolBar.h"
#include "app/ZoomComboButton.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/TransparentEdit.h"
#include "platform/ClipboardTypes.h"
#include "platform/CommandIds.h"
#include "platform/MessageService.h"
#include "sheets/AddGlyphDlg.h"
#include "sysfonts/GlyphPreviewPropertyDlg.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "DialogRoutes.h"
#include "XClipboardOwner.h"

#include "common/TestTimeLimit.h"
#include "common/TextFieldDriving.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr unsigned kBitmapTextToolId = 32950;
constexpr unsigned kPreviewButtonId = 33094;

using FieldAction = std::function<void(QWidget& field)>;

// A field of one of the program's windows, reached as the user reaches it;
// `use` runs on it while it is shown (inside the dialog's loop for a dialog).
struct WindowField {
    const char* where;
    std::function<void(const FieldAction& use)> reach;
};

std::shared_ptr<CountingCopy::Asked> CopyToClipboard(const QStringList& types, const QString& text)
{
    auto asked = std::make_shared<CountingCopy::Asked>();
    QGuiApplication::clipboard()->setMimeData(new CountingCopy(types, text, asked));
    return asked;
}

class TextFieldsOfTheWindows : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::setActiveWindow(&main());
        settle();
    }

    QComboBox* zoomBox()
    {
        for (QComboBox* box : main().bars().viewBar->zoomCombo()->comboBoxes())
            if (box->isVisible())
                return box;
        return nullptr;
    }

    // A white picture opened in the bitmap window, its text tool chosen and
    // a box dragged over most of it, holding "ab".
    CChildFrameBmp* openTextBox()
    {
        QImage picture(640, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString path = m_dir.filePath(QStringLiteral("text-box.png"));
        if (!picture.save(path, "PNG") || !main().OpenBitmapDocument(path))
            return nullptr;
        settle();
        auto* frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        if (!frame)
            return nullptr;
        frame->OnCmdMsg(kBitmapTextToolId, CmdCode::Command, nullptr);
        CFontBitmapView* bitmap = frame->bitmapView();
        const QPoint from = bitmap->DevicePointOf({5, 190});
        const QPoint to = bitmap->DevicePointOf({635, 10});
        QTest::mousePress(bitmap->canvas(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), bitmap->canvas()->mapToGlobal(QPointF(to)), Qt::LeftButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(bitmap->canvas(), &move);
        QTest::mouseRelease(bitmap->canvas(), Qt::LeftButton, {}, to);
        QTest::keyClicks(bitmap->textEdit(), QStringLiteral("ab"));
        return frame;
    }

    // Runs `use` on the dialog `open` shows modally, once it is up, then
    // cancels it.
    static void inDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& use)
    {
        bool used = false;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            driver.stop();
            used = true;
            use(*dialog);
            dialog->reject();
        });
        driver.start();
        open();
        EXPECT_TRUE(used) << "the dialog came up";
    }

    std::vector<WindowField> windowFields()
    {
        const auto textBox = [this](const FieldAction& use) {
            CChildFrameBmp* frame = openTextBox();
            ASSERT_NE(frame, nullptr);
            CTransparentEdit* edit = frame->bitmapView()->textEdit();
            ASSERT_TRUE(edit->isVisible());
            ASSERT_EQ(edit->text(), QStringLiteral("ab"));
            use(*edit);
        };
        const auto fontBarBox = [this](int index) {
            return [this, index](const FieldAction& use) {
                CChildFrameBmp* frame = openTextBox();
                ASSERT_NE(frame, nullptr);
                const QList<QComboBox*> boxes = frame->fontToolBar()->findChildren<QComboBox*>();
                ASSERT_GT(boxes.size(), index);
                ASSERT_TRUE(boxes[index]->isVisible());
                use(*boxes[index]);
            };
        };
        // The glyph window's fields first, while it is the active window.
        return {
            {"the glyph window's zoom box",
             [this](const FieldAction& use) {
                 QComboBox* box = zoomBox();
                 ASSERT_NE(box, nullptr);
                 use(*box);
             }},
            {"the 文字 field of the preview's 書式設定",
             [this](const FieldAction& use) {
                 if (m_doc->m_pPreviewWnd.isNull()) {
                     if (!m_doc->m_bTemporaryInstalled)
                         recorder().scriptAnswers({IDYES});
                     for (QAction* action : main().bars().commandActions())
                         if (CCmdTarget::CommandIdOf(*action) == kPreviewButtonId)
                             action->trigger();
                     settle();
                 }
                 ASSERT_FALSE(m_doc->m_pPreviewWnd.isNull());
                 auto* preview = qobject_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data());
                 ASSERT_NE(preview, nullptr);
                 CGlyphPreviewView* page = preview->View();
                 page->Page().Frames().clear();
                 page->AddCharsFrame(false, QRect(100, 100, 300, 100), 72, std::nullopt, false);
                 const QPoint centre = page->Page().Frames().back()->Rect().center();
                 inDialog(
                     [&] {
                         QTest::mouseClick(page, Qt::LeftButton, {}, centre);
                         QTest::mouseDClick(page, Qt::LeftButton, {}, centre);
                     },
                     [&](QDialog& dialog) {
                         auto* properties = qobject_cast<CGlyphPreview1SizeMultiCodeWakuPropertyDlg*>(&dialog);
                         ASSERT_NE(properties, nullptr) << "the frame's 書式設定";
                         use(*properties->charsEdit());
                     });
             }},
            {"the field of 文字の追加",
             [this](const FieldAction& use) {
                 CAddGlyphDlg dialog(*m_doc, &main());
                 inDialog([&] { dialog.exec(); }, [&](QDialog& shown) {
                     const QList<QWidget*> fields = EditableTextFields(shown);
                     ASSERT_FALSE(fields.isEmpty());
                     use(*fields.front());
                 });
             }},
            {"the bitmap window's text box holding ab", textBox},
            {"the bitmap font bar's face box", fontBarBox(0)},
            {"the bitmap font bar's size box", fontBarBox(1)},
        };
    }
};

// Nothing on the clipboard (as after login, or once the copying program
// quit; or an owner whose list holds no type, as one that never answers
// gives): the paste keys and the menu change nothing, the menu's 貼り付け is
// off, and the program goes on. Text copied then is pasted once asked for,
// its data read for that paste alone.
void PasteWithNothingThenText(QWidget& field, const std::function<std::shared_ptr<CountingCopy::Asked>()>& copyText)
{
    const std::function<void()> empties[] = {
        [] { QGuiApplication::clipboard()->clear(); },
        [] { CopyToClipboard({}, QString()); },
    };
    for (const auto& empty : empties) {
        empty();
        const QString before = FieldText(field);
        PressPasteKey(field);
        PressPasteKey(field, Qt::Key_Insert, Qt::ShiftModifier);
        const ContextMenuSeen menu = UseContextMenu(field, "edit-paste");
        EXPECT_TRUE(menu.shown);
        EXPECT_TRUE(menu.hasPaste);
        EXPECT_FALSE(menu.pasteEnabled);
        EXPECT_EQ(FieldText(field), before);
    }

    const auto asked = copyText();
    EXPECT_TRUE(UseContextMenu(field).pasteEnabled);
    EXPECT_EQ(asked->data, 0) << "a right-click reads no data";
    PressPasteKey(field);
    EXPECT_TRUE(FieldText(field).contains(QStringLiteral("あ"))) << FieldText(field).toStdString();
    EXPECT_EQ(asked->data, 1) << "the paste read the text once";
    EXPECT_LE(asked->types, 1);
}

TEST_F(TextFieldsOfTheWindows, ThePasteKeysAndMenuOfTheWindowsFieldsTakeNothingFromAnEmptyClipboardAndTextOnce)
{
    for (const WindowField& field : windowFields()) {
        SCOPED_TRACE(field.where);
        field.reach([](QWidget& shown) {
            PasteWithNothingThenText(shown, [] { return CopyToClipboard({QStringLiteral("text/plain")}, QStringLiteral("あ")); });
        });
    }
}

// Every dialog a user reaches through the menus, the glyph view's pop-ups,
// another dialog or another window, and the new-font wizard: each editable text field it shows takes
// the paste keys and a right-click with nothing on the clipboard, and beside
// a copy holding no text asks that copy nothing.
using TextFieldsOfTheDialogs = dialog_walk::DialogRoutesTest;

TEST_F(TextFieldsOfTheDialogs, EveryEditableFieldTakesThePasteKeysAndMenuWithoutText)
{
    AllowLongerTestTime(2);
    QStringList faults;
    int fieldsSeen = 0;
    m_walk.inspect = [&](QDialog& dialog, const QString& route) {
        for (QWidget* field : EditableTextFields(dialog)) {
            ++fieldsSeen;
            const QString where = route + QStringLiteral(": ") + dialog_walk::Describe(field);
            QGuiApplication::clipboard()->clear();
            const QString before = FieldText(*field);
            PressPasteKey(*field);
            const ContextMenuSeen empty = UseContextMenu(*field, "edit-paste");
            if (!empty.shown || empty.pasteEnabled)
                faults << where + QStringLiteral(": the menu's paste with nothing on the clipboard");
            const auto asked = CopyToClipboard({QStringLiteral("image/png")}, QString());
            PressPasteKey(*field, Qt::Key_Insert, Qt::ShiftModifier);
            if (UseContextMenu(*field).pasteEnabled)
                faults << where + QStringLiteral(": the menu's paste beside a picture");
            if (FieldText(*field) != before)
                faults << where + QStringLiteral(": the text changed to ") + FieldText(*field);
            if (asked->types > 1 || asked->data > 0)
                faults << where + QStringLiteral(": the copy was asked %1 times for its types, %2 for data")
                                      .arg(asked->types)
                                      .arg(asked->data);
            QGuiApplication::clipboard()->clear();
        }
    };
    WalkEveryMenuRoute();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WalkTheDialogsReachedAnotherWay()) << "the new-font wizard came up";
    EXPECT_GT(fieldsSeen, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Another X client owns the clipboard, listing text, and never answers (a
// program hung with something copied): the one read of its types waits out
// the toolkit's time-out, and after it, past the pause that follows a read,
// no paste key or right-click in any of the windows' fields asks it anything.
// Needs the X platform: TestsOnAPrivateXDisplay runs it on a private server.
TEST_F(TextFieldsOfTheWindows, AnXClientThatNeverAnswersIsAskedNothingByThePasteKeysOrMenusOfTheFields)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    XClipboardOwner::Answers never;
    never.never = true;
    XClipboardOwner owner(qEnvironmentVariable("DISPLAY"), {{"UTF8_STRING", "text/plain;charset=utf-8"}}, false, never);
    ASSERT_TRUE(owner.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.Requests() > 0; }, 30000)) << "the copy was never asked";
    settle();
    ASSERT_EQ(owner.Requests(), 1);
    // The program's own word that a change could be read again now.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClipboardTypes::MsUntilReadDue() == 0; }, 30000));
    for (const WindowField& field : windowFields()) {
        SCOPED_TRACE(field.where);
        field.reach([&owner](QWidget& shown) {
            const QString before = FieldText(shown);
            PressPasteKey(shown);
            PressPasteKey(shown, Qt::Key_Insert, Qt::ShiftModifier);
            EXPECT_FALSE(UseContextMenu(shown, "edit-paste").pasteEnabled);
            EXPECT_EQ(FieldText(shown), before);
            EXPECT_EQ(owner.Requests(), 1) << "asked again";
        });
    }
}

// Another X client's text, answered at once: a paste key reads it with one
// request beside the one for its types, UTF-8 as sent.
TEST_F(TextFieldsOfTheWindows, AnXClientsTextIsPastedWithOneRequestForItsData)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    XClipboardOwner::Answers text;
    text.contents = {{"UTF8_STRING", QStringLiteral("あ").toUtf8()}};
    XClipboardOwner owner(qEnvironmentVariable("DISPLAY"), {{"UTF8_STRING"}}, false, text);
    ASSERT_TRUE(owner.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.Reads() > 0; }, 30000)) << "the copy was never read";
    settle();
    QComboBox* box = zoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(UseContextMenu(*box).pasteEnabled);
    EXPECT_EQ(owner.Requests(), 1);
    PressPasteKey(*box);
    EXPECT_TRUE(box->currentText().contains(QStringLiteral("あ"))) << box->currentText().toStdString();
    EXPECT_EQ(owner.Requests(), 2);
}

// A middle click pastes X's primary selection where it points: with none
// (nobody owns it) it changes nothing and the program goes on; with text it
// inserts that text. Needs the X platform, as above.
TEST_F(TextFieldsOfTheWindows, AMiddleClickPastesTheXSelectionAndSurvivesAnEmptyOne)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X selection: TestsOnAPrivateXDisplay runs it on an X server";
    for (const WindowField& field : windowFields()) {
        SCOPED_TRACE(field.where);
        field.reach([](QWidget& shown) {
            QGuiApplication::clipboard()->clear(QClipboard::Selection);
            const QString before = FieldText(shown);
            MiddleClick(shown);
            EXPECT_EQ(FieldText(shown), before);
            QGuiApplication::clipboard()->setText(QStringLiteral("あ"), QClipboard::Selection);
            MiddleClick(shown);
            EXPECT_TRUE(FieldText(shown).contains(QStringLiteral("あ"))) << FieldText(shown).toStdString();
            QGuiApplication::clipboard()->clear(QClipboard::Selection);
        });
    }
}

// Another X client owns the primary selection, listing text, and never
// answers: the first middle click waits out one time-out, and no middle
// click in any of the windows' fields asks it anything more, nor shows
// anything in them. Once another client takes the selection, a middle click
// pastes its text. Needs the X platform, as above.
TEST_F(TextFieldsOfTheWindows, AnXClientOwningTheXSelectionThatNeverAnswersIsAskedOnceByMiddleClicks)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    XClipboardOwner::Answers never;
    never.never = true;
    never.selection = "PRIMARY";
    auto owner = std::make_unique<XClipboardOwner>(qEnvironmentVariable("DISPLAY"),
                                                   std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}}, false, never);
    ASSERT_TRUE(owner->Running());
    for (const WindowField& field : windowFields()) {
        SCOPED_TRACE(field.where);
        field.reach([&owner](QWidget& shown) {
            const QString before = FieldText(shown);
            MiddleClick(shown);
            MiddleClick(shown);
            EXPECT_EQ(FieldText(shown), before);
            EXPECT_EQ(owner->Requests(), 1) << "asked again";
        });
    }
    XClipboardOwner::Answers text;
    text.selection = "PRIMARY";
    text.contents = {{"UTF8_STRING", QStringLiteral("あ").toUtf8()}};
    auto next = std::make_unique<XClipboardOwner>(qEnvironmentVariable("DISPLAY"),
                                                  std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}}, false, text);
    ASSERT_TRUE(next->Running());
    QComboBox* box = zoomBox();
    ASSERT_NE(box, nullptr);
    // The new owner's change reaches the program as an event.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        MiddleClick(*box);
        return box->currentText().contains(QStringLiteral("あ"));
    }, 10000)) << box->currentText().toStdString();
    EXPECT_EQ(owner->Requests(), 1);
}

// Another X client owns the primary selection and answers each request,
// its types and then its text, in 0.6 of the time-out: together they take
// longer than one time-out, but each comes in time, so a middle click pastes
// its text, asking each once. Needs the X platform, as above.
TEST_F(TextFieldsOfTheWindows, AMiddleClickPastesTheTextOfAnXClientAnsweringEachRequestInTime)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    XClipboardOwner::Answers slow;
    slow.selection = "PRIMARY";
    slow.delayMs = ClipboardTypes::kOwnerTimeOutMs * 3 / 5;
    slow.contents = {{"UTF8_STRING", QStringLiteral("あ").toUtf8()}};
    XClipboardOwner owner(qEnvironmentVariable("DISPLAY"), {{"UTF8_STRING"}}, false, slow);
    ASSERT_TRUE(owner.Running());
    QComboBox* box = zoomBox();
    ASSERT_NE(box, nullptr);
    MiddleClick(*box);
    EXPECT_TRUE(box->currentText().contains(QStringLiteral("あ"))) << box->currentText().toStdString();
    EXPECT_EQ(owner.Requests(), 2) << "its types and its text";
}

// Another X client owns the primary selection, never answers, and takes it
// again from a new window every second (a hung program whose timer still
// runs): the first middle click waits out one time-out, and the clicks after
// each of its takings ask it nothing, however it takes the selection again.
// Needs the X platform, as above.
TEST_F(TextFieldsOfTheWindows, AnXClientThatTakesTheXSelectionAgainWhileHungIsAskedOnceByMiddleClicks)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    XClipboardOwner::Answers hung;
    hung.never = true;
    hung.selection = "PRIMARY";
    hung.retakeEveryMs = 1000;
    XClipboardOwner owner(qEnvironmentVariable("DISPLAY"), {{"UTF8_STRING"}}, false, hung);
    ASSERT_TRUE(owner.Running());
    QComboBox* box = zoomBox();
    ASSERT_NE(box, nullptr);
    const QString before = box->currentText();
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::selectionChanged);
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        const qsizetype heard = changes.count();
        const long retakes = owner.Retakes();
        // The program has heard of a taking since the last click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner.Retakes() > retakes && changes.count() > heard; }, 10000))
            << "the selection was not taken again";
        MiddleClick(*box);
        EXPECT_EQ(box->currentText(), before);
        EXPECT_EQ(owner.Requests(), 1) << "asked again after it took the selection again";
    }
}

// Another X client owns the primary selection and never answers, and then
// ends; the next client, given its slot by the server and so the very window
// id it owned the selection from, selects text: a middle click asks the new
// owner and pastes its text, whatever the hung one left behind. Needs the X
// platform, as above.
TEST_F(TextFieldsOfTheWindows, ANewXClientInTheSlotOfAnXSelectionOwnerThatHungIsAskedByAMiddleClick)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    const QString display = qEnvironmentVariable("DISPLAY");
    XClipboardOwner::Answers never;
    never.never = true;
    never.selection = "PRIMARY";
    auto hung = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}}, false,
                                                  never);
    ASSERT_TRUE(hung->Running());
    QComboBox* box = zoomBox();
    ASSERT_NE(box, nullptr);
    const QString before = box->currentText();
    MiddleClick(*box);
    ASSERT_EQ(hung->Requests(), 1);
    ASSERT_EQ(box->currentText(), before);
    const xcb_window_t slot = hung->Window();
    ASSERT_TRUE(EndAndWaitUntilUnowned(hung, QClipboard::Selection));
    XClipboardOwner::Answers text;
    text.selection = "PRIMARY";
    text.contents = {{"UTF8_STRING", QStringLiteral("あ").toUtf8()}};
    auto next = std::make_unique<XClipboardOwner>(display, std::vector<std::vector<QByteArray>>{{"UTF8_STRING"}}, false,
                                                  text);
    ASSERT_TRUE(next->Running());
    ASSERT_EQ(next->Window(), slot) << "the server gave the new client another slot: nothing to show here";
    // The new owner's change reaches the program as an event.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        MiddleClick(*box);
        return box->currentText().contains(QStringLiteral("あ"));
    }, 10000)) << box->currentText().toStdString();
    EXPECT_GE(next->Requests(), 1) << "the new owner was never asked";
}

} // namespace
