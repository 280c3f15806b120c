/*
 * Writes a log file as UTF-16 text whose every write is flushed at once. Opening closes any
 * earlier file, creates the new one and puts the mark in front, so text can follow only after a
 * successful open.
 */
#include "exchange/Utf16LogFile.h"

#include "platform/OwnFiles.h"

#include <QByteArray>

#include <cerrno>

namespace {

void AppendUnit(QByteArray& bytes, char16_t unit)
{
    // Low byte first: the mark 0xFEFF goes out as FF FE.
    bytes.append(char(unit & 0xFF));
    bytes.append(char(unit >> 8));
}

} // namespace

bool Utf16LogFile::Open(const QString& path, int& osError)
{
    Close();
    m_path = path;
    m_file.setFileName(path);
    FileException failure;
    if (!CreateOwnFile(m_file, &failure)) {
        osError = failure.m_lOsError != 0 ? failure.m_lOsError : EACCES;
        return false;
    }
    QByteArray mark;
    AppendUnit(mark, 0xFEFF);
    if (m_file.write(mark) != mark.size() || !m_file.flush()) {
        // EIO stands in when errno is 0, so a failure never reports error 0.
        osError = errno != 0 ? errno : EIO;
        m_file.close();
        return false;
    }
    osError = 0;
    return true;
}

bool Utf16LogFile::Write(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2 + 8);
    for (const QChar c : text) {
        if (c == u'\n')
            AppendUnit(bytes, u'\r');
        AppendUnit(bytes, c.unicode());
    }
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}

qint64 Utf16LogFile::Length() const
{
    return m_file.isOpen() ? m_file.size() : 0;
}

void Utf16LogFile::Close()
{
    if (m_file.isOpen())
        m_file.close();
}
