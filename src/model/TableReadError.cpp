/*
 * Builds the read-error text around a table tag taken as Latin-1, and shows it.
 */
#include "model/TableReadError.h"

#include "platform/MessageService.h"

QString TableReadErrorText(const char* table)
{
    return QStringLiteral("リードエラーが発生しました\n%1テーブルを読み込めません。").arg(QString::fromLatin1(table));
}

void ShowTableReadError(const char* table)
{
    KvMessageBox(TableReadErrorText(table));
}
