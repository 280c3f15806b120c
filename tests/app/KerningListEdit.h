#pragma once
// Kerning list files edited as a user edits them in another program.

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// A list file as the page exports it (UTF-16 with its mark, tab-separated,
// a header row) with its data rows edited as a user edits it in another
// program; the rows are "first\t"text"\tsecond\t"text"\tvalue".
inline void EditListFile(const QString& path, const std::function<void(QStringList& rows)>& edit)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 1);
    const QString header = rows.takeFirst();
    edit(rows);
    text = header + QStringLiteral("\r\n") + rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The row of the pair, named by its glyphs' CIDs, set to `value`.
inline void SetRowValue(QStringList& rows, uint16_t first, uint16_t second, int value)
{
    for (QString& row : rows) {
        QStringList fields = row.split(u'\t');
        if (fields.size() == 5 && fields[0].toUInt() == first && fields[2].toUInt() == second) {
            fields[4] = QString::number(value);
            row = fields.join(u'\t');
            return;
        }
    }
    ADD_FAILURE() << "no row " << first << " " << second;
}
