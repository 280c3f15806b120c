// The open-installed-font dialog over the machine's font folder (about a
// hundred OpenType files with CFF outlines: M+, Noto CJK, URW and others),
// through a font configuration of its own so that the user's fonts and rules
// do not count. Timed from the dialog's making to the first paint of its
// list, with the sample column (and tall rows) on beside the same dialog
// with samples off, the two in turn each pair; then, samples and tall rows
// on, in a dialog of 1500 by 980 pixels over faces not loaded yet, Page Down
// from the first row to the last, each page of rows not drawn before timed
// from the key until the display holds the page: on an X display (run under
// xvfb-run, or with DISPLAY set) the painted window is sent to the server and
// the server has taken it; without a display, on the offscreen platform, to
// the end of the paint. The label names the platform measured.

#include "PairedRatio.h"
#include "platform/AppFolders.h"
#include "platform/FontCatalog.h"
#include "platform/Settings.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SelectInstalledDlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

const char* const kSystemFonts = "/usr/share/fonts";
const QString kDialogSection = QStringLiteral("InstalledDlg");

struct InstalledListBenchSetup {
    InstalledListBenchSetup()
    {
        const QString conf = root.filePath(QStringLiteral("fonts.conf"));
        QFile out(conf);
        if (!out.open(QIODevice::WriteOnly))
            return;
        out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                 "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                      .arg(QString::fromLatin1(kSystemFonts), root.filePath(QStringLiteral("cache")))
                      .toUtf8());
        out.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
        if (!QCoreApplication::instance()) {
            // A display measures what a user sees; without one the offscreen
            // platform still runs the walk.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "kivrel_bench";
            static char* argv[] = {name, nullptr};
            // Never deleted: torn down at exit, after Qt's per-thread font
            // data has gone, it would crash releasing the fonts it drew with.
            new QApplication(argc, argv);
        }
        AppFolders::setUserRootOverride(root.filePath(QStringLiteral("settings")));
        // Builds this configuration's cache outside the timing.
        FontCatalog::Reload();
        ok = true;
    }

    QTemporaryDir root;
    bool ok = false;
};

InstalledListBenchSetup& ListSetup()
{
    static InstalledListBenchSetup setup;
    return setup;
}

// Waits until the X server has taken every request sent so far, the painted
// window among them: the reply to a request comes only after the server has
// handled all the requests before it. Nothing to wait for offscreen.
void WaitForTheDisplay()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Set when the watched widget has handled a paint event.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool painted = false;

    // Runs the event loop until the widget has painted and its window has
    // been flushed to the display (false after 60 s).
    bool Wait()
    {
        const QDeadlineTimer deadline(60000);
        while (!painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (painted)
            WaitForTheDisplay();
        return painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            // Handled right after the filter: the flag is read only once the
            // event loop has returned.
            painted = true;
        }
        return false;
    }

private:
    QWidget* m_widget;
};

void SetSampleOptions(bool samples)
{
    WriteSettingDword(kDialogSection, QStringLiteral("bDrawSample"), samples ? 1 : 0);
    WriteSettingDword(kDialogSection, QStringLiteral("bLargeValueHeight"), samples ? 1 : 0);
}

// The dialog made, filled and shown until its list has painted; the first
// paint's milliseconds, negative when it never painted. Closing is not timed.
double TimeDialogOpen(bool samples, std::unique_ptr<CSelectInstalledDlg>& dialog)
{
    SetSampleOptions(samples);
    dialog.reset();
    bool painted = false;
    const double spent = MillisecondsOf([&] {
        dialog = std::make_unique<CSelectInstalledDlg>();
        dialog->InitDialog();
        PaintSeen seen(dialog->list()->viewport());
        dialog->show();
        painted = seen.Wait();
    });
    return painted ? spent : -1;
}

void BM_InstalledFontDialogOpenWithSamplesBesideWithout(benchmark::State& state)
{
    if (!ListSetup().ok) {
        state.SkipWithError("no font configuration");
        return;
    }
    std::vector<double> withSamples, without;
    std::unique_ptr<CSelectInstalledDlg> ours, theirs;
    int rows = 0;
    for (auto _ : state) {
        const bool ok = RunTimedPair(withSamples, without, [&] { return TimeDialogOpen(true, ours); },
                                     [&] { return TimeDialogOpen(false, theirs); });
        rows = ours ? ours->list()->GetItemCount() : 0;
        // Both opens list the same fonts: only the samples differ.
        const bool sameRows = theirs && theirs->list()->GetItemCount() == rows;
        ours.reset();
        theirs.reset();
        if (!ok) {
            state.SkipWithError("the dialog's list never painted");
            return;
        }
        if (!sameRows) {
            state.SkipWithError("the opens with and without samples listed different rows");
            return;
        }
    }
    state.counters["rows"] = rows;
    state.counters["first_open_samples_ms"] = withSamples.front();
    state.counters["samples_ms"] = PairedMedian(withSamples);
    state.counters["no_samples_ms"] = PairedMedian(without);
    ReportPairedRatio(state, "samples_per_no_samples", withSamples, without);
}
BENCHMARK(BM_InstalledFontDialogOpenWithSamplesBesideWithout)->Unit(benchmark::kMillisecond)->Iterations(11);

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Qt keeps the faces it has loaded (their files open, their sizes set up,
// their glyphs drawn) until its font list changes: an application font added
// and taken away again changes it, and the next walk meets every face unloaded,
// as the user's first walk through the list does.
void UnloadFaces()
{
    const QDir folder(QStringLiteral("%1/opentype/urw-base35").arg(QString::fromLatin1(kSystemFonts)));
    const QStringList files = folder.entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    if (!files.isEmpty())
        QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFont(folder.filePath(files.front())));
}

// Each iteration a fresh dialog of 1500 by 980 pixels (two dozen tall rows a
// page), samples and tall rows on, over faces not loaded yet, walked a page
// at a time to its last row: every page brings rows the dialog has not drawn.
// Only the Page Downs that scroll count: the last one may only move the
// current row down a page already shown.
void BM_InstalledFontDialogPageDownIntoNewRows(benchmark::State& state)
{
    if (!ListSetup().ok) {
        state.SkipWithError("no font configuration");
        return;
    }
    std::vector<double> pages;
    std::vector<double> pagesCpu;
    std::vector<double> worstOfWalk;
    int rowsPerPage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UnloadFaces();
        WriteSettingDword(kDialogSection, QStringLiteral("cx"), 1500);
        WriteSettingDword(kDialogSection, QStringLiteral("cy"), 980);
        for (const char* width : {"ColumnWidth1", "ColumnWidth2", "ColumnWidth3", "ColumnWidth4", "ColumnWidth5"})
            WriteSettingDword(kDialogSection, QString::fromLatin1(width), 0);
        std::unique_ptr<CSelectInstalledDlg> dialog;
        if (TimeDialogOpen(true, dialog) < 0) {
            state.SkipWithError("the dialog's list never painted");
            return;
        }
        CKvListCtrl& list = *dialog->list();
        list.setFocus();
        list.setCurrentIndex(list.model()->index(0, 0));
        QCoreApplication::processEvents();
        const int rowHeight = list.visualRect(list.model()->index(0, 0)).height();
        rowsPerPage = rowHeight > 0 ? list.viewport()->height() / rowHeight : 0;
        QScrollBar& scroll = *list.verticalScrollBar();
        state.ResumeTiming();
        double worst = 0;
        for (int page = 0; page < 100 && list.currentIndex().row() + 1 < list.GetItemCount(); ++page) {
            PaintSeen seen(list.viewport());
            const int before = scroll.value();
            const double cpuBefore = ThreadCpuMilliseconds();
            const double spent = MillisecondsOf([&] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(&list, &press);
                seen.Wait();
            });
            if (scroll.value() == before)
                continue;
            pages.push_back(spent);
            pagesCpu.push_back(ThreadCpuMilliseconds() - cpuBefore);
            worst = std::max(worst, spent);
        }
        worstOfWalk.push_back(worst);
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    const auto over = std::count_if(pages.begin(), pages.end(), [](double ms) { return ms > 100; });
    state.counters["rows_per_page"] = rowsPerPage;
    state.counters["pages"] = double(pages.size());
    state.counters["pages_over_100ms"] = double(over);
    state.counters["page_median_ms"] = PairedMedian(pages);
    state.counters["page_max_ms"] = PairedQuantile(pages, 1.0);
    // The same pages by the processor time the walk's thread spent: on a
    // busy machine the time waited for a processor is left out.
    state.counters["page_cpu_median_ms"] = PairedMedian(pagesCpu);
    state.counters["page_cpu_max_ms"] = PairedQuantile(pagesCpu, 1.0);
    state.counters["first_walk_page_max_ms"] = worstOfWalk.empty() ? 0 : worstOfWalk.front();
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_InstalledFontDialogPageDownIntoNewRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
