// Repainting the preview's default page after the edited glyph changed: the
// four built-in frames follow the glyph and are set again from the font file
// with their metrics, beside QPainter::drawText of such a page at the same
// sizes and places as the yardstick, the two in turn each pair.

#include "BenchApplication.h"
#include "PairedRatio.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/FontCatalog.h"
#include "sysfonts/GlyphPreviewView.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct PreviewBenchSetup {
    PreviewBenchSetup()
    {
        EnsureBenchApplication();
        AppFolders::setUserRootOverride(settings.path());
        const QString font = QDir(QStringLiteral(KIVREL_FIXTURE_DIR)).filePath(QStringLiteral("aj1-small.otf"));
        FontCatalog::AddApplicationFont(font);
        doc.m_LoadContext.byAutomation = true;
        ok = doc.LoadFontFile(font);
        face = doc.m_Names.fullName.japanese;
        frames = DefaultFrames();
    }

    // The four frames a new preview page starts with.
    PreviewFrameList DefaultFrames() const
    {
        PreviewFrameList list;
        for (bool vertical : {false, true}) {
            auto one = std::make_unique<CPreview1CodeMultiSizeWaku>();
            one->m_bVertical = vertical;
            one->m_nX = vertical ? 8 : 192;
            one->m_nY = 8;
            one->m_arrSizes = CPreview1CodeMultiSizeWaku::DefaultSizes();
            one->SetEditedFont(face, 0);
            list.push_back(std::move(one));
        }
        for (bool vertical : {false, true}) {
            auto chars = std::make_unique<CPreview1SizeMultiCodeWaku>();
            chars->m_bVertical = vertical;
            chars->m_nX = vertical ? 600 : 192;
            chars->m_nY = 200;
            chars->m_nWidth = vertical ? 264 : 396;
            chars->m_nHeight = 490;
            chars->m_nSize = 72;
            chars->SetEditedFont(face, 0);
            list.push_back(std::move(chars));
        }
        return list;
    }

    QTemporaryDir settings;
    CKivrelDoc doc;
    bool ok = false;
    QString face;
    PreviewFrameList frames;
};

PreviewBenchSetup& Setup()
{
    static PreviewBenchSetup setup;
    return setup;
}

// Every change brings a character not shown before: the kanji block in turn.
GlyphPreviewChar Followed(size_t step)
{
    return {static_cast<uint32_t>(0x4E00 + step % 20000), 0, 0};
}

// The frames follow the edited glyph's character.
void FollowChar(PreviewFrameList& frames, const GlyphPreviewChar& ch)
{
    for (auto& frame : frames) {
        if (auto* one = dynamic_cast<CPreview1CodeMultiSizeWaku*>(frame.get()))
            one->SetCurrentChar(ch.nCode, 0, 0);
        else
            dynamic_cast<CPreview1SizeMultiCodeWaku&>(*frame).AddCurrentChar(ch.nCode, 0, 0);
    }
}

// Milliseconds our repaint takes: the frames follow the character, are laid
// out and painted from the font file.
double TimePreviewRepaint(PreviewBenchSetup& setup, const DocumentPreviewMetrics& metrics,
                          CPreviewGlyphRenderer& renderer, QImage& page, const GlyphPreviewChar& ch)
{
    return MillisecondsOf([&] {
        FollowChar(setup.frames, ch);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        for (auto& frame : setup.frames) {
            painter.save();
            painter.setClipRect(frame->Rect(), frame->m_nKind == 2 ? Qt::ReplaceClip : Qt::NoClip);
            for (const PlacedPreviewChar& placed : frame->Layout(metrics, {96, 96}))
                renderer.Draw(painter, *frame, placed, 96);
            painter.restore();
        }
    });
}

// Milliseconds drawText takes for the same characters at the same sizes and
// pens. Its own frames follow the character and are laid out beforehand: the
// yardstick only draws.
double TimeDrawTextOfTheSamePage(PreviewFrameList& frames, const DocumentPreviewMetrics& metrics, QFont& font,
                                 QImage& page, const GlyphPreviewChar& ch)
{
    FollowChar(frames, ch);
    std::vector<std::pair<QString, PlacedPreviewChar>> placed;
    for (auto& frame : frames) {
        for (const PlacedPreviewChar& p : frame->Layout(metrics, {96, 96}))
            placed.emplace_back(PreviewCharText(p.ch), p);
    }
    return MillisecondsOf([&] {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& [text, p] : placed) {
            font.setPixelSize(std::max(1, p.pointSize * 96 / 72));
            painter.setFont(font);
            painter.drawText(p.pen, text);
        }
    });
}

// Each pair follows a new character on both sides, the two in turn, taking
// turns at going first. The two sides take neighbouring characters rather
// than the same one: whichever drew a character first would leave the other
// the glyphs Qt keeps for it, and the side going second would run several
// times faster.
void BM_PreviewRepaintAfterGlyphChangeBesideDrawText(benchmark::State& state)
{
    PreviewBenchSetup& setup = Setup();
    if (!setup.ok) {
        state.SkipWithError("aj1-small.otf did not open");
        return;
    }
    DocumentPreviewMetrics metrics(&setup.doc);
    CPreviewGlyphRenderer renderer;
    PreviewFrameList peerFrames = setup.DefaultFrames();
    QFont font(setup.face);
    QImage ourPage(912, 784, QImage::Format_ARGB32_Premultiplied);
    QImage peerPage(912, 784, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const GlyphPreviewChar ourChar = Followed(2 * ours.size());
        const GlyphPreviewChar peerChar = Followed(2 * ours.size() + 1);
        RunTimedPair(ours, theirs, [&] { return TimePreviewRepaint(setup, metrics, renderer, ourPage, ourChar); },
                     [&] { return TimeDrawTextOfTheSamePage(peerFrames, metrics, font, peerPage, peerChar); });
    }
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["drawtext_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_drawtext", ours, theirs);
}
BENCHMARK(BM_PreviewRepaintAfterGlyphChangeBesideDrawText)->Unit(benchmark::kMillisecond)->Iterations(101);

} // namespace
