// The idle update of the commands' states (each tool-bar button asks its
// command whether it is enabled, every 150 ms while the program runs) with a
// glyph of 500,000 points open in the glyph window, nothing selected or
// everything selected, beside the same update on the font's own small glyph:
// what a huge glyph costs a core for as long as it is open. The whole
// program's main window, offscreen, as the user has it.

#include "BenchApplication.h"
#include "app/AppDocumentShell.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

} // namespace
