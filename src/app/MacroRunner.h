#pragma once
// Runs one macro text. JavaScript macros run in a fresh QJSEngine on the
// calling (user-interface) thread: the application object is added under the
// configured name, the text is evaluated, then the start procedure is called
// without arguments. VBScript has no engine here and is refused with a message.

#include <QString>

class QObject;
struct MainFrameState;

enum class MacroRunStatus {
    Done,             // the start procedure returned
    VBScriptRefused,  // text: the message to show in a box
    ScriptError,      // text: the message for the script error dialog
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
};

// Runs the macro with `application` (may be null) visible to it. The frame's
// macro running flag is set for the run; afterwards it and the stop request
// are cleared whatever happened. The application object stays the caller's.
MacroRunOutcome RunMacroScript(const MacroRunRequest& request, QObject* application, MainFrameState& state);

// The text of the script error dialog for a value a run threw or failed with:
// "行番号=N\r\n<description>" when the error has a line, else
// "マクロの内容が間違っています。".
QString MacroErrorText(const class QJSValue& error);
