#include "app/MacroRunner.h"

#include "app/AutomationErrorTexts.h"
#include "app/MacroBridge.h"
#include "platform/DocumentShell.h"
#include "platform/UnixSignals.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QJSEngine>
#include <QJSValue>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

const QString kVBScriptRefused = QStringLiteral("VBScriptのマクロは実行できません。JavaScript（.js）のマクロを使用してください。");
const QString kNoProcedure = QStringLiteral("マクロの内容が無効です");
constexpr int kStoppedNumber = 3000;
// How often the watchdog looks at the process's size.
constexpr int kWatchdogMs = 25;
// Calls the start procedure and hands back whatever it threw, Error object or
// not, so that a thrown string is reported as well as a thrown Error.
const QString kGuardedCall = QStringLiteral(
    "(function (procedure) {"
    " try { procedure(); return { ok: true }; }"
    " catch (e) { return { ok: false, error: e }; } })");

// Clears the run flags on every way out of a run.
struct RunningScope {
    // The bars follow: 中止 while the macro runs, マクロ once it has ended.
    explicit RunningScope(MainFrameState& s) : state(s)
    {
        state.bMacroRunning = true;
        RequestCommandStateUpdate();
    }
    ~RunningScope()
    {
        state.bMacroRunning = false;
        state.bMacroStopRequest = false;
        RequestCommandStateUpdate();
    }
    MainFrameState& state;
};

enum class StopCause { None, User, OutOfMemory, ProgramEnds };

// One run: the worker thread with its engine, and on the user-interface
// thread the bridge host, the watchdog and the ways to stop it.
class MacroRun : public QObject {
public:
    MacroRun(const MacroRunRequest& request, QObject* application, MainFrameState& state)
        : m_request(request), m_state(state), m_host(application)
    {
    }

    MacroRunOutcome Execute();
    void Stop(MacroStop how);

    static MacroRun* s_current;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Work();
    MacroRunOutcome Evaluate(QJSEngine& engine, MacroBridgeLink& link);
    void Interrupt(StopCause cause);
    void Watch();
    MacroRunOutcome Outcome() const;

    const MacroRunRequest& m_request;
    MainFrameState& m_state;
    MacroBridgeHost m_host;
    std::atomic<bool> m_abandoned {false};
    std::mutex m_engineMutex;
    QJSEngine* m_engine = nullptr; // the worker's, while it lives
    bool m_workerDone = false;
    StopCause m_requested = StopCause::None;
    std::atomic<StopCause> m_interrupted {StopCause::None};
    // The line of the macro's latest pump: a macro interrupted after the
    // stop's grace (a busy machine, a long stretch without pumping) is
    // reported there, where it would have ended itself.
    std::atomic<int> m_pumpLine {0};
    MacroRunOutcome m_workerOutcome;
    qint64 m_baseResident = 0;
    QEventLoop m_loop;
};

MacroRun* MacroRun::s_current = nullptr;

MacroRunOutcome ScriptError(const QJSValue& error)
{
    return {MacroRunStatus::ScriptError, MacroErrorText(error)};
}

MacroRunOutcome MacroRun::Execute()
{
    m_baseResident = ProcessResidentBytes();
    std::unique_ptr<QThread> worker(QThread::create([this] { Work(); }));
    connect(worker.get(), &QThread::finished, &m_loop, &QEventLoop::quit);
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, [this] { Watch(); });
    watchdog.start(kWatchdogMs);
    qApp->installEventFilter(this);
    s_current = this;
    worker->start();
    // The window goes on working here; a quit (the session end) ends this
    // loop too, and then the macro is abandoned, as it is on SIGTERM.
    m_loop.exec();
    if (!worker->isFinished())
        Interrupt(StopCause::ProgramEnds);
    worker->wait();
    s_current = nullptr;
    qApp->removeEventFilter(this);
    return Outcome();
}

MacroRunOutcome MacroRun::Outcome() const
{
    switch (m_interrupted.load()) {
    case StopCause::None:
        return m_workerOutcome;
    case StopCause::User:
        if (const int line = m_pumpLine.load(); line > 0)
            return {MacroRunStatus::ScriptError, MacroErrorTextAt(line, AutomationErrorText(kStoppedNumber))};
        return {MacroRunStatus::ScriptError, AutomationErrorText(kStoppedNumber)};
    case StopCause::OutOfMemory:
        return {MacroRunStatus::ScriptError, MacroOutOfMemoryText()};
    case StopCause::ProgramEnds:
        return {MacroRunStatus::Abandoned, QString()};
    }
    return m_workerOutcome;
}

void MacroRun::Stop(MacroStop how)
{
    if (how == MacroStop::ProgramEnds) {
        Interrupt(StopCause::ProgramEnds);
        return;
    }
    m_state.bMacroStopRequest = true;
    if (m_requested != StopCause::None)
        return;
    m_requested = StopCause::User;
    // A script that honours error 3000 ends itself in the grace; any other
    // is interrupted wherever it is.
    QTimer::singleShot(kMacroStopGraceMs, this, [this] { Interrupt(StopCause::User); });
}

void MacroRun::Interrupt(StopCause cause)
{
    const std::lock_guard<std::mutex> lock(m_engineMutex);
    // A run that has ended keeps its own outcome (a timer may still fire).
    if (m_workerDone)
        return;
    if (cause == StopCause::ProgramEnds)
        m_abandoned = true;
    StopCause none = StopCause::None;
    if (!m_interrupted.compare_exchange_strong(none, cause) && cause == StopCause::ProgramEnds)
        m_interrupted = cause;
    if (m_engine)
        m_engine->setInterrupted(true);
}

void MacroRun::Watch()
{
    // A termination signal waits for the macro's loop to end.
    if (TerminationPending())
        Interrupt(StopCause::ProgramEnds);
    const qint64 resident = ProcessResidentBytes();
    if (resident > 0 && resident - m_baseResident > m_request.memoryLimitBytes)
        Interrupt(StopCause::OutOfMemory);
}

bool MacroRun::eventFilter(QObject* watched, QEvent* event)
{
    // Escape stops the macro unless it belongs to a dialog the macro opened,
    // or closes an open menu.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && watched->isWidgetType()) {
        Stop(MacroStop::UserRequest);
        return true;
    }
    return false;
}

void MacroRun::Work()
{
    QJSEngine engine;
    {
        const std::lock_guard<std::mutex> lock(m_engineMutex);
        m_engine = &engine;
        if (m_interrupted.load() != StopCause::None)
            engine.setInterrupted(true);
    }
    MacroBridgeLink link(m_host, m_abandoned, m_pumpLine);
    MacroRunOutcome outcome = Evaluate(engine, link);
    const std::lock_guard<std::mutex> lock(m_engineMutex);
    m_workerOutcome = std::move(outcome);
    m_engine = nullptr;
    m_workerDone = true;
}

MacroRunOutcome MacroRun::Evaluate(QJSEngine& engine, MacroBridgeLink& link)
{
    const QString& programFile = MacroProgramScriptFile();
    const QJSValue callerLine = engine.evaluate(MacroCallerLineFactory(), programFile).call({programFile});
    engine.evaluate(MacroAllocationGuards(), programFile)
        .call({engine.globalObject(), double(m_request.memoryLimitBytes), MacroOutOfMemoryText(),
               kMacroOutOfMemoryNumber, callerLine});
    QJSEngine::setObjectOwnership(&link, QJSEngine::CppOwnership);
    engine.evaluate(MacroBridgePrelude(), programFile)
        .call({engine.globalObject(), engine.newQObject(&link), m_request.objectName, callerLine});
    QStringList thrownAt;
    const QJSValue evaluated = engine.evaluate(m_request.scriptText, QString(), 1, &thrownAt);
    if (evaluated.isError() || !thrownAt.isEmpty())
        return ScriptError(evaluated);
    const QJSValue procedure = engine.globalObject().property(m_request.procedureName);
    if (!procedure.isCallable())
        return {MacroRunStatus::ScriptError, kNoProcedure};
    const QJSValue outcome = engine.evaluate(kGuardedCall, programFile).call({procedure});
    if (!outcome.property(QStringLiteral("ok")).toBool())
        return ScriptError(outcome.property(QStringLiteral("error")));
    return {};
}

} // namespace

MacroRunOutcome RunMacroScript(const MacroRunRequest& request, QObject* application, MainFrameState& state)
{
    if (request.isVBScript) {
        state.bMacroRunning = false;
        state.bMacroStopRequest = false;
        return {MacroRunStatus::VBScriptRefused, kVBScriptRefused};
    }
    RunningScope running(state);
    MacroRun run(request, application, state);
    return run.Execute();
}

void StopRunningMacro(MacroStop how)
{
    if (MacroRun::s_current)
        MacroRun::s_current->Stop(how);
}
