#pragma once
// Independent programs that check what the exports write: fontTools and
// the font tools through tests/data scripts, Qt's XML reader, the PDF tools.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and standard error
};

ToolRun RunTool(const QString& program, const QStringList& arguments);
// Whether the bytes are one well-formed XML document, namespaces included, as
// Qt's reader (not the writer's code) finds; a failure names the line and
// column of the first fault.
::testing::AssertionResult WellFormedXml(const QByteArray& bytes);
// A tests/data script run by Debian's Python.
ToolRun RunDataScript(const QString& script, const QStringList& arguments);
// The "key=value" lines of a run: the key up to the first "=", the value
// the rest of the line.
QMap<QString, QString> KeyValues(const QString& output);
// Writes the bytes to a new file; false when it cannot.
bool WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
