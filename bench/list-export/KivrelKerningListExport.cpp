// Opens a font and the kerning sheet on it as 設定 > カーニング does, then
// clicks the per-character page's エクスポート with every pair listed (the
// filter off), answering the file dialog with `file`, in a fresh process.
// Prints the milliseconds from the click until the export returned, the MB
// by which the process's resident pages grew at their peak beyond what it
// held with the sheet open, and the bytes of the file written; the sheet is
// then cancelled. Run it offscreen with a private profile: the page reads
// its settings. The same source builds against an earlier build's library,
// so that both export the same list alike.
// Usage: kivrel_kerning_list_export <font> <file>

#include "../ProcessStatus.h"
#include "model/KivrelDoc.h"
#include "sheets/CharKerningPage.h"
#include "sheets/KerningSheet.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// The save dialog the export runs, answered with the file once it shows.
void AnswerSaveDialog(const QString& file)
{
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerSaveDialog(file);
            return;
        }
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible())
            std::_Exit(6);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1])))
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    CKivrelDoc document;
    document.m_LoadContext.byAutomation = true;
    document.m_LoadContext.automationFace = 0;
    if (!document.LoadFontFile(QString::fromLocal8Bit(argv[1])))
        return 3;
    // An export that never returns ends the run as failed.
    QTimer::singleShot(600000, [] { std::_Exit(4); });

    double ms = -1;
    long peakKilobytes = -1;
    std::function<void()> exportOnceShown = [&] {
        QWidget* sheet = QApplication::activeModalWidget();
        if (!sheet || !sheet->isVisible()) {
            QTimer::singleShot(10, exportOnceShown);
            return;
        }
        // The class page has a button 1292 too.
        auto* page = sheet->findChild<CCharKerningPage*>();
        auto* button = page ? page->findChild<QPushButton*>(QStringLiteral("1292")) : nullptr;
        if (!button)
            std::_Exit(5);
        malloc_trim(0);
        const long residentWithSheet = StatusKilobytes("VmRSS:");
        ResetPeakResident();
        AnswerSaveDialog(file);
        const Clock::time_point start = Clock::now();
        button->click();
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        peakKilobytes = StatusKilobytes("VmHWM:") - residentWithSheet;
        static_cast<QDialog*>(sheet)->reject();
    };
    QTimer::singleShot(0, exportOnceShown);
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&document);
    sheet.m_groupPage.SetDocument(&document);
    sheet.m_charPage.SetCurrentGlyph(document.m_kern.empty() ? 1 : document.m_kern.front().first);
    if (document.m_FontKind == 1) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    if (ms < 0)
        return 5;
    std::printf("%.1f %.1f %lld\n", ms, double(peakKilobytes) / 1024.0, (long long)QFileInfo(file).size());
    return 0;
}
