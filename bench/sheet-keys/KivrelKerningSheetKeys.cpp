// Types a new kerning pair's value into the kerning sheet of a font, key by
// key as the user does, presses OK and then saves (Ctrl+S), in a fresh
// process, offscreen with a private profile; prints the milliseconds of each
// key (the first value box's "-", "7", "5", BackSpace, "0", then a digit
// retyping a held pair), of OK, of the save, and of a second save after an
// outline edit alone (the save's own writing, GPOS kept as the first save
// wrote it), each as wall clock/the main thread's processor time, then the
// number of messages shown (each answered at once), on one line. The font is
// copied into a private folder and saved over there. The pair is the font's
// first glyph that holds no kerning pair, with the glyph after it. It uses
// only what the build before has too, so that bench/build-beside.sh can
// build it against that build.
// Usage: kivrel_kerning_sheet_keys <font>

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/MessageService.h"
#include "sheets/KerningSheet.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

class AnsweredMessages : public MessageService {
public:
    int show(const MessageRequest& request) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return IDOK;
    }
    int shown = 0;
};

QLineEdit* VisibleEdit(QWidget* scope, int id)
{
    for (QLineEdit* edit : scope->findChildren<QLineEdit*>(QString::number(id)))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

void Paste(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
    QCoreApplication::processEvents();
}

// Milliseconds of wall clock and of the main thread's processor time.
struct Spent {
    double wall = 0;
    double cpu = 0;
};

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Spent Timed(const std::function<void()>& step)
{
    QElapsedTimer timer;
    const double cpu = ThreadMilliseconds();
    timer.start();
    step();
    QCoreApplication::processEvents();
    return {double(timer.nsecsElapsed()) / 1e6, ThreadMilliseconds() - cpu};
}

// The first glyph that holds no pair, with the glyph after it.
std::pair<uint16_t, uint16_t> NewPair(const CKivrelDoc& doc)
{
    size_t at = 0;
    for (uint32_t glyph = 1; glyph + 1 < doc.m_maxp.numGlyphs; ++glyph) {
        while (at < doc.m_kern.size() && doc.m_kern[at].first < glyph)
            ++at;
        if (at == doc.m_kern.size() || doc.m_kern[at].first != glyph)
            return {uint16_t(glyph), uint16_t(glyph + 1)};
    }
    return {1, 2};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1])))
        return 2;
    QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
    AnsweredMessages answers;
    MessageService::install(&answers);
    const QString path = root.filePath(QStringLiteral("font.otf"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path))
        return 3;
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    doc.m_LoadContext.automationFace = 0;
    if (!doc.LoadFontFile(path))
        return 3;
    doc.SetPathName(path);
    doc.RecordFileStamp(path);
    doc.m_bEditable = true;
    const auto [first, second] = NewPair(doc);
    // A run that never finishes ends as failed.
    QTimer::singleShot(600000, [] { std::_Exit(4); });

    std::vector<Spent> keys;
    Spent ok;
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&doc);
    sheet.m_charPage.SetCurrentGlyph(first);
    sheet.m_groupPage.SetDocument(&doc);
    if (doc.m_FontKind == 1) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    std::function<void()> poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            QTimer::singleShot(5, &sheet, poll);
            return;
        }
        QLineEdit* characters = VisibleEdit(modal, 1385);
        if (!characters)
            std::_Exit(5);
        Paste(characters, QStringLiteral("@%1;@%2;").arg(first).arg(second));
        QLineEdit* value = VisibleEdit(modal, 1372);
        if (!value)
            std::_Exit(5);
        value->setFocus();
        value->end(false);
        for (Qt::Key key : {Qt::Key_Minus, Qt::Key_7, Qt::Key_5, Qt::Key_Backspace, Qt::Key_0})
            keys.push_back(Timed([&] { QTest::keyClick(value, key); }));
        // A digit added to the value the pair now holds: a held pair retyped.
        value->end(false);
        keys.push_back(Timed([&] { QTest::keyClick(value, Qt::Key_1); }));
        auto* button = modal->findChild<QPushButton*>(QStringLiteral("ok"));
        if (!button)
            std::_Exit(5);
        // The click's own handling applies the pages to the document.
        QElapsedTimer timer;
        const double cpu = ThreadMilliseconds();
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        ok = {double(timer.nsecsElapsed()) / 1e6, ThreadMilliseconds() - cpu};
    };
    QTimer::singleShot(0, &sheet, poll);
    const int result = sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    if (result != 1 || keys.empty())
        return 6;
    doc.SetModifiedFlag(true);
    const Spent save = Timed([&] {
        if (!doc.DoFileSave())
            std::_Exit(7);
    });
    // The save's own writing: an outline edit alone, GPOS as the save wrote it.
    const int glyph = doc.m_kern.empty() ? 1 : doc.m_kern.front().first;
    if (doc.LoadGlyph(uint16_t(glyph))) {
        for (CGlyphPoint& point : doc.m_CharData[size_t(glyph)].m_Outline)
            point.x = int16_t(point.x + 10);
        doc.FinishGlyphEdit(glyph, false);
    }
    doc.SetModifiedFlag(true);
    const Spent plain = Timed([&] {
        if (!doc.DoFileSave())
            std::_Exit(7);
    });
    keys.insert(keys.end(), {ok, save, plain});
    for (const Spent& step : keys)
        std::printf("%.2f/%.2f ", step.wall, step.cpu);
    std::printf("%d\n", answers.shown);
    return 0;
}
