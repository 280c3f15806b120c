#pragma once
// A plain-text log in UTF-16 little-endian with a byte-order mark and CR LF
// line ends, the form Japanese users' text editors open without asking. The
// file is created empty (replacing an older one) with only the mark in it;
// lines are written as they come, so that a run that stops half-way still
// leaves what it found.

#include <QFile>
#include <QString>

class Utf16LogFile {
public:
    // Creates the file and writes the byte-order mark; false with the
    // system's error number in `osError` when it cannot.
    bool Open(const QString& path, int& osError);
    bool IsOpen() const { return m_file.isOpen(); }
    // Writes the text, each "\n" as CR LF.
    bool Write(const QString& text);
    // The bytes written so far, the mark included.
    qint64 Length() const;
    void Close();
    const QString& Path() const { return m_path; }

private:
    QFile m_file;
    QString m_path; // the file opened by its descriptor keeps no name

};
