// Writes the metafiles of the metafile-import tests with independent
// writers: enhanced metafiles through libEMF's drawing calls, Windows and
// placeable metafiles through libUEMF's record builders. Usage:
// make_metafiles <folder>
#include <libEMF/emf.h>
#include <uwmf.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Records whatever `draw` does on the device context into the file at `path`. The context is valid
// only during the callback, since closing the metafile ends it.
bool WriteEmf(const std::string& path, const std::function<void(HDC)>& draw)
{
    HDC dc = CreateEnhMetaFileA(0, path.c_str(), nullptr, nullptr);
    if (!dc)
        return false;
    draw(dc);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    if (!metafile)
        return false;
    // Frees the handle only; the file on disk stays.
    DeleteEnhMetaFile(metafile);
    return true;
}

// `inches` null: a plain Windows metafile; else placeable, `dpi` units per inch.
bool WriteWmf(const std::string& path, U_PAIRF* inches, unsigned dpi, const std::function<void(WMFTRACK*)>& draw)
{
    WMFTRACK* track = nullptr;
    // wmf_start returns nonzero on failure. The two sizes are the buffer's first size and the step
    // by which it grows.
    if (wmf_start(path.c_str(), 4096, 4096, &track))
        return false;
    // The header has to be the first record and the end-of-file record the last, so `draw` runs
    // between them. The final 1 has the library free the record after copying it.
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(inches, dpi)), track, 1);
    draw(track);
    wmf_append(reinterpret_cast<U_METARECORD*>(U_WMREOF_set()), track, 1);
    // Finishing completes the header and writes the file, so it must come before the track is
    // freed.
    const bool written = wmf_finish(track) == 0;
    wmf_free(&track);
    return written;
}

// Takes over a record fresh from a libUEMF builder; the caller must not use or free it afterwards.
void Append(WMFTRACK* track, char* record)
{
    wmf_append(reinterpret_cast<U_METARECORD*>(record), track, 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    bool ok = true;
    // `&=` does not short-circuit, so the later files are still written after one fails.
    ok &= WriteEmf(dir + "/rectangle.emf", [](HDC dc) { Rectangle(dc, 0, 0, 100, 200); });
    ok &= WriteEmf(dir + "/ellipse.emf", [](HDC dc) { Ellipse(dc, 0, 0, 880, 1000); });
    ok &= WriteEmf(dir + "/bezier.emf", [](HDC dc) {
        // One start point and two curves of three points each make the 7.
        const POINT points[] = {{0, 0}, {0, 100}, {100, 200}, {200, 200}, {300, 200}, {300, 0}, {0, 0}};
        PolyBezier(dc, points, 7);
    });
    ok &= WriteEmf(dir + "/polypolygon.emf", [](HDC dc) {
        const POINT points[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {200, 0}, {300, 0}, {250, 100}};
        // The first four points form the square and the last three the triangle.
        const INT counts[] = {4, 3};
        PolyPolygon(dc, points, counts, 2);
    });
    ok &= WriteEmf(dir + "/lines.emf", [](HDC dc) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 100, 0);
        LineTo(dc, 50, 100);
        LineTo(dc, 0, 0);
    });
    ok &= WriteEmf(dir + "/path.emf", [](HDC dc) {
        BeginPath(dc);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 100, 0);
        LineTo(dc, 100, 100);
        LineTo(dc, 0, 100);
        // Draws the fourth edge back to the start. The path must be ended before it can be stroked
        // and filled.
        CloseFigure(dc);
        EndPath(dc);
        StrokeAndFillPath(dc);
    });
    ok &= WriteWmf(dir + "/rectangle.wmf", nullptr, 1440, [](WMFTRACK* t) { Append(t, U_WMRRECTANGLE_set({0, 0, 100, 200})); });
    ok &= WriteWmf(dir + "/polygon.wmf", nullptr, 1440, [](WMFTRACK* t) {
        const U_POINT16 points[] = {{0, 0}, {100, 0}, {50, 100}};
        Append(t, U_WMRPOLYGON_set(3, points));
        Append(t, U_WMRMOVETO_set({200, 0}));
        Append(t, U_WMRLINETO_set({300, 0}));
        Append(t, U_WMRLINETO_set({250, 100}));
        Append(t, U_WMRLINETO_set({200, 0}));
    });
    // One inch by half an inch at 1440 units per inch is 1440 by 720, the very rectangle drawn.
    U_PAIRF box {1.0f, 0.5f};
    ok &= WriteWmf(dir + "/placeable.wmf", &box, 1440, [](WMFTRACK* t) { Append(t, U_WMRRECTANGLE_set({0, 0, 1440, 720})); });
    if (!ok)
        std::fprintf(stderr, "make_metafiles: a metafile could not be written\n");
    return ok ? 0 : 1;
}
