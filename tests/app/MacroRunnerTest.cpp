// Running macro texts: the start procedure, the error texts of the error
// dialog, the refused VBScript and the run flags.

#include "app/AutomationError.h"
#include "app/MacroRunner.h"
#include "common/TestSupport.h"
#include "platform/DocumentShell.h"

#include <QObject>

namespace {

// A stand-in application object: records calls and throws like the real one.
class ProbeObject : public QObject {
    Q_OBJECT
public:
    // May stay null; Record then leaves sawRunning false instead of reading the flag.
    MainFrameState* state = nullptr;
    bool sawRunning = false;
    QString got;
    Q_INVOKABLE void Record(const QString& text)
    {
        got = text;
        // The running flag has to be sampled during the call, since it is cleared again by the
        // time RunMacroScript returns.
        sawRunning = state && state->bMacroRunning;
    }
    Q_INVOKABLE void Fail(int code) { ThrowAutomationError(this, code, QStringLiteral("失敗")); }
};

// Runs a script with the other request fields at their defaults. Without a state the flags go to a
// local one that is lost on return, so a test that checks flags must pass its own.
MacroRunOutcome RunText(const QString& script, ProbeObject* probe = nullptr, MainFrameState* state = nullptr)
{
    MainFrameState local;
    MacroRunRequest request;
    request.scriptText = script;
    return RunMacroScript(request, probe, state ? *state : local);
}

} // namespace

TEST(MacroRunner, CallsTheStartProcedureWithTheApplicationObject)
{
    ProbeObject probe;
    MainFrameState state;
    probe.state = &state;
    // The recorded text proves two things at once: 'あ' reaches the object unharmed, and the 0 from
    // arguments.length shows that Main is called without arguments.
    const MacroRunOutcome outcome = RunText("function Main() { Application.Record('あ' + arguments.length); }", &probe, &state);
    EXPECT_EQ(outcome.status, MacroRunStatus::Done) << outcome.text.toStdString();
    EXPECT_EQ(probe.got, QStringLiteral("あ0"));
    EXPECT_TRUE(probe.sawRunning);
    EXPECT_FALSE(state.bMacroRunning);
}

TEST(MacroRunner, FailuresGiveTheirErrorTexts)
{
    // A missing Main and a Main that is not a function share one text. A thrown plain string
    // carries no line, so its text has no line number in front.
    struct Case {
        const char* label;
        const char* script;
        QString text;
    } cases[] = {
        {"no start procedure", "var x = 1;", QStringLiteral("マクロの内容が無効です")},
        {"start is not a function", "var Main = 3;", QStringLiteral("マクロの内容が無効です")},
        {"thrown value without a line", "function Main() { throw 'x'; }", QStringLiteral("マクロの内容が間違っています。")},
    };
    for (const Case& c : cases) {
        const MacroRunOutcome outcome = RunText(c.script);
        EXPECT_EQ(outcome.status, MacroRunStatus::ScriptError) << c.label;
        EXPECT_EQ(outcome.text, c.text) << c.label;
    }
}

TEST(MacroRunner, SyntaxErrorNamesItsLine)
{
    const MacroRunOutcome outcome = RunText("// one\nfunction Main() {\n  var = ;\n}\n");
    EXPECT_EQ(outcome.status, MacroRunStatus::ScriptError);
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("行番号=3\r\n"))) << outcome.text.toStdString();
    // Only asks that some description follows the line number; its wording is left open.
    EXPECT_GT(outcome.text.size(), QStringLiteral("行番号=3\r\n").size());
}

TEST(MacroRunner, RuntimeErrorNamesItsLineAndDescription)
{
    const MacroRunOutcome outcome = RunText("function Main() {\n\n  undefinedThing.call();\n}\n");
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("行番号=3\r\n"))) << outcome.text.toStdString();
}

TEST(MacroRunner, AutomationErrorsCarryNumberAndDescription)
{
    ProbeObject probe;
    // Caught inside the macro, the error is an ordinary object with number, description and
    // message, the last two holding the same text. As the macro handles it, the run ends as Done.
    const MacroRunOutcome caught = RunText(
        "function Main() {\n"
        "  try { Application.Fail(3000); }\n"
        "  catch (e) { Application.Record(e.number + ':' + e.description + ':' + e.message); }\n"
        "}\n",
        &probe);
    EXPECT_EQ(caught.status, MacroRunStatus::Done) << caught.text.toStdString();
    EXPECT_EQ(probe.got, QStringLiteral("3000:失敗:失敗"));

    const MacroRunOutcome uncaught = RunText("function Main() {\n  Application.Fail(1002);\n}\n", &probe);
    EXPECT_EQ(uncaught.status, MacroRunStatus::ScriptError);
    // The description must come directly after the line break, so the error number 1002 may not
    // stand between them.
    EXPECT_TRUE(uncaught.text.endsWith(QStringLiteral("\r\n失敗"))) << uncaught.text.toStdString();
}

TEST(MacroRunner, VBScriptIsRefusedAndFlagsEndCleared)
{
    MainFrameState state;
    // Set beforehand, so that the false at the end shows the flag being cleared even when the
    // script is refused and never started.
    state.bMacroStopRequest = true;
    MacroRunRequest request;
    request.isVBScript = true;
    request.scriptText = "Sub Main\nEnd Sub\n";
    const MacroRunOutcome outcome = RunMacroScript(request, nullptr, state);
    EXPECT_EQ(outcome.status, MacroRunStatus::VBScriptRefused);
    EXPECT_EQ(outcome.text, QStringLiteral("VBScriptのマクロは実行できません。JavaScript（.js）のマクロを使用してください。"));
    EXPECT_FALSE(state.bMacroRunning);
    EXPECT_FALSE(state.bMacroStopRequest);
}

TEST(MacroRunner, StopRequestIsClearedAfterAFailedRun)
{
    MainFrameState state;
    state.bMacroStopRequest = true;
    // The outcome is ignored here; the throw only serves to leave the run by its error path, with
    // the stop flag set before it.
    RunText("function Main() { throw new Error('x'); }", nullptr, &state);
    EXPECT_FALSE(state.bMacroStopRequest);
    EXPECT_FALSE(state.bMacroRunning);
}

// The engine's own errors reach users in Japanese, at the macro's line, and
// never with an object's address.
TEST(MacroRunner, EngineErrorsAreDescribedInJapanese)
{
    struct Case {
        const char* label;
        const char* body;
        QString text;
    } cases[] = {
        {"undefined name", "  undefinedThing.call();", QStringLiteral("行番号=2\r\n「undefinedThing」は定義されていません。")},
        {"missing member", "  Application.NoSuchMember();", QStringLiteral("行番号=2\r\n「NoSuchMember」は関数ではありません。")},
        {"member of null", "  var o = null; o.x = 1;", QStringLiteral("行番号=2\r\nnull の値はオブジェクトとして使えません。")},
        {"own error text", "  throw new Error('独自の失敗');", QStringLiteral("行番号=2\r\n独自の失敗")},
        {"automation error", "  Application.Fail(1002);", QStringLiteral("行番号=2\r\n失敗")},
    };
    ProbeObject probe;
    for (const Case& c : cases) {
        const MacroRunOutcome outcome =
            RunText(QStringLiteral("function Main() {\n%1\n}\n").arg(QString::fromUtf8(c.body)), &probe);
        EXPECT_EQ(outcome.status, MacroRunStatus::ScriptError) << c.label;
        EXPECT_EQ(outcome.text, c.text) << c.label << ": " << outcome.text.toStdString();
        EXPECT_FALSE(outcome.text.contains(QStringLiteral("0x"))) << c.label;
    }
}

// A macro that asks for more memory than it may have ends with the
// out-of-memory message, quickly, whether it asks at once or grows.
TEST(MacroRunner, MemoryBeyondTheLimitEndsTheMacro)
{
    // The first three ask for far more than the limit in one step: 600000000 doubles are 4.8 GB,
    // and 'abc' repeated 1e9 times has 3e9 characters. The last grows by 100000 numbers a round,
    // about 800 kB at 8 bytes each, and its message has no line number.
    struct Case {
        const char* label;
        const char* body;
        QString text;
    } cases[] = {
        {"typed array", "  var a = new Float64Array(600000000);", QStringLiteral("行番号=2\r\nメモリが足りません。")},
        {"array buffer", "  var b = new ArrayBuffer(4e9);", QStringLiteral("行番号=2\r\nメモリが足りません。")},
        {"repeated string", "  var s = 'abc'.repeat(1e9);", QStringLiteral("行番号=2\r\nメモリが足りません。")},
        {"growing array", "  var keep = [];\n  while (true) keep.push(new Array(100000).fill(1.5));",
         QStringLiteral("メモリが足りません。")},
    };
    for (const Case& c : cases) {
        MacroRunRequest request;
        // 64 shifted left by 20 is 67108864 bytes, or 64 MiB. At 800 kB a round the growing array
        // passes this after some 84 rounds.
        request.memoryLimitBytes = qint64(64) << 20;
        request.scriptText = QStringLiteral("function Main() {\n%1\n}\n").arg(QString::fromUtf8(c.body));
        MainFrameState state;
        const MacroRunOutcome outcome = RunMacroScript(request, nullptr, state);
        EXPECT_EQ(outcome.status, MacroRunStatus::ScriptError) << c.label;
        EXPECT_EQ(outcome.text, c.text) << c.label << ": " << outcome.text.toStdString();
    }
    // Allocations under the limit are untouched.
    MacroRunRequest small;
    // This request keeps the default memory limit. The script throws if one of its four checks
    // fails, which would end the run as ScriptError, so Done means that all of them held.
    small.scriptText = "function Main() { var a = new Uint8Array(1000); if (a.length !== 1000 || "
                       "'ab'.repeat(3) !== 'ababab' || [1, 2].join('-') !== '1-2' || Array(3).length !== 3) throw 'x'; }";
    MainFrameState state;
    EXPECT_EQ(RunMacroScript(small, nullptr, state).status, MacroRunStatus::Done);
}

#include "MacroRunnerTest.moc"
