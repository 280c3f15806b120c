/*
 * Runs outside programs and moves bytes to and from disk for the export tests. RunDataScript hands
 * its script to RunTool, and KeyValues can then split the text that comes back. Trouble is
 * reported through return values: an exit code of -1, false or empty bytes, so a caller has to
 * look at them.
 */
#include "ExternalTools.h"

#include "common/CheckingLocale.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    RunInCheckingLocale(process);
    process.start(program, arguments);
    ToolRun run;
    // A program that fails to start or runs past two minutes leaves the defaults: exit code -1 and
    // no output.
    if (!process.waitForFinished(120000))
        return run;
    // A crash has no meaningful exit code, so it also counts as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

::testing::AssertionResult WellFormedXml(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "line " << reader.lineNumber() << ", column " << reader.columnNumber()
                                         << ": " << reader.errorString().toStdString();
}

ToolRun RunDataScript(const QString& script, const QStringList& arguments)
{
    return RunTool(QStringLiteral("/usr/bin/python3"), QStringList {TestDataPath(script)} + arguments);
}

QMap<QString, QString> KeyValues(const QString& output)
{
    QMap<QString, QString> values;
    for (const QString& line : output.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no "=" or an empty key; "a=b=c" gives key "a" and value "b=c".
        if (eq <= 0)
            continue;
        values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
