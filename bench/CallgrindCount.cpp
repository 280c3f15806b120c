/*
 * Runs a program under callgrind in a child process, waits for it to end, and takes the
 * instruction total from the counts file left in the scratch folder.
 */
#include "CallgrindCount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QString FindValgrind() { return QStandardPaths::findExecutable(QStringLiteral("valgrind")); }

double CountInstructions(const QString& valgrind, const QString& program, const QStringList& arguments,
                         const QString& scratch)
{
    const QString counts = QDir(scratch).filePath(QStringLiteral("callgrind.out"));
    // A file left by an earlier run would otherwise be read as this run's count if callgrind wrote
    // none.
    QFile::remove(counts);
    QProcess process;
    process.start(valgrind, QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + counts,
                                        program} + arguments);
    // Waits without a time limit; valgrind passes on the program's own exit code, so a program
    // that fails gives no count.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    QFile file(counts);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // "summary: N" in the header, or "totals: N" at the end (the first
    // event, instructions, by default).
    double total = -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        for (const QByteArray& key : {QByteArrayLiteral("summary:"), QByteArrayLiteral("totals:")}) {
            if (line.startsWith(key)) {
                bool ok = false;
                // Of "summary: 1200 35" only 1200 is kept; a later matching line that parses
                // replaces it.
                const double value = line.mid(key.size()).trimmed().split(' ').value(0).toDouble(&ok);
                if (ok)
                    total = value;
            }
        }
    }
    return total;
}
