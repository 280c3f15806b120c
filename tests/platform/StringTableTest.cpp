// The string table is put together from one file per area: an id given in
// two of them would leave one text silently unused, whichever file loads last.

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

TEST(StringTable, EveryIdIsGivenOnceAcrossTheFiles)
{
    QHash<unsigned, QString> firstFile;
    QStringList twice;
    const QDir dir(QStringLiteral(":/strings"));
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        int lineNumber = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            ++lineNumber;
            const qsizetype tab = line.indexOf('\t');
            bool ok = false;
            const unsigned id = tab > 0 ? line.left(tab).toUInt(&ok) : 0;
            if (!ok)
                continue;
            const QString place = QStringLiteral("%1:%2").arg(name).arg(lineNumber);
            if (firstFile.contains(id))
                twice.append(QStringLiteral("%1 in %2 and %3").arg(id).arg(firstFile.value(id), place));
            else
                firstFile.insert(id, place);
        }
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
}

} // namespace
