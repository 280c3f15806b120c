// The small controls every dialog embeds, driven the way a user meets them:
// typed keys, spin arrows, dropped files, painted rows, a splitter bar that
// stays put and the combo-box hook.

#include "platform/DropFileEdit.h"
#include "platform/FixedSplitter.h"
#include "platform/FloatEdit.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/KvToolTipCtrl.h"
#include "platform/Messages.h"
#include "platform/MyListCtrl.h"
#include "platform/NotifyHook.h"
#include "platform/NumericEdit.h"
#include "platform/StringTable.h"
#include "platform/TabEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A parent window that records the private messages it receives.
class MessageSink : public QWidget {
public:
    // The defaulted comparison lets whole vectors of messages be checked with one EXPECT_EQ,
    // covering number, both parameters and order.
    struct Received {
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> received;

protected:
    // from() yields null for an event that is not a private message, and those go on to QWidget. A
    // recorded message returns true, which marks it as handled.
    bool event(QEvent* event) override
    {
        if (KvMessageEvent* message = KvMessageEvent::from(event)) {
            received.push_back({message->message(), message->wParam(), message->lParam()});
            return true;
        }
        return QWidget::event(event);
    }
};

// Each character is sent as a press and release with an unknown key code, so a field can judge it
// only by the event's text. That also allows full-width characters, which have no key code of
// their own.
void TypeText(QWidget* field, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, c, Qt::NoModifier);
}

struct TypingCase {
    const char* name;
    const char* field; // "numeric", "float", "tab"
    bool flag;         // unsigned / no-minus
    QString typed;
    QString shown;
};

class ShownAfterTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(ShownAfterTyping, OnlyAcceptedCharactersReachTheField)
{
    const TypingCase& c = GetParam();
    MessageSink parent;
    // Declared after the parent so that it is destroyed first: the field then takes itself off the
    // parent's child list. In the other order the parent would delete its child and the unique_ptr
    // would delete it again.
    std::unique_ptr<QLineEdit> field;
    if (QByteArray(c.field) == "numeric") {
        auto* edit = new CNumericEdit(&parent);
        edit->m_bUnsigned = c.flag;
        field.reset(edit);
    } else if (QByteArray(c.field) == "float") {
        auto* edit = new CFloatEdit(&parent);
        edit->m_bNoMinus = c.flag;
        field.reset(edit);
    } else {
        field.reset(new CTabEdit(&parent));
    }
    TypeText(field.get(), c.typed);
    EXPECT_EQ(field->text(), c.shown);
}

// The fields filter single characters and do not check that the result is a number: "-1+2."
// becomes "-1+2" in a signed field. With no minus allowed, the float field drops the ASCII minus
// but keeps the full-width one, as it keeps full-width digits and the full-width point.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownAfterTyping,
    ::testing::Values(
        TypingCase{"numeric_unsigned_drops_signs", "numeric", true, "-1+2a", "12"},
        TypingCase{"numeric_signed_keeps_signs", "numeric", false, "-1+2.", "-1+2"},
        TypingCase{"float_no_minus_keeps_fullwidth_minus", "float", true,
                   QString::fromUtf16(u"-１．２\uFF0D3.x+"), QString::fromUtf16(u"１．２\uFF0D3.")},
        TypingCase{"float_with_minus", "float", false, "-0.5e", "-0.5"},
        TypingCase{"tab_edit_digits_and_signs", "tab", false, "+12-3.x", "+12-3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumericFields, ControlKeysDoNothing)
{
    // The clipboard text reveals both directions: a copy or cut would replace 987 with 12, and a
    // paste would put 987 into the field.
    QApplication::clipboard()->setText(QStringLiteral("987"));
    CNumericEdit numeric;
    CFloatEdit decimal;
    for (QLineEdit* field : {static_cast<QLineEdit*>(&numeric), static_cast<QLineEdit*>(&decimal)}) {
        field->setText(QStringLiteral("12"));
        // Without a selection, copy and cut would have nothing to act on and the check would prove
        // little.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QStringLiteral("12"));
        // Keys that type nothing still edit.
        QTest::keyClick(field, Qt::Key_End);
        // End has dropped the selection, so Backspace removes only the 2. With "12" still selected
        // it would empty the field.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("1"));
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("987"));
}

// Ctrl+A selects the field's text and Delete (whose text is the control
// character DEL) removes a character: both edit, neither types.
TEST(NumericFields, SelectAllAndDeleteEdit)
{
    CNumericEdit numeric;
    CFloatEdit decimal;
    for (QLineEdit* field : {static_cast<QLineEdit*>(&numeric), static_cast<QLineEdit*>(&decimal)}) {
        field->setText(QStringLiteral("-32"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // The typed text replaces the old only if Ctrl+A really selected it; otherwise the field
        // would read "-32-50".
        QTest::keyClicks(field, QStringLiteral("-50"));
        EXPECT_EQ(field->text(), QStringLiteral("-50"));
        field->setCursorPosition(0);
        // The event is built by hand so that its text is certain to be DEL. With the cursor at 0
        // it must remove the minus sign, leaving "50".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(field->text(), QStringLiteral("50"));
    }
}

TEST(TabEdit, CellMovingKeysGoToTheParentAsMessages)
{
    MessageSink parent;
    auto* edit = new CTabEdit(&parent);
    edit->setText(QStringLiteral("5"));
    // Each key is paired with its Windows virtual-key code, which the parent receives as wParam,
    // with lParam 0.
    const struct {
        Qt::Key key;
        unsigned vk;
    } keys[] = {{Qt::Key_Tab, 0x09},    {Qt::Key_Return, 0x0D}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
                {Qt::Key_Home, 0x24},   {Qt::Key_End, 0x23},    {Qt::Key_Up, 0x26},     {Qt::Key_Down, 0x28}};
    std::vector<MessageSink::Received> expected;
    for (const auto& k : keys) {
        QTest::keyClick(edit, k.key);
        expected.push_back({WM_USER + 104, k.vk, 0});
    }
    // Comparing the whole vector also proves that each key sent exactly one message, in the order
    // pressed.
    EXPECT_EQ(parent.received, expected);
    // The keys did not act on the field itself.
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    // setText leaves the cursor behind the text, at 1; a Home key handled by the field would have
    // moved it to 0.
    EXPECT_EQ(edit->cursorPosition(), 1);
    // Left is not a cell-moving key, so the parent's message count must not grow.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(parent.received.size(), expected.size());
}

struct SpinCase {
    const char* name;
    bool integerMode;
    QString text;
    bool up;
    QString shown;
};

class SpinStep : public ::testing::TestWithParam<SpinCase> {};

// The text is set directly on the buddy and the spin control is never told a number, so each click
// has to parse the text, step it and write it back.
TEST_P(SpinStep, BuddyTextIsTheOnlyState)
{
    const SpinCase& c = GetParam();
    QWidget dialog;
    auto* buddy = new CFloatEdit(&dialog);
    auto* spin = new CFloatSpinButtonCtrl(&dialog);
    spin->SetBuddy(buddy);
    spin->SetRange(0, 10);
    spin->m_bIntegerMode = c.integerMode;
    buddy->setText(c.text);
    QTest::mouseClick(c.up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), c.shown);
}

// A click moves by 0.1, or by 1 in integer mode after cutting off the fraction: 2.7 becomes 2,
// then 3 going up or 1 going down. Text that is not a number counts as 0. At a limit the value
// stays but is still rewritten, so "0" becomes "0.0", and full-width input comes back in ASCII
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinStep,
    ::testing::Values(SpinCase{"fullwidth_up", false, QString::fromUtf16(u"１．２"), true, "1.3"},
                      SpinCase{"at_upper_stays", false, "10.0", true, "10.0"},
                      SpinCase{"not_a_number_is_zero", false, "abc", true, "0.1"},
                      SpinCase{"at_lower_stays", false, "0", false, "0.0"},
                      SpinCase{"integer_up_truncates", true, "2.7", true, "3"},
                      SpinCase{"integer_down_truncates", true, "2.7", false, "1"},
                      SpinCase{"nan_is_zero", true, "nan", true, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DropFileEdit, ShowsTheFirstOfSeveralDroppedFiles)
{
    CDropFileEdit edit;
    edit.setText(QStringLiteral("old"));
    // The drag and drop events only point to the mime data, so it must outlive both of them.
    QMimeData data;
    // The space in the first name shows that the field gets a local path and not the URL's
    // percent-encoded form.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.otf")), QUrl::fromLocalFile(QStringLiteral("/tmp/c.otf")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/d.otf"))});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    EXPECT_EQ(edit.text(), QStringLiteral("/tmp/a b.otf"));
}

TEST(MyListCtrl, RowsAreBandedWhiteAndLavender)
{
    CMyListCtrl list;
    list.setColumnCount(2);
    for (int i = 0; i < 4; ++i)
        new QTreeWidgetItem(&list);
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // A current or selected row could be painted in highlight colours, which would hide the band
    // the probes look for.
    list.setCurrentIndex(QModelIndex());
    list.clearSelection();
    const QImage shot = list.viewport()->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        const QRect rect = list.visualItemRect(list.topLevelItem(row));
        SCOPED_TRACE(row);
        EXPECT_EQ(QColor(shot.pixel(rect.center())), row % 2 ? QColor(249, 248, 255) : QColor(Qt::white));
        // A second probe further right shows that the band spans the row, and ties RowBackground
        // to the colour actually painted.
        EXPECT_EQ(QColor(shot.pixel(QPoint(150, rect.center().y()))), CMyListCtrl::RowBackground(row));
    }
}

TEST(FixedSplitter, BarNeitherMovesNorShowsTheResizeCursor)
{
    CFixedSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(300, 100);
    splitter.setSizes({100, 200});
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    // The sizes are read after showing because the splitter fits the requested 100 and 200 around
    // the bar's own width.
    const QList<int> before = splitter.sizes();
    // Handle 1 is the bar between the two widgets; QSplitter keeps handle 0 hidden.
    QSplitterHandle* handle = splitter.handle(1);
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
    // The move event carries the left button as held down, so it counts as a 60-pixel drag of the
    // bar rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(60, 0)), handle->mapToGlobal(QPointF(middle + QPoint(60, 0))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, middle + QPoint(60, 0));
    EXPECT_EQ(splitter.sizes(), before);
}

TEST(NotifyHook, UserChoicePostsOneMessageUntilRemoved)
{
    MessageSink dialog;
    auto* box = new QComboBox(&dialog);
    box->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    InstallNotifyHook(&dialog, box);
    // Installing the hook twice on the same box must still give a single message per choice.
    InstallNotifyHook(&dialog, box);
    // QComboBox emits activated for a user's choice and not for a change made by code, so the test
    // emits it itself.
    emit box->activated(1);
    EXPECT_TRUE(dialog.received.empty()) << "posted, not sent";
    // Delivers the queued message at once, without running an event loop.
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.received, (std::vector<MessageSink::Received>{{WM_USER + 201, 0, 0}}));

    RemoveNotifyHook(&dialog, box);
    emit box->activated(2);
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.received.size(), 1u);
}

TEST(NotifyHook, AListsNewCurrentRowPostsAndOtherControlsAreNotWatched)
{
    MessageSink dialog;
    auto* list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* edit = new QLineEdit(&dialog);
    InstallNotifyHook(&dialog, list);
    InstallNotifyHook(&dialog, edit);
    // One message is expected in total: it comes from this row change, and the line edit's new
    // text adds none.
    list->setCurrentRow(1);
    edit->setText(QStringLiteral("x"));
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.received, (std::vector<MessageSink::Received>{{WM_USER + 201, 0, 0}}));
}

} // namespace

namespace {

TEST(KvToolTipCtrl, ChildShowsTheStringTableText)
{
    QWidget dialog;
    auto* child = new QWidget(&dialog);
    CKvToolTipCtrl tips(&dialog);
    constexpr unsigned kAppName = 128;
    ASSERT_TRUE(tips.AddWindowTool(child, kAppName));
    EXPECT_EQ(child->toolTip(), LoadKvString(kAppName));
    // Guards the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(child->toolTip().isEmpty());
    // An id without a string and a null child are both refused with false.
    EXPECT_FALSE(tips.AddWindowTool(child, 0xFFFFFF));
    EXPECT_FALSE(tips.AddWindowTool(nullptr, kAppName));
}

} // namespace
