/*
 * Turns a macro file into script text in two layers: one reads and reports a status, the other
 * turns a failed status into a message box.
 */
#include "app/MacroText.h"

#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/UserText.h"

#include <QFile>

MacroReadResult ReadMacroFile(const QString& path)
{
    MacroReadResult result;
    QFile file(path);
    // The result starts as OpenFailed, so returning it untouched reports the failure.
    if (!OpenRegularFile(file, QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        result.status = MacroReadStatus::Empty;
        return result;
    }
    result.status = MacroReadStatus::Ok;
    result.text = DecodeUserText(bytes);
    return result;
}

bool LoadMacroFileOrTell(const QString& path, QString& text)
{
    MacroReadResult read = ReadMacroFile(path);
    switch (read.status) {
    case MacroReadStatus::OpenFailed:
        KvMessageBox(QStringLiteral("%1のオープンに失敗しました").arg(path));
        return false;
    case MacroReadStatus::Empty:
        KvMessageBox(QStringLiteral("マクロは空です"));
        return false;
    case MacroReadStatus::Ok:
        break;
    }
    // Reached only with status Ok; after a failure the caller's text keeps its old value.
    text = read.text;
    return true;
}
