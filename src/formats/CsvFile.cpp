#include "formats/CsvFile.h"

#include "platform/RegularFile.h"
#include "platform/UserText.h"

#include <QFile>

bool CCSVFile::Open(const QString& path, FileException* error)
{
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly, error)) {
        m_open = false;
        return false;
    }
    m_path = path;
    m_open = true;
    return true;
}

bool CCSVFile::ReadAllRows(std::vector<QStringList>& rows) const
{
    QFile file(m_path);
    if (!m_open || !OpenRegularFile(file, QIODevice::ReadOnly))
        throw FileException(FileException::fileNotFound, m_path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileException(FileException::hardIO, m_path);
    return ReadAllRowsFromBytes(bytes, rows);
}

bool CCSVFile::ReadAllRowsFromBytes(const QByteArray& bytes, std::vector<QStringList>& rows,
                                    std::vector<CsvRecordOrigin>* origins) const
{
    rows.clear();
    if (origins)
        origins->clear();
    if (bytes.size() < 2)
        return true;
    const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
    const QString& text = decoded.text;
    auto nextBad = decoded.badBytesAt.begin();
    QStringList pending;
    CsvRecordOrigin origin;
    int lineNumber = 0;
    qsizetype from = 0;
    for (UserTextLine line; NextUserTextLine(text, from, line);) {
        const QString lineText = text.mid(line.start, line.length);
        ++lineNumber;
        if (pending.isEmpty())
            origin = {lineNumber, false};
        for (; nextBad != decoded.badBytesAt.end() && *nextBad < line.start + line.length; ++nextBad)
            origin.badBytes = true;

        // Each line gets a list of its own and hands it on: a stored row
        // never shares its buffer with the next line's fields.
        QStringList fields;
        const bool complete = SplitLine(lineText, fields, !pending.isEmpty());
        if (pending.isEmpty()) {
            pending = std::move(fields);
        } else if (!fields.isEmpty()) {
            // The record spans lines: the line break stays in the field as CR.
            pending.last() += QChar(u'\r') + fields.first();
            pending.append(fields.mid(1));
        }
        if (complete && !pending.isEmpty()) {
            if (m_maxRows != 0 && rows.size() == m_maxRows)
                return false;
            rows.push_back(std::move(pending));
            pending = QStringList();
            if (origins)
                origins->push_back(origin);
        }
    }
    return true;
}

bool CCSVFile::ReadQuotedField(const QString& line, qsizetype& pos, QString& field) const
{
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c != u'"') {
            field += c;
            continue;
        }
        if (pos < line.size() && line[pos] == u'"') {
            field += c;
            ++pos;
            continue;
        }
        // Closed: what follows up to the separator belongs to the field as it stands.
        while (pos < line.size() && !IsSeparator(line[pos]))
            field += line[pos++];
        return true;
    }
    return false;
}

bool CCSVFile::SplitLine(const QString& line, QStringList& fields, bool continuing) const
{
    // A new list rather than clear(): clearing a list shared with a stored row
    // would give this one a fresh buffer as large as that row's.
    fields = QStringList();
    if (line.isEmpty())
        return true;
    qsizetype pos = 0;
    bool first = true;
    while (true) {
        QString field;
        bool closed = true;
        if (first && continuing) {
            closed = ReadQuotedField(line, pos, field);
        } else if (pos < line.size() && line[pos] == u'"') {
            ++pos;
            closed = ReadQuotedField(line, pos, field);
        } else {
            while (pos < line.size() && !IsSeparator(line[pos]))
                field += line[pos++];
        }
        first = false;
        fields.append(field);
        if (!closed)
            return false;
        if (pos >= line.size())
            return true;
        ++pos; // past the separator; a separator at the end gives a last, empty field
        if (pos == line.size()) {
            fields.append(QString());
            return true;
        }
    }
}
