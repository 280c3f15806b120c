/*
 * Sorts the command line into a file name, a shell command and two run flags. ParseArguments walks
 * the list, IsSwitch classifies each argument, and ParseParam records the result in the members.
 * Separately, KeepProgramArguments stores a list for ProgramArguments to return.
 */
#include "platform/CommandLineInfo.h"

#include "platform/FileNameBytes.h"

#include <QCoreApplication>

#include <optional>

namespace {

// Being optional, it tells "not kept yet" apart from a kept but empty list.
std::optional<QStringList> g_keptArguments;

} // namespace

void CCommandLineInfo::ParseParam(const QString& parameter, bool isFlag, bool)
{
    if (!isFlag) {
        // Only the first file name counts; later ones are dropped. A command set by an earlier
        // switch stays: "/p a.txt" remains FilePrint, while "a.txt" alone becomes FileOpen.
        if (m_strFileName.isEmpty()) {
            m_strFileName = parameter;
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        }
        return;
    }
    if (parameter.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0)
        m_bRunEmbedded = true;
    else if (parameter.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)
        m_bRunAutomated = true;
    else if (parameter.compare(QLatin1String("Unregister"), Qt::CaseInsensitive) == 0
             || parameter.compare(QLatin1String("Unregserver"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = AppUnregister;
    else if (parameter.compare(QLatin1String("Register"), Qt::CaseInsensitive) == 0
             || parameter.compare(QLatin1String("Regserver"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = AppRegister;
    else if (parameter.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = FilePrint;
    else if (parameter.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = FilePrintTo;
    else if (parameter.compare(QLatin1String("dde"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = FileDDE;
}

bool CCommandLineInfo::IsSwitch(const QString& argument)
{
    // A lone "-" or "/" has no switch text, so it is taken as a file name.
    if (argument.size() < 2)
        return false;
    if (argument.startsWith(u'-'))
        return true;
    if (!argument.startsWith(u'/'))
        return false;
    // "/p" is a switch unless a file of that name exists; "/home/a" is a path because of its
    // second slash.
    return !argument.mid(1).contains(u'/') && !FileNameExists(argument);
}

void CCommandLineInfo::ParseArguments(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool isFlag = IsSwitch(argument);
        ParseParam(isFlag ? argument.mid(1) : argument, isFlag, i + 1 == arguments.size());
    }
}

void KeepProgramArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(FileNameFromBytes(QByteArray(argv[i])));
    g_keptArguments = arguments;
}

QStringList ProgramArguments()
{
    return g_keptArguments ? *g_keptArguments : QCoreApplication::arguments();
}
