// Opens a font as the editor does, moves one glyph 10 units to the right the
// way an edit does (record changed, glyph and document marked modified, undo
// step taken) and saves it under another name, in a fresh process; prints the
// microseconds from the start of the open to the end of the save, the
// microseconds of the save alone, and how many glyph boxes the save read from
// charstrings for the font's extents (of glyphs it keeps, of glyphs it
// re-encodes), on one line, then quits. A glyph of -1 saves without an edit.
// With "memory" it adds the kB by which the process's resident pages grew at
// their peak during the save, above what it held as the save began (the
// file's mapped pages count, as do anonymous ones).
// Usage: kivrel_save_once <font> <glyph> <target> [memory].

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The value in kB of a field of /proc/self/status ("VmHWM:"); -1 when absent.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    }
    return -1;
}

// Sets the process's peak resident size back to what it holds now, so that
// the peak read after the save is the save's, not the open's.
bool ResetPeakResident()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <font> <glyph> <target>\n", argv[0]);
        return 2;
    }
    // The settings are read from a private folder, never the user's.
    QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int glyph = std::atoi(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const bool memory = argc > 4 && std::strcmp(argv[4], "memory") == 0;

    const auto start = std::chrono::steady_clock::now();
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    const bool edit = glyph >= 0;
    if (!doc.LoadFontFile(path) || (edit && (!doc.IsValidGlyph(glyph) || !doc.LoadGlyph(uint16_t(glyph))))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // As the editor's open does: a save tells a file changed since by it.
    doc.RecordFileStamp(path);
    // A font whose format version makes it read-only for users: the save's
    // work is the same.
    doc.m_bEditable = true;
    if (edit) {
        CCharData& record = doc.m_CharData[size_t(glyph)];
        for (CGlyphPoint& point : record.m_Outline)
            point.x = int16_t(point.x + 10);
        doc.FinishGlyphEdit(glyph, false);
    } else {
        doc.SetModifiedFlag(true);
    }
    const long residentBefore = StatusKilobytes("VmRSS:");
    if (memory && (residentBefore < 0 || !ResetPeakResident())) {
        std::fprintf(stderr, "cannot measure the resident pages\n");
        return 1;
    }
    const auto saveStart = std::chrono::steady_clock::now();
    if (!doc.WriteFontFile(target)) {
        std::fprintf(stderr, "cannot save %s\n", argv[3]);
        return 1;
    }
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::micro> spent = end - start;
    const std::chrono::duration<double, std::micro> saving = end - saveStart;
    std::printf("%.1f %.1f %zu %zu", spent.count(), saving.count(), doc.m_ExtentBoxReads.kept,
                doc.m_ExtentBoxReads.reencoded);
    if (memory)
        std::printf(" %ld", StatusKilobytes("VmHWM:") - residentBefore);
    std::printf("\n");
    return 0;
}
