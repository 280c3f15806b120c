// Our overlap removal as a program of its own, for setting it against tx,
// which removes the overlaps of a whole font file: reads the corpus points
// (CorpusPoints.h), removes the overlaps of every glyph ("remove") or leaves
// them ("plain"), and writes the outlines it ends with in the same form.
// Prints the number of glyphs and the digest of what it wrote. The removal's
// own cost is the "remove" run less the "plain" one, as tx's is its "+V" run
// less its run without.
//
//     kivrel_remove_overlaps POINTS OUTPUT remove|plain

#include "CorpusPoints.h"
#include "geometry/OverlapRemoval.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[3], "remove") != 0 && std::strcmp(argv[3], "plain") != 0)) {
        std::fprintf(stderr, "usage: %s POINTS OUTPUT remove|plain\n", argv[0]);
        return 2;
    }
    const bool remove = std::strcmp(argv[3], "remove") == 0;
    std::FILE* in = std::fopen(argv[1], "rb");
    std::vector<CorpusOutline> glyphs;
    const bool read = in && ReadCorpusPoints(in, glyphs);
    if (in)
        std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<CorpusOutline> results;
    results.reserve(glyphs.size());
    uint32_t digest = kCorpusDigestStart;
    for (const CorpusOutline& glyph : glyphs) {
        CorpusOutline& output = results.emplace_back();
        if (remove)
            RemoveOutlineOverlaps(glyph, output);
        else
            output = glyph;
        digest = CorpusDigestOf(output, digest);
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    const bool written = out && WriteCorpusPoints(out, results);
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu %u\n", results.size(), digest);
    return 0;
}
