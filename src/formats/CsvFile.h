#pragma once
// Reads a comma-separated text file into rows of fields. The file's encoding
// and line ends follow the rule for every text file a user brings
// (platform/UserText.h): a byte-order mark, else UTF-8 or code page 932 by
// what each reading gives, where an invalid byte reads as U+FFFD so no line
// is lost to it; CR LF, LF and a lone CR each end a line. Double-quoted
// fields may hold separators, doubled quotes and line breaks; a record whose
// quotes are still open at the end of the file is dropped.

#include "platform/FileException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Where a record came from, for messages that name it.
struct CsvRecordOrigin {
    // The file line it starts on, counting every line from 1.
    int line = 0;
    // Whether bytes of its lines could not be decoded (they read as U+FFFD).
    bool badBytes = false;

    bool operator==(const CsvRecordOrigin&) const = default;
};

class CCSVFile {
public:
    // Opens the file for reading; false with `error` filled (when given)
    // when it cannot be opened.
    bool Open(const QString& path, FileException* error = nullptr);
    bool IsOpen() const { return m_open; }

    // A TAB separates fields as well as a comma.
    void SetTabSeparator(bool tabSeparator) { m_bTabSeparator = tabSeparator; }

    // At most this many records are read (0, the default: no limit).
    void SetMaxRows(size_t maxRows) { m_maxRows = maxRows; }

    // Replaces `rows` with every record of the file; false, with the first
    // records up to the limit, when the file holds more. Throws FileException
    // when the file cannot be read.
    bool ReadAllRows(std::vector<QStringList>& rows) const;
    // The same over a file's bytes; `origins`, when given, gets one entry a row.
    bool ReadAllRowsFromBytes(const QByteArray& bytes, std::vector<QStringList>& rows,
                              std::vector<CsvRecordOrigin>* origins = nullptr) const;

    // Splits one line (without its line end) into fields; `continuing` when
    // the line goes on with a quoted field of the previous line. False when
    // the line ends inside a quoted field. `fields` gets a new buffer, sized
    // by this line alone.
    bool SplitLine(const QString& line, QStringList& fields, bool continuing) const;

private:
    bool IsSeparator(QChar c) const { return c == u',' || (m_bTabSeparator && c == u'\t'); }
    // Reads a quoted field's text from `pos` (after the opening quote) to the
    // next separator; false when the line ends before the closing quote.
    bool ReadQuotedField(const QString& line, qsizetype& pos, QString& field) const;

    QString m_path;
    bool m_open = false;
    bool m_bTabSeparator = false;
    size_t m_maxRows = 0;
};
