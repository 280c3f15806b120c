/*
 * Checks the text of an integer field and reads it. IntFieldMessage holds the rules, and
 * ExchangeIntField shows its message or returns the number, so a caller must stop taking values
 * when it gets nullopt.
 */
#include "editor/DialogFieldChecks.h"

#include "platform/MessageService.h"
#include "platform/StringHelpers.h"

#include <QLineEdit>

QString IntFieldMessage(const QString& text, long long min, long long max, bool unsignedOnly)
{
    const QString trimmed = NormalizeFullWidthNumber(text).trimmed();
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok);
    if (!ok)
        return unsignedOnly ? QStringLiteral("正の整数を入力してください。") : QStringLiteral("整数を入力してください。");
    // toLongLong accepts a sign, so "+5" would pass as 5 in an unsigned field without this test.
    if (unsignedOnly && (trimmed.startsWith(u'-') || trimmed.startsWith(u'+')))
        return QStringLiteral("正の整数を入力してください。");
    if (value < min || value > max)
        return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(min).arg(max);
    return {};
}

std::optional<long long> ExchangeIntField(QLineEdit* field, long long min, long long max, bool unsignedOnly)
{
    const QString message = IntFieldMessage(field->text(), min, max, unsignedOnly);
    if (!message.isEmpty()) {
        KvMessageBox(message, MB_ICONWARNING);
        field->setFocus();
        field->selectAll();
        return std::nullopt;
    }
    // The same normalized text was parsed a moment ago without a message, so this conversion needs
    // no check of its own.
    return NormalizeFullWidthNumber(field->text()).trimmed().toLongLong();
}
