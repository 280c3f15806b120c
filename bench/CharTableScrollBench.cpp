// The character table on Noto Sans CJK JP (65,535 glyphs), opened and
// scrolled from the first row to the last a page at a time, in the CID and
// in the Unicode table: the font opened, the table made and every page
// painted as the window paints it, outlines read from the file as the pages
// reach them. Beside it a peer doing the same job: FreeType started, the face
// opened from the same file and a plain QPainter loop filling the same cells
// of the same pages with its outlines. Both run in the same process, in turn
// each pair, taking turns at going first; neither side's closing is timed.

#include "BenchApplication.h"
#include "PairedRatio.h"
#include "chartable/CharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <memory>
#include <optional>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kWidth = 900;
constexpr int kHeight = 700;

struct CellJob {
    int x, y, size;
    uint16_t glyph;
};
using Page = std::vector<CellJob>;

std::unique_ptr<CKivrelDoc> OpenNoto()
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(QString::fromUtf8(kNoto)))
        return nullptr;
    return doc;
}

std::unique_ptr<CCharTableWnd> OpenTable(CKivrelDoc& doc, int codeKindItem)
{
    auto table = std::make_unique<CCharTableWnd>(&doc);
    table->resize(kWidth, kHeight);
    table->OnCodeKindChange(codeKindItem);
    table->resize(kWidth, kHeight);
    table->UpdateScrollBars();
    return table;
}

// Every page from the top row to the last one, as Page Down walks them.
std::vector<int> PageTops(const CCharTableLayout& layout)
{
    std::vector<int> tops;
    const int page = std::max(1, layout.m_nVisibleRows);
    for (int top = 0;; top += page) {
        const int clamped = std::min(top, std::max(0, layout.m_nRowCount - page));
        tops.push_back(clamped);
        if (clamped >= layout.m_nRowCount - page)
            break;
    }
    return tops;
}

// What the peer draws: the cells of each page with a glyph, where the table draws them.
std::vector<Page> PeerPages(CCharTableWnd& table)
{
    CCharTableLayout& layout = table.layout();
    std::vector<Page> pages;
    for (int top : PageTops(layout)) {
        layout.m_nTopRow = top;
        Page page;
        for (int row = top; row < std::min(layout.m_nRowCount, top + layout.m_nVisibleRows + 1); ++row)
            for (int column = 0; column < layout.m_nColumns; ++column) {
                const CharTableCell cell = layout.CellAt(column, row);
                if (cell.present && cell.glyph != 0xFFFF && int(cell.glyph) < layout.GlyphCount()) {
                    const QRect rect = table.CellRect(column, row);
                    page.push_back({rect.left() + 2, rect.top() + 2, layout.m_nCellHeight, cell.glyph});
                }
            }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Milliseconds from the open of the document to the table's last page: the
// font opened, the table made, every page painted; negative when the font did
// not open. Closing comes after the timing, as on the peer's side.
double TimeTableScroll(int codeKindItem, size_t& pages)
{
    std::unique_ptr<CKivrelDoc> doc;
    std::unique_ptr<CCharTableWnd> table;
    const double spent = MillisecondsOf([&] {
        doc = OpenNoto();
        if (!doc)
            return;
        table = OpenTable(*doc, codeKindItem);
        const std::vector<int> tops = PageTops(table->layout());
        QImage image(table->TableRect().size(), QImage::Format_RGB32);
        pages = tops.size();
        for (int top : tops) {
            table->layout().m_nTopRow = top;
            image.fill(Qt::white);
            QPainter painter(&image);
            table->DrawTable(painter);
        }
    });
    return doc ? spent : -1;
}

struct PathSink {
    QPainterPath path;
};

int MoveTo(const FT_Vector* to, void* user)
{
    static_cast<PathSink*>(user)->path.moveTo(to->x, -to->y);
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    static_cast<PathSink*>(user)->path.lineTo(to->x, -to->y);
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    static_cast<PathSink*>(user)->path.quadTo(c->x, -c->y, to->x, -to->y);
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<PathSink*>(user)->path.cubicTo(c1->x, -c1->y, c2->x, -c2->y, to->x, -to->y);
    return 0;
}

// The peer's work: the pages the table paints, and the font's measures.
struct PeerScrollJob {
    std::vector<Page> pages;
    QSize size;
    double em = 0;
    double ascent = 0;
};

std::optional<PeerScrollJob> MakePeerScrollJob(int codeKindItem)
{
    auto doc = OpenNoto();
    if (!doc)
        return std::nullopt;
    auto table = OpenTable(*doc, codeKindItem);
    return PeerScrollJob{PeerPages(*table), table->TableRect().size(), double(doc->m_Ascent + doc->m_Descent),
                         double(doc->m_Ascent)};
}

// Milliseconds the peer takes to start FreeType, open the face and fill
// every page; negative when the face did not open. Closing comes after the
// timing, as on our side.
double TimePeerScroll(const PeerScrollJob& job)
{
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const double spent = MillisecondsOf([&] {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kNoto, 0, &face) != 0)
            return;
        QImage image(job.size, QImage::Format_RGB32);
        for (const Page& page : job.pages) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const CellJob& cell : page) {
                if (FT_Load_Glyph(face, cell.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
                    continue;
                PathSink sink;
                FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
                const double scale = cell.size / job.em;
                painter.save();
                painter.translate(cell.x, cell.y + job.ascent * scale);
                painter.scale(scale, scale);
                painter.fillPath(sink.path, Qt::black);
                painter.restore();
            }
        }
    });
    const bool opened = face != nullptr;
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return opened ? spent : -1;
}

// The table and the peer in turn each pair, taking turns at going first.
void BM_CharTableScrollBesideFreeType(benchmark::State& state, int codeKindItem)
{
    EnsureBenchApplication();
    const std::optional<PeerScrollJob> peer = MakePeerScrollJob(codeKindItem);
    if (!peer) {
        state.SkipWithError("Noto Sans CJK JP did not open");
        return;
    }
    std::vector<double> ours, theirs;
    size_t pages = 0;
    for (auto _ : state) {
        if (!RunTimedPair(ours, theirs, [&] { return TimeTableScroll(codeKindItem, pages); },
                          [&] { return TimePeerScroll(*peer); })) {
            state.SkipWithError("Noto Sans CJK JP did not open");
            return;
        }
    }
    state.counters["pages"] = double(pages);
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["freetype_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
}

} // namespace

BENCHMARK_CAPTURE(BM_CharTableScrollBesideFreeType, cid, 3)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_CharTableScrollBesideFreeType, unicode, 2)->Unit(benchmark::kMillisecond)->Iterations(9);
