#pragma once
// The command line as the framework reads it: a file to open or one of the
// standard switches, each written after "/" or "-". On Linux a path begins
// with "/" too: an argument counts as a switch only when the text after the
// "/" holds no further "/" and names no existing file.

#include <QString>
#include <QStringList>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;

    // One parameter; for a switch `parameter` is the text after "/" or "-".
    virtual void ParseParam(const QString& parameter, bool isFlag, bool isLast);

    // Feeds every argument after the program name to ParseParam.
    void ParseArguments(const QStringList& arguments);
    static bool IsSwitch(const QString& argument);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
};

// The program's arguments, each argument's bytes kept (FileNameFromBytes):
// Qt's own list turns every byte that is not UTF-8 into U+FFFD, and a file
// named on the command line would then never be found. main() keeps them
// once the application has taken its own options; until it has, Qt's list.
void KeepProgramArguments(int argc, const char* const* argv);
QStringList ProgramArguments();
