// Writes the pairs of the overlap-removal comparison with afdko's tx: glyph g
// and glyph g + 1 of a face laid over each other, for `count` values of g
// spread over the face as the benchmark spreads them (or the glyphs named on
// the command line, alone or with the next). Two files in the corpus text form
// of make_corpus_font.py: the pairs as they are, and the outlines our overlap
// removal makes of them. Each glyph line is "G <g>". "pairs@DX,DY" moves the
// second glyph by (DX, DY): strokes the two glyphs share then run a unit or
// so apart.
//
//     overlap_pairs_outlines FONT FACE COUNT INPUT.txt OURS.txt [alone|pairs[@DX,DY] G...]

#include "common/FreeTypeOutline.h"
#include "geometry/OverlapRemoval.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<CGlyphPoint>;

void WriteOutline(std::FILE* file, int glyph, const Outline& outline)
{
    std::fprintf(file, "G %d\n", glyph);
    for (const CGlyphPoint& p : outline) {
        if (p.HasFlag(PointFlag::ContourStart))
            std::fputs("C\n", file);
        std::fprintf(file, "%d %d %d\n", int(p.x), int(p.y), p.IsOnCurve() ? 1 : 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s FONT FACE COUNT INPUT.txt OURS.txt [alone|pairs[@DX,DY] G...]\n", argv[0]);
        return 2;
    }
    const auto face = FreeTypeOutlineFace::FromFile(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    if (!face.IsOpen()) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const int total = face.NumGlyphs();
    const int count = std::atoi(argv[3]);
    bool alone = false;
    int dx = 0, dy = 0;
    std::vector<int> glyphs;
    if (argc > 6) {
        alone = std::strcmp(argv[6], "alone") == 0;
        if (const char* shift = std::strchr(argv[6], '@'))
            std::sscanf(shift + 1, "%d,%d", &dx, &dy);
        for (int i = 7; i < argc; ++i)
            glyphs.push_back(std::atoi(argv[i]));
    } else {
        const int step = std::max(1, (total - 1) / count);
        for (int g = 1; g < total && g < 1 + count * step; g += step)
            glyphs.push_back(g);
    }
    std::FILE* input = std::fopen(argv[4], "w");
    std::FILE* ours = std::fopen(argv[5], "w");
    if (!input || !ours)
        return 1;
    for (const int g : glyphs) {
        const std::optional<Outline> first = face.ClosedOutline(g);
        const std::optional<Outline> second = alone ? Outline{} : face.ClosedOutline(g + 1);
        if (!first || first->empty() || !second || (!alone && second->empty()))
            continue;
        Outline both = *first;
        for (const CGlyphPoint& p : *second)
            both.emplace_back(p.x + dx, p.y + dy, p.flags);
        Outline output;
        RemoveOutlineOverlaps(both, output);
        WriteOutline(input, g, both);
        WriteOutline(ours, g, output);
    }
    std::fclose(input);
    std::fclose(ours);
    return 0;
}
