// Every dialog and sheet a user reaches opens inside the free area of the
// screen, with its OK and キャンセル wholly in view and taking a click at
// their pixel, and a body too large for the screen scrolls so that each of
// its fields can be brought into view. The test command runs these tests on
// a 1280 x 720 screen, the smallest the program is made for, and the kerning
// sheet's on one 800 pixels tall as well (KIVREL_TEST_SCREEN names the
// screen the platform was given); in the program's shards, or run alone,
// they take the screen there is.

#include "platform/DialogScreenFit.h"
#include "sheets/NewFontSheet.h"

#include "common/ButtonReach.h"
#include "DialogRoutes.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using button_reach::FreeAreaOf;

QString Describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What keeps the dialog, as shown now, from being used on its screen.
QStringList ReachFaults(QDialog& dialog)
{
    QStringList faults;
    const QRect area = FreeAreaOf(dialog);
    if (!area.contains(dialog.frameGeometry()))
        faults << QStringLiteral("its frame %1 leaves the free area %2").arg(Describe(dialog.frameGeometry()), Describe(area));
    const QList<QPushButton*> buttons = button_reach::ClosingButtons(dialog);
    if (buttons.isEmpty())
        faults << QStringLiteral("shows neither OK nor キャンセル");
    for (const QPushButton* button : buttons)
        if (const QString why = button_reach::OutOfReach(dialog, *button); !why.isEmpty())
            faults << QStringLiteral("%1 is %2").arg(button_reach::ReadText(*button), why);
    if (const auto* tabs = dialog.findChild<QTabBar*>(); tabs && tabs->isVisible()
                                                          && tabs->visibleRegion() != QRegion(tabs->rect()))
        faults << QStringLiteral("its tabs are cut off");
    // A scrolled body brings each field wholly into view, one at a time.
    if (QScrollArea* scroll = DialogScrolledBody(dialog)) {
        for (QWidget* field : scroll->widget()->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)
                               || qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QAbstractButton*>(field);
            if (!input || !field->isVisible() || field->parentWidget()->inherits("QComboBox")
                || field->parentWidget()->inherits("QAbstractSpinBox"))
                continue;
            const QPoint centre = field->mapTo(scroll->widget(), field->rect().center());
            scroll->ensureVisible(centre.x(), centre.y(), field->width() / 2 + 1, field->height() / 2 + 1);
            const QSize room = scroll->viewport()->size();
            if (field->width() <= room.width() && field->height() <= room.height()
                && field->visibleRegion() != QRegion(field->rect()))
                faults << QStringLiteral("%1 \"%2\" cannot be scrolled into view")
                              .arg(QString::fromLatin1(field->metaObject()->className()), field->objectName());
        }
        scroll->ensureVisible(0, 0);
    }
    return faults;
}

// The button a user ends the dialog with: キャンセル, else 閉じる, else OK.
QPushButton* CancelOf(const QDialog& dialog)
{
    const QList<QPushButton*> buttons = button_reach::ClosingButtons(dialog);
    for (QPushButton* button : buttons)
        if (button_reach::Cancels(*button))
            return button;
    for (const char* text : {"閉じる", "OK"})
        for (QPushButton* button : buttons)
            if (button_reach::ReadText(*button) == QString::fromUtf8(text))
                return button;
    return nullptr;
}

class DialogsOnScreen : public dialog_walk::DialogRoutesTest {
protected:
    void SetUp() override
    {
        DialogRoutesTest::SetUp();
        if (HasFatalFailure())
            return;
        // The screen the test command gave the platform, when it gave one.
        if (const QString given = qEnvironmentVariable("KIVREL_TEST_SCREEN"); !given.isEmpty()) {
            const QSize size = QGuiApplication::primaryScreen()->size();
            ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), given)
                << "the platform did not take the screen configuration";
        }
        m_walk.inspect = [this](QDialog& dialog, const QString& route) {
            if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
                std::cout << route.toStdString() << ": " << Describe(dialog.frameGeometry()).toStdString()
                          << (DialogScrolledBody(dialog) ? " scrolled" : "") << std::endl;
            for (const QString& fault : ReachFaults(dialog))
                m_walk.faults << route + QStringLiteral(": ") + fault;
        };
        // The walk ends each dialog with a click at the pixel of its
        // キャンセル (閉じる, OK), which must close it.
        m_walk.close = [this](QDialog& dialog, const QString& route) {
            if (QPushButton* cancel = CancelOf(dialog); cancel && cancel->isEnabled())
                button_reach::ClickAtItsPixel(dialog, *cancel);
            if (dialog.isVisible()) {
                m_walk.faults << route + QStringLiteral(": a click at its キャンセル left it open");
                dialog.reject();
            }
        };
    }
};

TEST_F(DialogsOnScreen, EveryDialogAndSheetOpensInsideTheScreenWithOkAndCancelInReach)
{
    WalkEveryMenuRoute();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WalkTheDialogsReachedAnotherWay()) << "the new-font wizard came up";
    EXPECT_GT(m_walk.seen.size(), 40) << m_walk.seen.join(u',').toStdString();
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

// The tallest sheet: on a screen too short for it, its pages scroll under
// the tabs, above OK and キャンセル.
TEST_F(DialogsOnScreen, TheKerningSheetOpensInsideTheScreenOnEachPage)
{
    QAction* item = menuBarItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const auto check = m_walk.inspect;
    m_walk.inspect = [&](QDialog& dialog, const QString& route) {
        check(dialog, route);
        const QScrollArea* body = DialogScrolledBody(dialog);
        if (!body)
            return;
        // The height the page would need without scrolling.
        const int height = dialog.height() - body->height() + body->widget()->minimumSizeHint().height();
        const QRect area = FreeAreaOf(dialog);
        const int room = area.height() - (dialog.frameGeometry().height() - dialog.height());
        EXPECT_GT(height, room) << route.toStdString() << ": scrolls though it fits";
        EXPECT_EQ(dialog.frameGeometry().height(), area.height()) << route.toStdString() << ": scrolls in less than the screen's height";
    };
    ASSERT_TRUE(m_walk.WalkWhat(QStringLiteral("カーニング"), [item] { item->trigger(); }));
    const QStringList pages = m_walk.seen.filter(QRegularExpression(QStringLiteral("^カーニング > [^>]+$")));
    EXPECT_EQ(pages.size(), 2) << m_walk.seen.join(u',').toStdString();
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

// The print preview, a window the print dialog's preview button opens (as
// large as a page, whatever the screen); closing it goes back to the print
// dialog.
TEST_F(DialogsOnScreen, ThePrintPreviewOpensInsideTheScreen)
{
    QAction* item = menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")});
    ASSERT_NE(item, nullptr);
    // What is done to the print dialog the next time it is up.
    std::function<void(QDialog&)> answer;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        answer(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    bool clicked = false;
    answer = [&clicked](QDialog& dialog) {
        if (auto* preview = dialog.findChild<QPushButton*>(QStringLiteral("1276")))
            button_reach::ClickAtItsPixel(dialog, *preview);
        clicked = !dialog.isVisible();
    };
    poll.start();
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&poll] { return !poll.isActive(); }));
    settle();
    ASSERT_TRUE(clicked) << "the print dialog's preview button did not take the click";
    QDialog* preview = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("印刷プレビュー"))
            preview = qobject_cast<QDialog*>(window);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(ReachFaults(*preview).join(u'\n').toStdString(), "");
    const QPointer<QDialog> open(preview);
    bool backToPrint = false;
    answer = [&backToPrint](QDialog& dialog) { backToPrint = dialog.windowTitle() == QStringLiteral("印刷"); };
    poll.start();
    button_reach::ClickAtItsPixel(*preview, *CancelOf(*preview));
    ASSERT_TRUE(QTest::qWaitFor([&poll] { return !poll.isActive(); }));
    settle();
    EXPECT_TRUE(!open || !open->isVisible()) << "a click at its 閉じる left it open";
    EXPECT_TRUE(backToPrint);
}

} // namespace
