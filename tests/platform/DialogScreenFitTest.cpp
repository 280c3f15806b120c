// Dialogs shown while the application object lives open inside the free
// area of their screen: one too tall or too wide shrinks, or scrolls its body
// while its buttons stay in view and take a click at their pixel; one that
// fits is shown exactly as it would be without the application.

#include "platform/DialogScreenFit.h"
#include "platform/WinApp.h"

#include "common/ButtonReach.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using button_reach::ClosingButtons;
using button_reach::OutOfReach;

QRect FreeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A block of that size: the body of a dialog larger than the screen.
QWidget* Block(QWidget* parent, QSize size)
{
    auto* block = new QLabel(QStringLiteral("本文"), parent);
    block->setMinimumSize(size);
    return block;
}

QDialogButtonBox* OkCancel(QDialog* dialog, Qt::Orientation orientation = Qt::Horizontal)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, orientation, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Fields above, OK and Cancel below: the common dialog.
std::unique_ptr<QDialog> FieldsAndButtonRow(QSize body)
{
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* edit = new QLineEdit(dialog.get());
        edit->setObjectName(QStringLiteral("edit%1").arg(i));
        auto* label = new QLabel(QStringLiteral("項目%1(&%2):").arg(i).arg(QChar(u'A' + i)), dialog.get());
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        layout->addLayout(row);
    }
    layout->addWidget(Block(dialog.get(), body), 1);
    layout->addStretch();
    layout->addWidget(OkCancel(dialog.get()));
    return dialog;
}

// A tab bar, a page and a row of plain push buttons: the property sheet's shape.
std::unique_ptr<QDialog> TabsPageAndButtons(QSize body)
{
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    auto* tabs = new QTabBar(dialog.get());
    tabs->addTab(QStringLiteral("一"));
    tabs->addTab(QStringLiteral("二"));
    layout->addWidget(tabs);
    layout->addWidget(Block(dialog.get(), body), 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const char* text : {"OK", "キャンセル"}) {
        auto* button = new QPushButton(QString::fromUtf8(text), dialog.get());
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, dialog.get(),
                         text[0] == 'O' ? &QDialog::accept : &QDialog::reject);
    }
    layout->addLayout(row);
    return dialog;
}

// The body on the left, the buttons in a column on the right.
std::unique_ptr<QDialog> ButtonColumn(QSize body)
{
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QHBoxLayout(dialog.get());
    layout->addWidget(Block(dialog.get(), body), 1);
    auto* column = new QVBoxLayout;
    column->addWidget(OkCancel(dialog.get(), Qt::Vertical));
    column->addStretch(1);
    layout->addLayout(column);
    return dialog;
}

// A dialog that takes exactly the size of its contents.
std::unique_ptr<QDialog> FixedSize(QSize body)
{
    auto dialog = FieldsAndButtonRow(body);
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return dialog;
}

// A dialog whose own size asks for more than it needs.
std::unique_ptr<QDialog> SizedLarge(QSize size)
{
    auto dialog = FieldsAndButtonRow(QSize(40, 40));
    dialog->resize(size);
    return dialog;
}

// Each widget's place in its dialog, in the order of the dialog's children.
QList<QRect> Layout(const QDialog& dialog)
{
    QList<QRect> rects{dialog.geometry()};
    for (const QWidget* widget : dialog.findChildren<QWidget*>())
        rects << QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
    return rects;
}

// Shows the dialog modally and runs `inspect` on it while it is up; the
// inspection closes it, or it is cancelled after.
void WhileShown(QDialog& dialog, const std::function<void(QDialog&)>& inspect)
{
    QTimer::singleShot(0, &dialog, [&dialog, inspect] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        inspect(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.exec();
}

class DialogScreenFit : public ::testing::Test {
protected:
    CWinApp m_app;
};

struct TooLargeCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(QSize)> make;
    // The body's size past the free area's (added to the area's size).
    QSize over;
    bool scrolls;
};

TEST_F(DialogScreenFit, ADialogLargerThanTheScreenOpensInsideItWithItsButtonsInReach)
{
    const QSize area = FreeArea().size();
    const TooLargeCase cases[] = {
        {"taller, buttons below", FieldsAndButtonRow, {-area.width() / 2, 300}, true},
        {"wider and taller, buttons below", FieldsAndButtonRow, {400, 300}, true},
        {"taller, tab bar above", TabsPageAndButtons, {-area.width() / 2, 200}, true},
        {"wider, buttons in a column", ButtonColumn, {500, -area.height() / 2}, true},
        {"fixed size, taller", FixedSize, {-area.width() / 2, 250}, true},
        {"sized larger, small minimum", SizedLarge, {300, 300}, false},
    };
    for (const TooLargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make(area + c.over);
        bool cancelled = false;
        QObject::connect(dialog.get(), &QDialog::rejected, [&cancelled] { cancelled = true; });
        WhileShown(*dialog, [&](QDialog& shown) {
            EXPECT_TRUE(FreeArea().contains(shown.frameGeometry()))
                << "frame " << shown.frameGeometry().x() << "," << shown.frameGeometry().y() << " "
                << shown.frameGeometry().width() << "x" << shown.frameGeometry().height();
            EXPECT_EQ(DialogScrolledBody(shown) != nullptr, c.scrolls);
            const QList<QPushButton*> buttons = ClosingButtons(shown);
            ASSERT_EQ(buttons.size(), 2);
            for (QPushButton* button : buttons)
                EXPECT_EQ(OutOfReach(shown, *button), QString()) << button->text().toStdString();
            if (auto* tabs = shown.findChild<QTabBar*>())
                EXPECT_EQ(tabs->visibleRegion(), QRegion(tabs->rect())) << "the tabs scrolled away";
            // The click lands at Cancel's pixel in the window, as the user's does.
            for (QPushButton* button : buttons)
                if (button_reach::Cancels(*button))
                    button_reach::ClickAtItsPixel(shown, *button);
        });
        EXPECT_TRUE(cancelled) << "the click at キャンセル did not close the dialog";
    }
}

TEST_F(DialogScreenFit, AScrolledBodyKeepsItsOrderOfFocusAndALabelsKeyScrollsToItsField)
{
    const std::unique_ptr<QDialog> dialog = FieldsAndButtonRow(QSize(FreeArea().width() / 2, FreeArea().height() + 300));
    QStringList before;
    for (QWidget* at = dialog->nextInFocusChain(); at != dialog.get(); at = at->nextInFocusChain())
        before << at->objectName() + QString::fromLatin1(at->metaObject()->className());
    WhileShown(*dialog, [&](QDialog& shown) {
        ASSERT_NE(DialogScrolledBody(shown), nullptr);
        QStringList after;
        // The scroll area and the widget it holds aside.
        const QScrollArea* scroll = DialogScrolledBody(shown);
        for (QWidget* at = shown.nextInFocusChain(); at != &shown; at = at->nextInFocusChain())
            if (!scroll->isAncestorOf(at) || (at != scroll->widget() && scroll->widget()->isAncestorOf(at)))
                after << at->objectName() + QString::fromLatin1(at->metaObject()->className());
        EXPECT_EQ(after, before);
        QApplication::setActiveWindow(&shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        // From the bottom of the body, the label's key brings its field back into view.
        QScrollBar* bar = DialogScrolledBody(shown)->verticalScrollBar();
        bar->setValue(bar->maximum());
        auto* field = shown.findChild<QLineEdit*>(QStringLiteral("edit1"));
        ASSERT_NE(field->visibleRegion(), QRegion(field->rect()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &shown, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->visibleRegion(), QRegion(field->rect()));
    });
}

// Shown once without the application object (nothing fits it) and once with
// it, the same dialog takes the same place and the same layout.
TEST(DialogScreenFitUnchanged, ADialogThatFitsIsShownAsItWouldBeWithoutTheFit)
{
    const QSize area = FreeArea().size();
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [] { return FieldsAndButtonRow(QSize(200, 100)); },
        [] { return TabsPageAndButtons(QSize(300, 200)); },
        [area] { return ButtonColumn(area - QSize(200, 120)); },
    };
    for (const auto& make : makers) {
        QList<QRect> alone;
        const std::unique_ptr<QDialog> first = make();
        WhileShown(*first, [&alone](QDialog& shown) { alone = Layout(shown); });
        QList<QRect> fitted;
        {
            CWinApp app;
            const std::unique_ptr<QDialog> second = make();
            WhileShown(*second, [&fitted](QDialog& shown) {
                EXPECT_EQ(DialogScrolledBody(shown), nullptr);
                fitted = Layout(shown);
            });
        }
        EXPECT_EQ(fitted, alone);
    }
}

TEST_F(DialogScreenFit, ADialogPlacedOutsideTheScreenIsMovedInsideAndOneInsideStaysPut)
{
    const QRect area = FreeArea();
    const struct {
        QPoint at;
        bool staysPut;
    } cases[] = {
        {area.topLeft() + QPoint(40, 40), true},
        {area.bottomRight() - QPoint(60, 60), false},
        {area.topLeft() - QPoint(300, 300), false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QDialog> dialog = FieldsAndButtonRow(QSize(100, 60));
        dialog->move(c.at);
        WhileShown(*dialog, [&c, &area](QDialog& shown) {
            EXPECT_TRUE(area.contains(shown.frameGeometry()));
            EXPECT_EQ(shown.pos() == c.at, c.staysPut);
        });
    }
}

TEST_F(DialogScreenFit, ADialogThatGrowsWhileShownStaysInsideTheScreen)
{
    const QRect area = FreeArea();
    const struct {
        QSize body;
        bool scrolls;
    } cases[] = {
        {area.size() * 3 / 4, false},
        {QSize(area.width() / 2, area.height() + 200), true},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QDialog> dialog = FieldsAndButtonRow(QSize(100, 60));
        dialog->move(area.center());
        WhileShown(*dialog, [&area, &c](QDialog& shown) {
            ASSERT_TRUE(area.contains(shown.frameGeometry()));
            // A page filled as it shows asks for more room, as a wizard's next page does.
            for (QLabel* label : shown.findChildren<QLabel*>())
                if (label->text() == QStringLiteral("本文"))
                    label->setMinimumSize(c.body);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown.width() > c.body.width(); }));
            EXPECT_TRUE(area.contains(shown.frameGeometry()))
                << shown.frameGeometry().x() << "," << shown.frameGeometry().y();
            EXPECT_EQ(DialogScrolledBody(shown) != nullptr, c.scrolls);
            EXPECT_TRUE(shown.findChild<QLineEdit*>(QStringLiteral("edit1"))->isVisible());
            for (QPushButton* button : ClosingButtons(shown))
                EXPECT_EQ(OutOfReach(shown, *button), QString()) << button->text().toStdString();
        });
    }
}

} // namespace
