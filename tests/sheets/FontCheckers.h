#pragma once
// Independent readers of the fonts the sheets' changes were saved into.

#include "common/CheckingLocale.h"

#include <QProcess>
#include <QString>
#include <QStringList>

struct CheckerRun {
    int exitCode = -1;
    QString output;
};

// Runs a Python snippet under Debian's python3 (with fontTools) on the fonts
// (sys.argv[1], sys.argv[2], ...).
inline CheckerRun RunFontTools(const QString& script, const QStringList& fonts)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    RunInCheckingLocale(process);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + fonts);
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

inline CheckerRun RunOtsSanitize(const QString& font)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/ots-sanitize"), {font, QStringLiteral("/dev/null")});
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}
