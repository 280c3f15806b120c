// Saving a 65,535-glyph face (Noto Sans CJK JP, split from the collection)
// after one glyph was moved, beside fontTools opening, changing the same
// glyph and saving the same font, timed inside the Python process so that
// the interpreter's start-up does not count against it.

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr uint16_t kMovedGlyph = 1000;

QTemporaryDir& WorkFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString RunPython(const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    *ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The Japanese face as a font file of its own, made once per run.
QString NotoFace()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    AppFolders::setUserRootOverride(WorkFolder().filePath(QStringLiteral("settings")));
    const QString face = WorkFolder().filePath(QStringLiteral("noto-jp.otf"));
    bool ok = false;
    RunPython({QStringLiteral("-c"),
               QStringLiteral("import sys\nfrom fontTools.ttLib import TTCollection\n"
                              "TTCollection(sys.argv[1], lazy=True).fonts[0].save(sys.argv[2])\n"),
               QString::fromUtf8(kNoto), face},
              &ok);
    if (ok)
        path = face;
    return path;
}

void BM_SaveNotoAfterOneChange(benchmark::State& state)
{
    const QString face = NotoFace();
    if (face.isEmpty()) {
        state.SkipWithError("the Noto face could not be split");
        return;
    }
    const QString target = WorkFolder().filePath(QStringLiteral("kivrel-saved.otf"));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKivrelDoc>();
        doc->m_LoadContext.byAutomation = true;
        if (!doc->LoadFontFile(face) || !doc->LoadGlyph(kMovedGlyph)) {
            state.SkipWithError("the Noto face did not open");
            return;
        }
        // Its format version makes it read-only for users; the save's work
        // is the same.
        doc->m_bEditable = true;
        for (CGlyphPoint& point : doc->m_CharData[kMovedGlyph].m_Outline)
            point.x = int16_t(point.x + 10);
        doc->m_CharData[kMovedGlyph].m_bModified = 1;
        state.ResumeTiming();

        if (!doc->WriteFontFile(target)) {
            state.SkipWithError("the save failed");
            return;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveNotoAfterOneChange)->Unit(benchmark::kMillisecond)->Iterations(3);

// fontTools: open, redraw the same glyph moved by 10, save; the seconds
// come from the Python process itself.
void BM_FontToolsSaveNotoAfterOneChange(benchmark::State& state)
{
    const QString face = NotoFace();
    if (face.isEmpty()) {
        state.SkipWithError("the Noto face could not be split");
        return;
    }
    const QString script = QStringLiteral(
        "import sys, time\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.pens.t2CharStringPen import T2CharStringPen\n"
        "from fontTools.pens.transformPen import TransformPen\n"
        "start = time.perf_counter()\n"
        "font = TTFont(sys.argv[1])\n"
        "top = font['CFF '].cff.topDictIndex[0]\n"
        "name = font.getGlyphOrder()[int(sys.argv[3])]\n"
        "glyph = top.CharStrings[name]\n"
        "private = glyph.private\n"
        "width = font['hmtx'][name][0]\n"
        "operand = None if width == private.defaultWidthX else width - private.nominalWidthX\n"
        "pen = T2CharStringPen(operand, None)\n"
        "glyph.draw(TransformPen(pen, (1, 0, 0, 1, 10, 0)))\n"
        "new = pen.getCharString(private, glyph.globalSubrs)\n"
        "new.fdSelectIndex = getattr(glyph, 'fdSelectIndex', 0)\n"
        "top.CharStrings[name] = new\n"
        "font.save(sys.argv[2])\n"
        "print(time.perf_counter() - start)\n");
    const QString target = WorkFolder().filePath(QStringLiteral("fonttools-saved.otf"));
    for (auto _ : state) {
        bool ok = false;
        const QString seconds =
            RunPython({QStringLiteral("-c"), script, face, target, QString::number(kMovedGlyph)}, &ok);
        if (!ok) {
            state.SkipWithError("fontTools could not save the font");
            return;
        }
        state.SetIterationTime(seconds.toDouble());
    }
}
BENCHMARK(BM_FontToolsSaveNotoAfterOneChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
