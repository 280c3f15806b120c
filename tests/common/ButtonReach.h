#pragma once
// Whether a dialog's closing buttons are where a user can click them: wholly
// shown (no scroll area or window edge cuts them), the widget at their own
// pixel, and inside the free area of the dialog's screen.

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace button_reach {

// The free area of the screen the widget is on.
inline QRect FreeAreaOf(const QWidget& widget)
{
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// A button's text as the user reads it: no "(&X)" or "&".
inline QString ReadText(const QPushButton& button)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    return QString(button.text()).remove(mnemonic).remove(u'&').trimmed();
}

// Whether the button cancels the dialog: Cancel's role in a button box, or
// its text in either width.
inline bool Cancels(const QPushButton& button)
{
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget());
        box && box->buttonRole(const_cast<QPushButton*>(&button)) == QDialogButtonBox::RejectRole)
        return true;
    static const QStringList texts{QStringLiteral("キャンセル"), QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("Cancel")};
    return texts.contains(ReadText(button));
}

// The shown push buttons that end the dialog: OK, キャンセル, 閉じる, 完了
// (or their roles in a button box), and the default button whatever it reads.
inline QList<QPushButton*> ClosingButtons(const QDialog& dialog)
{
    static const QStringList texts{QStringLiteral("OK"), QStringLiteral("閉じる"), QStringLiteral("完了")};
    QList<QPushButton*> found;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
        const bool accepts = box && box->buttonRole(button) == QDialogButtonBox::AcceptRole;
        if (button->isVisible() && (button->isDefault() || accepts || Cancels(*button) || texts.contains(ReadText(*button))))
            found << button;
    }
    return found;
}

// Empty when the button can be clicked where it is shown, else why not.
inline QString OutOfReach(const QDialog& dialog, const QPushButton& button)
{
    if (!button.isVisible())
        return QStringLiteral("hidden");
    if (button.visibleRegion() != QRegion(button.rect()))
        return QStringLiteral("cut off");
    const QPoint centre = button.mapTo(&dialog, button.rect().center());
    const QWidget* there = dialog.childAt(centre);
    if (there != &button && !button.isAncestorOf(there))
        return QStringLiteral("covered");
    if (!FreeAreaOf(dialog).contains(QRect(button.mapToGlobal(QPoint(0, 0)), button.size())))
        return QStringLiteral("off the screen");
    return QString();
}

// Presses and releases the mouse at the button's middle pixel in the
// dialog's window, as a user's click arrives.
inline void ClickAtItsPixel(QDialog& dialog, const QPushButton& button)
{
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button.mapTo(&dialog, button.rect().center()));
}

} // namespace button_reach
