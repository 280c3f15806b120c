// Opens a font, then the kerning sheet on its first glyph as
// 設定 > カーニング does (the per-character page first), in a fresh process,
// and prints the milliseconds from the sheet's start to the first paint of
// the pair list and the MB by which the process's resident pages grew at
// their peak beyond what it held with the font open; the sheet is then
// cancelled and the process quits. Run it offscreen with a private profile:
// the page reads its settings. Usage: kivrel_kerning_sheet_open <font>

#include "../ProcessStatus.h"
#include "model/KivrelDoc.h"
#include "sheets/KerningSheet.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Catches the first paint of the pair list's rows (the list is named 1374).
class FirstListPaint : public QObject {
public:
    Clock::time_point painted{};
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->objectName() == QStringLiteral("1374")) {
            seen = true;
            painted = Clock::now();
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1])))
        return 2;
    CKivrelDoc document;
    document.m_LoadContext.byAutomation = true;
    document.m_LoadContext.automationFace = 0;
    if (!document.LoadFontFile(QString::fromLocal8Bit(argv[1])))
        return 3;
    const int glyph = document.m_kern.empty() ? 1 : document.m_kern.front().first;

    malloc_trim(0);
    const long residentWithFont = StatusKilobytes("VmRSS:");
    ResetPeakResident();
    FirstListPaint watch;
    app.installEventFilter(&watch);
    // A sheet that never paints its list ends the run as failed.
    QTimer::singleShot(120000, [] { std::_Exit(4); });

    const Clock::time_point start = Clock::now();
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&document);
    sheet.m_groupPage.SetDocument(&document);
    sheet.m_charPage.SetCurrentGlyph(glyph);
    if (document.m_FontKind == 1) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    if (!watch.seen)
        return 5;
    const double ms = std::chrono::duration<double, std::milli>(watch.painted - start).count();
    std::printf("%.1f %.1f\n", ms, double(StatusKilobytes("VmHWM:") - residentWithFont) / 1024.0);
    return 0;
}
