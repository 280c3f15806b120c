// The open-installed-font dialog over the machine's font folder (about a
// hundred OpenType files with CFF outlines: M+, Noto CJK, URW and others),
// through a font configuration of its own so that the user's fonts and rules
// do not count. Timed from the dialog's making to the first paint of its
// list, with the sample column (and tall rows) on beside the same dialog
// with samples off, the two in turn each pair; then, samples and tall rows
// on, Page Down from the first row to the last, each page of rows not drawn
// before timed from the key to the end of its paint.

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
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// Set when the watched widget has handled a paint event.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool painted = false;

    // Runs the event loop until the widget has painted (false after 60 s).
    bool Wait()
    {
        const QDeadlineTimer deadline(60000);
        while (!painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

// Each iteration a fresh dialog, samples and tall rows on, walked a page at a
// time to its last row: every page brings rows the dialog has not drawn.
void BM_InstalledFontDialogPageDownIntoNewRows(benchmark::State& state)
{
    if (!ListSetup().ok) {
        state.SkipWithError("no font configuration");
        return;
    }
    std::vector<double> pages;
    std::vector<double> worstOfWalk;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CSelectInstalledDlg> dialog;
        if (TimeDialogOpen(true, dialog) < 0) {
            state.SkipWithError("the dialog's list never painted");
            return;
        }
        CKvListCtrl& list = *dialog->list();
        list.setFocus();
        list.setCurrentIndex(list.model()->index(0, 0));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        double worst = 0;
        for (int page = 0; page < 100 && list.currentIndex().row() + 1 < list.GetItemCount(); ++page) {
            PaintSeen seen(list.viewport());
            const double spent = MillisecondsOf([&] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(&list, &press);
                seen.Wait();
            });
            pages.push_back(spent);
            worst = std::max(worst, spent);
        }
        worstOfWalk.push_back(worst);
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages.size());
    state.counters["page_median_ms"] = PairedMedian(pages);
    state.counters["page_max_ms"] = PairedQuantile(pages, 1.0);
    state.counters["first_walk_page_max_ms"] = worstOfWalk.empty() ? 0 : worstOfWalk.front();
}
BENCHMARK(BM_InstalledFontDialogPageDownIntoNewRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
