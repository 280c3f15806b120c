#include "common/TestSupport.h"

#include "platform/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <ostream>

QString FixturePath(const QString& name)
{
    return QDir(QStringLiteral(KIVREL_FIXTURE_DIR)).filePath(name);
}

QString TestDataPath(const QString& name)
{
    return QDir(QStringLiteral(KIVREL_TEST_DATA_DIR)).filePath(name);
}

QString HaranoAjiMinchoPath()
{
    const QString chosen = qEnvironmentVariable("KIVREL_TEST_HARANOAJI");
    return chosen.isEmpty()
        ? QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf")
        : chosen;
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult TouchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be opened";
    const QDateTime later = file.fileTime(QFileDevice::FileModificationTime).addSecs(3600);
    if (!file.setFileTime(later, QFileDevice::FileModificationTime))
        return ::testing::AssertionFailure() << "the time of " << path.toStdString() << " cannot be set";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FlipByteInPlace(const QString& path, qint64 offset)
{
    {
        QFile file(path);
        char byte = 0;
        if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || !file.getChar(&byte))
            return ::testing::AssertionFailure() << "byte " << offset << " of " << path.toStdString() << " cannot be read";
        if (!file.seek(offset) || !file.putChar(char(~byte)) || !file.flush())
            return ::testing::AssertionFailure() << "byte " << offset << " of " << path.toStdString() << " cannot be written";
    }
    return TouchFile(path);
}

::testing::AssertionResult WriteOverInPlace(const QString& path, const QByteArray& bytes)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            return ::testing::AssertionFailure() << path.toStdString() << " cannot be written over";
    }
    return TouchFile(path);
}

::testing::AssertionResult ShownOnce(unsigned stringId, const QString& text)
{
    auto& recorder = MessageRecorder::instance();
    const auto messages = recorder.messages();
    recorder.clear();
    if (messages.size() != 1)
        return ::testing::AssertionFailure() << messages.size() << " messages shown, expected one";
    const MessageRequest& shown = messages.front();
    if (shown.stringId != stringId)
        return ::testing::AssertionFailure() << "string id " << shown.stringId << ", expected " << stringId
                                             << " (text: " << shown.text.toStdString() << ")";
    if (shown.text != text)
        return ::testing::AssertionFailure() << "text \"" << shown.text.toStdString() << "\", expected \""
                                             << text.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NothingShown()
{
    const auto& messages = MessageRecorder::instance().messages();
    if (messages.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << messages.size() << " messages shown, first: "
                                         << messages.front().text.toStdString();
}

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
