/*
 * Parses and checks number fields and builds the button row for dialogs. The checks hand back a
 * value or a message and show nothing themselves, so the calling dialog decides how to report a
 * refusal.
 */
#include "bitmap/BmpDialogChecks.h"

#include "platform/HelpViewer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

std::optional<int> ParseIntInRange(const QString& text, int lo, int hi)
{
    bool ok = false;
    // Empty text, stray characters and numbers too large for an int all leave ok false.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

QString IntegerRangeMessage(int lo, int hi)
{
    return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(lo).arg(hi);
}

QString MedianSizeMessage(const QString& text)
{
    const std::optional<int> size = ParseIntInRange(text, 3, 9);
    if (!size)
        return QStringLiteral("フィルタの口径は3～9の奇数で設定してください。");
    // The range is tested first, so 4 gets this message about odd numbers and 11 the one above.
    if (*size % 2 == 0)
        return QStringLiteral("フィルタの口径は奇数で設定してください。");
    return {};
}

QDialogButtonBox* AddDialogButtons(QDialog& dialog, QLayout& layout, unsigned helpContext)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ConnectHelpButton(buttons->addButton(QStringLiteral("ヘルプ(&H)"), QDialogButtonBox::HelpRole), helpContext);
    SetWindowHelpContext(&dialog, helpContext);
    layout.addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
