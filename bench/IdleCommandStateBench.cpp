// The idle update of the commands' states (each tool-bar button asks its
// command whether it is enabled, every 150 ms while the program runs) with a
// glyph of 500,000 points open in the glyph window, nothing selected or
// everything selected, beside the same update on the font's own small glyph:
// what a huge glyph costs a core for as long as it is open. The whole
// program's main window, offscreen, as the user has it.

#include "BenchApplication.h"
#include "PairedRatio.h"
#include "PrivateProfile.h"
#include "app/PrivateXDisplay.h"
#include "app/XClipboardOwner.h"
#include "app/AppDocumentShell.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr size_t kPoints = 500000;

// Squares of four points side by side, as an imported glyph CSV makes them.
std::vector<CGlyphPoint> ManySquares(bool selected)
{
    std::vector<CGlyphPoint> points;
    points.reserve(kPoints);
    const uint16_t select = selected ? PointFlag::Selected : 0;
    for (size_t i = 0; points.size() < kPoints; ++i) {
        const int16_t x = int16_t(i % 400 * 2), y = int16_t(i / 400 % 400 * 2);
        const int16_t corners[4][2] = {{x, y}, {x, int16_t(y + 1)}, {int16_t(x + 1), int16_t(y + 1)}, {int16_t(x + 1), y}};
        for (int k = 0; k < 4; ++k) {
            CGlyphPoint p;
            p.x = corners[k][0];
            p.y = corners[k][1];
            p.flags = PointFlag::OnCurve | select | (k == 0 ? PointFlag::ContourStart : 0) |
                      (k == 3 ? PointFlag::ContourEnd : 0);
            points.push_back(p);
        }
    }
    return points;
}

// The application with its main window and a copy of the small Japanese font
// open in its glyph window.
struct OpenGlyphWindow {
    OpenGlyphWindow()
    {
        EnsureBenchApplication();
        AppFolders::setUserRootOverride(folder.path());
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        app = std::make_unique<CMyApp>();
        shell = std::make_unique<CAppDocumentShell>(*app);
        InstallDocumentShell(shell.get());
        app->AddDocTemplates();
        app->SetMainWnd(std::make_unique<CMainFrame>());
        app->GetMainFrame()->resize(1000, 760);
        app->GetMainFrame()->show();
        const QString path = QDir(folder.path()).filePath(QStringLiteral("aj1-small.otf"));
        QFile::copy(QDir(QStringLiteral(KIVREL_FIXTURE_DIR)).filePath(QStringLiteral("aj1-small.otf")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        doc = qobject_cast<CKivrelDoc*>(app->OpenDocumentFile(path));
        QCoreApplication::processEvents();
        auto* frame = dynamic_cast<CChildFrame*>(app->GetMainFrame()->MDIGetActive());
        view = frame ? frame->GetEditView() : nullptr;
    }
    ~OpenGlyphWindow()
    {
        app->CloseAllDocuments(true);
        InstallDocumentShell(nullptr);
        shell.reset();
        app.reset();
        AppFolders::setProgramFolderOverride(QString());
    }
    bool Ready() const { return doc && view; }
    CCharData& ShownRecord() { return doc->m_CharData[size_t(view->GetShownGlyph())]; }

    QTemporaryDir folder;
    std::unique_ptr<CMyApp> app;
    std::unique_ptr<CAppDocumentShell> shell;
    CKivrelDoc* doc = nullptr;
    CKivrelView* view = nullptr;
};

void BM_IdleCommandStatesWithHugeGlyph(benchmark::State& state)
{
    OpenGlyphWindow window;
    if (!window.Ready()) {
        state.SkipWithError("the font did not open in a glyph window");
        return;
    }
    const bool huge = state.range(0) != 0;
    const bool selected = state.range(1) != 0;
    if (huge)
        window.ShownRecord().m_Outline = ManySquares(selected);
    window.view->RefreshGlyphView();
    QCoreApplication::processEvents();
    CMainFrame& frame = *window.app->GetMainFrame();
    for (auto _ : state)
        frame.OnIdleUpdateCmdUI();
    state.SetLabel(!huge ? "the font's own glyph" : selected ? "500k points, all selected" : "500k points, none selected");
    // The share of a core the updates take at their pace of one per 150 ms.
    state.counters["core_share_percent"] =
        benchmark::Counter(0.150 * double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleCommandStatesWithHugeGlyph)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"huge", "selected"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The whole program left alone ----
//
// The real program started as a fresh process, offscreen, with a copy of the
// small Japanese font open in its glyph window, then left alone: the share of
// a core it takes while nothing happens, and how often it wakes up. Set
// KIVREL_BENCH_IDLE_BESIDE to another build's program (a copy of its app
// folder) to measure it alongside, the two taking turns.

constexpr int kIdleSettleMs = 2000;
constexpr int kIdleMeasureMs = 8000;
constexpr int kIdleStartLimitMs = 60000;

// Processor time in nanoseconds and context switches of every thread of the
// process so far.
struct ProcessCounts {
    double cpuNs = 0;
    double switches = 0;
};

std::optional<ProcessCounts> CountsOf(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return std::nullopt;
    ProcessCounts counts;
    for (const QString& thread : threads) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            counts.cpuNs += schedstat.readAll().split(' ').value(0).toDouble();
        QFile status(tasks.filePath(thread + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                counts.switches += line.split(':').value(1).trimmed().toDouble();
    }
    return counts;
}

// Whether the program's running-copy record names the font as open.
bool RecordNamesFont(const QString& runtimeFolder, const QString& fontPath)
{
    const QDir records(runtimeFolder + QStringLiteral("/kivrel"));
    const QByteArray name(reinterpret_cast<const char*>(fontPath.utf16()), fontPath.size() * 2);
    for (const QString& record : records.entryList({QStringLiteral("KivrelOpenFileInfo*")}, QDir::Files)) {
        QFile file(records.filePath(record));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(name))
            return true;
    }
    return false;
}

struct IdleFigures {
    double coreSharePercent = 0;
    double wakeupsPerSecond = 0;
    // How often another client's clipboard was read, where one was there,
    // and how often it was asked, answered or not.
    double clipboardReadsPerSecond = 0;
    double clipboardRequestsPerSecond = 0;
};

// Where the program runs while it is measured: offscreen by default, or on
// an X display where another client may own the clipboard (`reads` counts
// the reads it answered, `requests` those it was asked).
struct IdleSurroundings {
    QString display;
    std::function<long()> reads;
    std::function<long()> requests;
    // Long enough to hold a few of the program's reads of the clipboard.
    int measureMs = kIdleMeasureMs;
};

// Starts the program with the font in a private profile, waits for the font
// to open and the start's idle-moment work to end, then counts what the
// program takes while nothing happens; nothing when it did not start.
std::optional<IdleFigures> MeasureIdleProgram(const QString& program, const IdleSurroundings& around = {})
{
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString font = root.filePath(QStringLiteral("aj1-small.otf"));
    QFile::copy(QDir(QStringLiteral(KIVREL_FIXTURE_DIR)).filePath(QStringLiteral("aj1-small.otf")), font);
    QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment environment = PrivateProfileEnvironment(root);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!around.display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), around.display);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {font});
    std::optional<IdleFigures> figures;
    QElapsedTimer waited;
    waited.start();
    bool open = false;
    if (process.waitForStarted(kIdleStartLimitMs))
        while (process.state() == QProcess::Running && !(open = RecordNamesFont(runtime, font))
               && waited.elapsed() < kIdleStartLimitMs)
            QThread::msleep(50);
    if (open) {
        QThread::msleep(kIdleSettleMs);
        QElapsedTimer measured;
        const std::optional<ProcessCounts> before = CountsOf(process.processId());
        const long readsBefore = around.reads ? around.reads() : 0;
        const long requestsBefore = around.requests ? around.requests() : 0;
        measured.start();
        QThread::msleep(around.measureMs);
        const std::optional<ProcessCounts> after = CountsOf(process.processId());
        const long readsAfter = around.reads ? around.reads() : 0;
        const long requestsAfter = around.requests ? around.requests() : 0;
        const double seconds = double(measured.nsecsElapsed()) / 1e9;
        if (before && after && process.state() == QProcess::Running)
            figures = IdleFigures{(after->cpuNs - before->cpuNs) / 1e9 / seconds * 100.0,
                                  (after->switches - before->switches) / seconds,
                                  double(readsAfter - readsBefore) / seconds,
                                  double(requestsAfter - requestsBefore) / seconds};
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return figures;
}

void BM_IdleProgramWithAFontOpen(benchmark::State& state)
{
    const QString ours = QStringLiteral(KIVREL_APP_BINARY);
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_IDLE_BESIDE");
    std::vector<double> share, wakeups, besideShare, besideWakeups;
    size_t pair = 0;
    for (auto _ : state) {
        // The sides take turns at going first.
        const bool besideFirst = !beside.isEmpty() && pair++ % 2 == 1;
        for (int side = 0; side < (beside.isEmpty() ? 1 : 2); ++side) {
            const bool isBeside = (side == 0) == besideFirst;
            const std::optional<IdleFigures> figures = MeasureIdleProgram(isBeside ? beside : ours);
            if (!figures) {
                state.SkipWithError(isBeside ? "the other build did not open the font" : "the program did not open the font");
                return;
            }
            (isBeside ? besideShare : share).push_back(figures->coreSharePercent);
            (isBeside ? besideWakeups : wakeups).push_back(figures->wakeupsPerSecond);
        }
        state.SetIterationTime(kIdleMeasureMs / 1000.0);
    }
    state.counters["core_share_percent"] = PairedMedian(share);
    state.counters["wakeups_per_s"] = PairedMedian(wakeups);
    if (!beside.isEmpty()) {
        state.counters["beside_core_share_percent"] = PairedMedian(besideShare);
        state.counters["beside_wakeups_per_s"] = PairedMedian(besideWakeups);
    }
    state.SetLabel(beside.isEmpty() ? "this build" : "this build beside " + beside.toStdString());
}
BENCHMARK(BM_IdleProgramWithAFontOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

// ---- Left alone beside a clipboard owner that takes it back ----
//
// The same program on a private X server (no window manager), while another
// client owns the clipboard and takes it back each time it has been read:
// with the same type list each time, or with the next of five lists
// (plain text; text and HTML; an image; rich text and text; nothing). The
// owner answers at once, a second late, or never (a hung program, which so
// never takes the clipboard back); or it answers its type list at once and
// never sends data (a program that hangs once it has listed its types); or
// it answers only after the toolkit's time-out, and then takes the
// clipboard back. The program's share of a core, its
// wake-ups and the owner's reads and requests a second (a request never
// answered holds the program for the toolkit's time-out of 5 s);
// KIVREL_BENCH_IDLE_BESIDE measures another build on the same server too.

// Late enough that the toolkit has given up the read it answers.
constexpr int kOwnerAfterTimeOutMs = 6000;

const std::vector<std::vector<QByteArray>> kSameTypes = {{"UTF8_STRING", "text/plain"}};
const std::vector<std::vector<QByteArray>> kOtherTypesEachTime = {
    {"UTF8_STRING", "text/plain"}, {"UTF8_STRING", "text/html"}, {"image/png"}, {"text/rtf", "text/plain"}, {}};

void BM_IdleProgramBesideARetakingClipboardOwner(benchmark::State& state)
{
    EnsureBenchApplication();
    if (!PrivateXDisplay::MissingTools().isEmpty()) {
        state.SkipWithError("needs Xvfb and the X tools (packages xvfb, x11-utils, xdotool, imagemagick)");
        return;
    }
    PrivateXDisplay display;
    if (!display.Start(QSize(1600, 1200))) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const bool otherTypes = state.range(0) != 0;
    const int answer = int(state.range(1));
    XClipboardOwner::Answers answers;
    answers.delayMs = answer == 1 ? 1000 : answer == 4 ? kOwnerAfterTimeOutMs : 0;
    answers.never = answer == 2;
    answers.dataNever = answer == 3;
    // A read that times out is followed by a pause of four time-outs: a
    // stretch that holds two such cycles.
    const int measureMs = answer == 4 ? 50000 : kIdleMeasureMs;
    const QString ours = QStringLiteral(KIVREL_APP_BINARY);
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_IDLE_BESIDE");
    std::vector<double> share, wakeups, reads, requests, besideShare, besideWakeups, besideReads, besideRequests;
    size_t pair = 0;
    for (auto _ : state) {
        const bool besideFirst = !beside.isEmpty() && pair++ % 2 == 1;
        for (int side = 0; side < (beside.isEmpty() ? 1 : 2); ++side) {
            const bool isBeside = (side == 0) == besideFirst;
            XClipboardOwner owner(display.Name(), otherTypes ? kOtherTypesEachTime : kSameTypes, true, answers);
            if (!owner.Running()) {
                state.SkipWithError("the clipboard owner could not connect");
                return;
            }
            const std::optional<IdleFigures> figures =
                MeasureIdleProgram(isBeside ? beside : ours, {display.Name(), [&owner] { return owner.Reads(); },
                                                              [&owner] { return owner.Requests(); }, measureMs});
            if (!figures) {
                state.SkipWithError(isBeside ? "the other build did not open the font" : "the program did not open the font");
                return;
            }
            (isBeside ? besideShare : share).push_back(figures->coreSharePercent);
            (isBeside ? besideWakeups : wakeups).push_back(figures->wakeupsPerSecond);
            (isBeside ? besideReads : reads).push_back(figures->clipboardReadsPerSecond);
            (isBeside ? besideRequests : requests).push_back(figures->clipboardRequestsPerSecond);
        }
        state.SetIterationTime(measureMs / 1000.0);
    }
    state.counters["core_share_percent"] = PairedMedian(share);
    state.counters["wakeups_per_s"] = PairedMedian(wakeups);
    state.counters["clipboard_reads_per_s"] = PairedMedian(reads);
    state.counters["clipboard_requests_per_s"] = PairedMedian(requests);
    if (!beside.isEmpty()) {
        state.counters["beside_core_share_percent"] = PairedMedian(besideShare);
        state.counters["beside_wakeups_per_s"] = PairedMedian(besideWakeups);
        state.counters["beside_clipboard_reads_per_s"] = PairedMedian(besideReads);
        state.counters["beside_clipboard_requests_per_s"] = PairedMedian(besideRequests);
    }
    const char* answered[] = {"answered at once", "answered 1 s late", "never answered", "types answered, data never",
                              "answered after the time-out"};
    state.SetLabel(std::string(otherTypes ? "other types each time" : "the same types") + ", " + answered[answer]
                   + (beside.isEmpty() ? "" : ", beside " + beside.toStdString()));
}
BENCHMARK(BM_IdleProgramBesideARetakingClipboardOwner)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({0, 4})
    ->Args({1, 4})
    ->ArgNames({"other_types", "answer"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

} // namespace
