#include "app/MacroRunner.h"

#include "platform/DocumentShell.h"

#include <QJSEngine>
#include <QJSValue>

namespace {

const QString kVBScriptRefused = QStringLiteral("VBScriptのマクロは実行できません。JavaScript（.js）のマクロを使用してください。");
const QString kNoProcedure = QStringLiteral("マクロの内容が無効です");
const QString kNoLine = QStringLiteral("マクロの内容が間違っています。");
// Calls the start procedure and hands back whatever it threw, Error object or
// not, so that a thrown string is reported as well as a thrown Error.
const QString kGuardedCall = QStringLiteral(
    "(function (procedure) {"
    " try { procedure(); return { ok: true }; }"
    " catch (e) { return { ok: false, error: e }; } })");

// Clears the run flags on every way out of a run.
struct RunningScope {
    explicit RunningScope(MainFrameState& s) : state(s) { state.bMacroRunning = true; }
    ~RunningScope()
    {
        state.bMacroRunning = false;
        state.bMacroStopRequest = false;
    }
    MainFrameState& state;
};

QString ErrorDescription(const QJSValue& error)
{
    const QJSValue description = error.property(QStringLiteral("description"));
    if (description.isString())
        return description.toString();
    const QJSValue message = error.property(QStringLiteral("message"));
    if (message.isString())
        return message.toString();
    return error.toString();
}

MacroRunOutcome ScriptError(const QJSValue& error)
{
    return {MacroRunStatus::ScriptError, MacroErrorText(error)};
}

} // namespace

QString MacroErrorText(const QJSValue& error)
{
    const int line = error.isObject() ? error.property(QStringLiteral("lineNumber")).toInt() : 0;
    if (line <= 0)
        return kNoLine;
    return QStringLiteral("行番号=%1\r\n%2").arg(line).arg(ErrorDescription(error));
}

MacroRunOutcome RunMacroScript(const MacroRunRequest& request, QObject* application, MainFrameState& state)
{
    if (request.isVBScript) {
        state.bMacroRunning = false;
        state.bMacroStopRequest = false;
        return {MacroRunStatus::VBScriptRefused, kVBScriptRefused};
    }
    QJSEngine engine;
    if (application) {
        QJSEngine::setObjectOwnership(application, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(request.objectName, engine.newQObject(application));
    }
    RunningScope running(state);
    QStringList thrownAt;
    const QJSValue evaluated = engine.evaluate(request.scriptText, QString(), 1, &thrownAt);
    if (evaluated.isError() || !thrownAt.isEmpty())
        return ScriptError(evaluated);
    const QJSValue procedure = engine.globalObject().property(request.procedureName);
    if (!procedure.isCallable())
        return {MacroRunStatus::ScriptError, kNoProcedure};
    const QJSValue outcome = engine.evaluate(kGuardedCall).call({procedure});
    if (!outcome.property(QStringLiteral("ok")).toBool())
        return ScriptError(outcome.property(QStringLiteral("error")));
    return {};
}
