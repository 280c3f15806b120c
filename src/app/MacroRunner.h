#pragma once
// Runs one macro text. JavaScript macros run in a fresh QJSEngine on a thread
// of their own while the user-interface thread goes on serving the window:
// the application object is reached through MacroBridge, the text is
// evaluated, then the start procedure is called without arguments. While it
// runs, the Stop command or Escape stops it (after a short grace in which a
// script that honours error 3000 can end itself), closing the program
// abandons it, and one that grows past its memory limit is stopped with the
// out-of-memory message. VBScript has no engine here and is refused.

#include "app/MacroLimits.h"

#include <QString>

class QObject;
struct MainFrameState;

enum class MacroRunStatus {
    Done,             // the start procedure returned
    VBScriptRefused,  // text: the message to show in a box
    ScriptError,      // text: the message for the script error dialog
    Abandoned,        // the program is ending: nothing to show
};

struct MacroRunOutcome {
    MacroRunStatus status = MacroRunStatus::Done;
    QString text;
};

struct MacroRunRequest {
    bool isVBScript = false;
    QString objectName = QStringLiteral("Application");
    QString procedureName = QStringLiteral("Main");
    QString scriptText;
    // What the macro may add to the process's memory.
    qint64 memoryLimitBytes = kDefaultMacroMemoryLimit;
};

// Runs the macro with `application` (may be null) visible to it, and returns
// when it has ended. The frame's macro running flag is set for the run;
// afterwards it and the stop request are cleared whatever happened. The
// application object stays the caller's.
MacroRunOutcome RunMacroScript(const MacroRunRequest& request, QObject* application, MainFrameState& state);

enum class MacroStop {
    UserRequest,  // Stop command or Escape: error 3000 first, then interrupted
    ProgramEnds,  // the program closes: interrupted at once, nothing shown
};

// Acts on the macro that runs now, if any.
void StopRunningMacro(MacroStop how);

// How long a script gets to end itself after a stop request before it is
// interrupted wherever it is.
constexpr int kMacroStopGraceMs = 300;

// The text of the script error dialog for a value a run threw or failed with:
// "行番号=N\r\n<description>" when the error has a line, else
// "マクロの内容が間違っています。". Descriptions are in Japanese: the
// engine's own (English) messages are translated, and no object address is
// ever shown.
QString MacroErrorText(const class QJSValue& error);
// "行番号=N\r\n<description>".
QString MacroErrorTextAt(int line, const QString& description);
