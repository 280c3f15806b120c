// Opens a font as the editor does, moves one glyph 10 units to the right the
// way an edit does (record changed, glyph and document marked modified, undo
// step taken) and saves it under another name, in a fresh process; prints the
// microseconds from the start of the open to the end of the save, the
// microseconds of the save alone, and how many glyph boxes the save read from
// charstrings for the font's extents (of glyphs it keeps, of glyphs it
// re-encodes), on one line, then quits. A glyph of -1 saves without an edit.
// Usage: kivrel_save_once <font> <glyph> <target>.

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    const auto saveStart = std::chrono::steady_clock::now();
    if (!doc.WriteFontFile(target)) {
        std::fprintf(stderr, "cannot save %s\n", argv[3]);
        return 1;
    }
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::micro> spent = end - start;
    const std::chrono::duration<double, std::micro> saving = end - saveStart;
    std::printf("%.1f %.1f %zu %zu\n", spent.count(), saving.count(), doc.m_ExtentBoxReads.kept,
                doc.m_ExtentBoxReads.reencoded);
    return 0;
}
