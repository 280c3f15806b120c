#include "platform/DialogScreenFit.h"

#include "platform/MDIFrameWnd.h"
#include "platform/ScreenPlacement.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFittedBodyName = "kivrelFittedBody";
// Set while a dialog placed here is being shown.
constexpr const char* kPlacedForShow = "kivrelPlacedForShow";

bool FitsInside(QSize size, QSize room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// The window the dialog belongs to: its parent's; for one made without a
// parent, the window it was opened from (the active one), else the main
// window. Null when there is none.
QWidget* OwnerWindowOf(const QDialog& dialog)
{
    if (QWidget* parent = dialog.parentWidget())
        return parent->window();
    if (QWidget* active = QApplication::activeWindow(); active && active != &dialog)
        return active;
    QWidget* main = AfxGetMainWnd();
    return main && main != &dialog && main->isVisible() ? main : nullptr;
}

// The screen the dialog opens on: its parent's, as the dialog is placed over
// its parent. One without a parent is on the screen where it stands when it
// was placed by its caller or is already shown, else opens over the window it
// belongs to. Never the primary screen merely for want of a parent: with the
// main window on another monitor the dialog would open there.
QScreen* ScreenOf(const QDialog& dialog, bool placedOrShown)
{
    if (const QWidget* parent = dialog.parentWidget())
        if (QScreen* screen = parent->window()->screen())
            return screen;
    if (placedOrShown)
        if (QScreen* screen = QGuiApplication::screenAt(dialog.frameGeometry().center()))
            return screen;
    if (const QWidget* owner = OwnerWindowOf(dialog))
        if (QScreen* screen = owner->screen())
            return screen;
    return dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
}

// ---- Which parts of the layout stay in view ----

// Whether the item holds nothing but push buttons and spacing, and at least
// one button: the row (or column) of the dialog's buttons.
bool HoldsButtonsOnly(QLayoutItem& item, bool& sawButton)
{
    if (item.spacerItem())
        return true;
    if (QWidget* widget = item.widget()) {
        const bool button = qobject_cast<QPushButton*>(widget) || qobject_cast<QDialogButtonBox*>(widget);
        sawButton = sawButton || button;
        return button;
    }
    if (QLayout* layout = item.layout()) {
        for (int i = 0; i < layout->count(); ++i)
            if (!HoldsButtonsOnly(*layout->itemAt(i), sawButton))
                return false;
        return true;
    }
    return false;
}

bool IsButtonRow(QLayoutItem& item)
{
    bool sawButton = false;
    return HoldsButtonsOnly(item, sawButton) && sawButton;
}

// The body of a box layout: the items between the leading tab bars and the
// trailing button rows. Spacing at the body's edge stays with the body.
std::pair<int, int> BodyOf(QBoxLayout& box)
{
    int first = 0;
    int last = box.count();
    while (first < last && qobject_cast<QTabBar*>(box.itemAt(first)->widget()))
        ++first;
    int end = last;
    bool buttons = false;
    for (; end > first; --end) {
        QLayoutItem& item = *box.itemAt(end - 1);
        if (item.spacerItem())
            continue;
        if (!IsButtonRow(item))
            break;
        buttons = true;
    }
    if (!buttons)
        return {first, last};
    while (end < last && box.itemAt(end)->spacerItem())
        ++end;
    return {first, end};
}

struct TakenItem {
    QLayoutItem* item;
    int stretch;
};

std::vector<TakenItem> TakeItems(QBoxLayout& box, int from, int count)
{
    std::vector<TakenItem> taken;
    for (int i = 0; i < count; ++i) {
        const int stretch = box.stretch(from);
        taken.push_back({box.takeAt(from), stretch});
    }
    return taken;
}

void PutItems(QBoxLayout& into, const std::vector<TakenItem>& items)
{
    for (const TakenItem& taken : items) {
        QLayoutItem* item = taken.item;
        if (QWidget* widget = item->widget()) {
            into.addWidget(widget, taken.stretch, item->alignment());
            delete item;
        } else if (QLayout* layout = item->layout()) {
            layout->setParent(nullptr);
            into.addLayout(layout, taken.stretch);
        } else {
            into.addItem(item);
        }
    }
}

// The whole widget, not only its text cursor, as far as the view holds it.
void ScrollWholeIntoView(QScrollArea& scroll, const QWidget& widget)
{
    const QPoint centre = widget.mapTo(scroll.widget(), widget.rect().center());
    scroll.ensureVisible(centre.x(), centre.y(), widget.width() / 2 + 1, widget.height() / 2 + 1);
}

// Moves the dialog's layout, less its tab bars and button rows, into a
// scroll area that takes their place. The dialog's children keep their
// window, and so their order of focus.
QScrollArea* ScrollTheBody(QDialog& dialog)
{
    QLayout* top = dialog.layout();
    auto* box = qobject_cast<QBoxLayout*>(top);
    std::vector<TakenItem> header;
    std::vector<TakenItem> footer;
    if (box) {
        const auto [first, end] = BodyOf(*box);
        footer = TakeItems(*box, end, box->count() - end);
        header = TakeItems(*box, 0, first);
    }
    const QMargins margins = top->contentsMargins();
    const int spacing = top->spacing();
    const QBoxLayout::Direction direction = box ? box->direction() : QBoxLayout::TopToBottom;

    auto* scroll = new QScrollArea(&dialog);
    scroll->setObjectName(QString::fromLatin1(kFittedBodyName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // No tab stop of its own; the field that takes the focus, by Tab or by
    // a label's key, is scrolled into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            ScrollWholeIntoView(*scroll, *now);
    });
    auto* body = new QWidget(scroll->viewport());
    body->setLayout(top); // takes the layout and its widgets from the dialog
    top->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);

    auto* outer = new QBoxLayout(direction, &dialog);
    outer->setContentsMargins(margins);
    if (spacing >= 0)
        outer->setSpacing(spacing);
    PutItems(*outer, header);
    outer->addWidget(scroll, 1);
    PutItems(*outer, footer);
    if (dialog.isVisible())
        scroll->show();
    outer->activate();
    return scroll;
}

// ---- Size and place ----

void Shrink(QDialog& dialog, QSize room)
{
    const QSize size = dialog.size();
    // A dialog without a layout has nothing to scroll: it shrinks.
    if (FitsInside(dialog.minimumSize(), room) || !dialog.layout()) {
        dialog.resize(size.boundedTo(room));
        return;
    }
    QScrollArea* scroll = ScrollTheBody(dialog);
    // A scroll bar takes room across the way it scrolls.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    QSize target = size;
    if (size.height() > room.height())
        target.rwidth() += bar;
    if (size.width() > room.width())
        target.rheight() += bar;
    target = target.boundedTo(room);
    // A minimum or fixed size the dialog set itself gives way as well.
    dialog.setMinimumSize(dialog.minimumSize().boundedTo(target));
    dialog.setMaximumSize(dialog.maximumSize().expandedTo(target));
    dialog.resize(target);
}

// Qt's own placement of a dialog as it is shown: over the middle of its
// parent, on the parent's screen; a dialog without a parent goes over the
// window it belongs to. It counts only part of the window's frame, so a
// dialog at an edge may stand out past it by the rest.
class QtDialogPlacement : public QDialog {
public:
    static void Place(QDialog& dialog) { (dialog.*(&QtDialogPlacement::adjustPosition))(OwnerWindowOf(dialog)); }
};

// `place` places a dialog its caller did not place as Qt does.
void FitDialogIntoArea(QDialog& dialog, const QRect& area, bool place)
{
    // A layout changed since it was last laid out (a page filled as it
    // shows) may need less than the size it asked for then.
    if (QLayout* layout = dialog.layout())
        layout->activate();
    const QMargins frame = WindowFrameMargins(dialog, OwnerWindowOf(dialog));
    const QSize room = area.size().shrunkBy(frame);
    if (!FitsInside(dialog.size(), room))
        Shrink(dialog, room);
    if (place && !dialog.testAttribute(Qt::WA_Moved))
        QtDialogPlacement::Place(dialog);
    const QRect outer(dialog.pos(), dialog.size().grownBy(frame));
    if (!area.contains(outer))
        dialog.move(KeptInsideArea(outer, area));
}

void FitToItsScreen(QDialog& dialog, bool place)
{
    const bool placedOrShown = !place || dialog.testAttribute(Qt::WA_Moved);
    if (const QScreen* screen = ScreenOf(dialog, placedOrShown))
        FitDialogIntoArea(dialog, FreeAreaOf(*screen), place);
}

// The dialog the keeper looks after, if the object is one.
QDialog* KeptDialog(QObject* watched)
{
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
        return nullptr;
    auto* dialog = qobject_cast<QDialog*>(watched);
    return dialog && !qobject_cast<QMessageBox*>(dialog) ? dialog : nullptr;
}

} // namespace

void FitDialogToScreen(QDialog& dialog)
{
    FitToItsScreen(dialog, true);
}

QScrollArea* DialogScrolledBody(const QDialog& dialog)
{
    return dialog.findChild<QScrollArea*>(QString::fromLatin1(kFittedBodyName), Qt::FindDirectChildrenOnly);
}

DialogScreenKeeper::DialogScreenKeeper(QObject* parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool DialogScreenKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::Resize)
        return false;
    QDialog* dialog = KeptDialog(watched);
    if (!dialog || m_fitting)
        return false;
    const QScopedValueRollback fitting(m_fitting, true);
    if (type == QEvent::Show && !event->spontaneous()) {
        const bool placedBefore = dialog->testAttribute(Qt::WA_Moved);
        FitToItsScreen(*dialog, true);
        // The frame the window manager draws may be taller than the one the
        // place was reckoned with.
        KeepOnTheScreensOnceFramed(*dialog, dialog->geometry());
        if (!placedBefore)
            dialog->setProperty(kPlacedForShow, true);
    } else if (type == QEvent::ShowToParent && dialog->property(kPlacedForShow).toBool()) {
        // As Qt does after placing a dialog: the place was not the caller's
        // choice, so the next showing is placed afresh (and Qt, seeing the
        // dialog placed, did not place it again over the place kept here).
        dialog->setProperty(kPlacedForShow, QVariant());
        dialog->setAttribute(Qt::WA_Moved, false);
    } else if (type == QEvent::Resize && dialog->isVisible()) {
        // A dialog that grows while shown (a wizard's wider page) stays inside too.
        FitToItsScreen(*dialog, false);
    }
    return false;
}
