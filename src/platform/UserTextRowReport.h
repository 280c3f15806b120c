#pragma once
// The rows of a user's text file that an import passed over, or read
// otherwise than they are written, named in one message after the import, so
// that no row is lost or changed unseen. Each row is named by its line in the
// file, as an editor shows it.

#include <QString>

#include <utility>
#include <vector>

// What an import says of a file that holds no row to read: empty, a mark or
// a header alone, blank lines.
QString UserTextNoRowsText();

class UserTextRowReport {
public:
    // The rows named one by one; the rest are counted.
    static constexpr int kListedRows = 20;

    void Add(int line, const QString& cause);
    bool IsEmpty() const { return m_rows.empty(); }

    // The heading, a blank line, then "%1行目：cause" a row in the order of
    // the lines (rows of one line in the order added), the rows past the
    // first kListedRows as "ほか %1 行".
    QString Text(const QString& heading) const;

private:
    std::vector<std::pair<int, QString>> m_rows;
};
