// The save and the web-font export fed hostile outlines. A small font gets
// glyphs made from the bytes (many points, coordinates at the ends of their
// range, steps between points past what a charstring number holds), is saved
// and exported as a web font, and what was written is read back with the
// program's own readers. A writer may refuse with a message; it may never
// report success for a file that does not read back, nor fail in silence.

#include "FuzzSupport.h"
#include "exchange/WebFontExport.h"
#include "formats/FontFileView.h"
#include "formats/WrittenFontCheck.h"
#include "model/KivrelDoc.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Outlines stop here: enough to pass every charstring and INDEX limit.
constexpr size_t kMostPoints = 120000;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16() { return uint16_t(u8() << 8 | u8()); }
    int16_t s16() { return int16_t(u16()); }
    uint32_t u32() { return uint32_t(u16()) << 16 | u16(); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

[[noreturn]] void Finding(const char* what, const QString& path)
{
    std::fprintf(stderr, "fuzz_font_writers: %s: %s\n", what, qPrintable(path));
    std::abort();
}

// A pattern of points from the bytes, repeated with a step: a short input
// can make a glyph of tens of thousands of points or of huge deltas.
std::vector<CGlyphPoint> HostileOutline(Bytes& in, bool wellFormedContours)
{
    const int patternLength = 1 + in.u8() % 32;
    std::vector<CGlyphPoint> pattern;
    for (int i = 0; i < patternLength; ++i)
        pattern.emplace_back(in.s16(), in.s16(), in.u8() & 0x23 ? PointFlag::OnCurve : 0);
    const size_t repeats = 1 + in.u16();
    const int stepX = in.s16();
    const int stepY = in.s16();
    std::vector<CGlyphPoint> outline;
    for (size_t k = 0; k < repeats && outline.size() + pattern.size() <= kMostPoints; ++k) {
        const size_t first = outline.size();
        for (const CGlyphPoint& point : pattern)
            outline.emplace_back(int(point.x + int64_t(k) * stepX), int(point.y + int64_t(k) * stepY), point.flags);
        if (wellFormedContours) {
            outline[first].flags |= PointFlag::OnCurveContourStart;
            outline.back().flags |= PointFlag::ContourEnd | PointFlag::OnCurve;
        }
    }
    if (!wellFormedContours && !outline.empty()) {
        outline.front().flags |= PointFlag::ContourStart;
        outline.back().flags |= PointFlag::ContourEnd;
    }
    return outline;
}

// Saved (true) or refused with a message (false).
bool SaveOrTell(CKivrelDoc& doc, const QString& target)
{
    const int told = FuzzMessageCount();
    const bool saved = doc.WriteFontFile(target);
    if (!saved && FuzzMessageCount() == told)
        Finding("save failed without a message", target);
    return saved;
}

void ExpectReadsBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || CheckWrittenSfnt(file.readAll()) != WrittenFontFault::None)
        Finding("written font's directory does not describe its bytes", path);
    CKivrelDoc reread;
    reread.m_LoadContext.byAutomation = true;
    if (!reread.LoadFontFile(path))
        Finding("written font does not open", path);
    FontFileView view;
    if (!view.Open(path))
        Finding("written font cannot be read", path);
    for (size_t g = 0; g < reread.m_CharData.size(); ++g) {
        if (!reread.LoadGlyph(uint16_t(g), &view))
            Finding("a glyph of the written font does not load", path);
    }
}

void ExportOrTell(const CKivrelDoc& doc, uint16_t glyph, uint32_t code, const QString& base)
{
    for (const char* extension : {".woff", ".otf", ".svg", ".html"})
        QFile::remove(base + QLatin1String(extension));
    const int told = FuzzMessageCount();
    if (!ExportWebFont(doc, glyph, code, base, WebFontChoices(), QStringLiteral("fuzz"))) {
        if (FuzzMessageCount() == told)
            Finding("web-font export failed without a message", base);
        return;
    }
    ExpectReadsBack(base + QStringLiteral(".otf"));
    QFile woff(base + QStringLiteral(".woff"));
    if (!woff.open(QIODevice::ReadOnly) || CheckWrittenWoff(woff.readAll()) != WrittenFontFault::None)
        Finding("written WOFF does not hold its tables", woff.fileName());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = FuzzScratchFolder() + QStringLiteral("/source.otf");
    const QString target = FuzzScratchFolder() + QStringLiteral("/saved.otf");
    QFile::remove(source);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(KIVREL_FUZZ_WRITER_FONT), source))
        Finding("the seed font cannot be copied", QStringLiteral(KIVREL_FUZZ_WRITER_FONT));
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);

    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    if (!doc.LoadFontFile(source))
        Finding("the seed font does not open", source);
    Bytes in(data, size);
    const uint8_t mode = in.u8();
    const int glyphCount = 1 + mode % 3;
    uint16_t firstGlyph = 0;
    for (int i = 0; i < glyphCount; ++i) {
        const uint16_t glyph = uint16_t(in.u16() % doc.m_CharData.size());
        if (i == 0)
            firstGlyph = glyph;
        if (!doc.LoadGlyph(glyph))
            Finding("a glyph of the seed font does not load", source);
        CCharData& record = doc.m_CharData[glyph];
        record.m_Outline = HostileOutline(in, mode & 4);
        record.m_bModified = 1;
    }
    doc.SetModifiedFlag(true);
    const uint32_t code = mode & 8 ? in.u32() : 0x3042;

    if (SaveOrTell(doc, target))
        ExpectReadsBack(target);
    ExportOrTell(doc, firstGlyph, code, FuzzScratchFolder() + QStringLiteral("/web"));
    return 0;
}
