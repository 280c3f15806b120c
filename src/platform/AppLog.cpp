/*
 * Keeps one process-wide log file, whose presence is the on/off switch: the formatting functions
 * return early while none is open. Both end in writeLog, which flushes after each entry.
 */
#include "platform/AppLog.h"

#include "platform/OwnFiles.h"

#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QFile>& logFile()
{
    static std::unique_ptr<QFile> file;
    return file;
}

// Callers must check AppLogIsOn first, since the file pointer is used unchecked.
void writeLog(const QByteArray& bytes)
{
    auto& file = logFile();
    file->write(bytes);
    file->flush();
}

} // namespace

bool AppLogOpen(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!CreateOwnFile(*file))
        return false;
    // The new file replaces the old only once created, so a failed open leaves an earlier log
    // running.
    logFile() = std::move(file);
    return true;
}

void AppLogClose()
{
    logFile().reset();
}

bool AppLogIsOn()
{
    return logFile() != nullptr;
}

void AppLogFormat(const char* format, ...)
{
    if (!AppLogIsOn())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Output beyond 511 bytes is cut off, and the text stays terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    writeLog(QByteArray(text));
}

void AppLogSourceLine(const char* sourceFile, int line, const QString& message, const char* function)
{
    if (!AppLogIsOn())
        return;
    QString text = QStringLiteral("ファイル：%1 行：%2 ").arg(QString::fromLocal8Bit(sourceFile)).arg(line);
    if (function)
        text += QString::fromLatin1(function) + QStringLiteral("() ");
    text += message;
    text += u'\n';
    writeLog(text.toUtf8());
}
