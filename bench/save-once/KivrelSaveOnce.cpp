// Opens a font as the editor does, moves one glyph 10 units to the right the
// way an edit does (record changed, glyph and document marked modified, undo
// step taken) and saves it under another name, in a fresh process; prints the
// microseconds from the start of the open to the end of the save, then quits.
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
    if (!doc.LoadFontFile(path) || !doc.IsValidGlyph(glyph) || !doc.LoadGlyph(uint16_t(glyph))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // As the editor's open does: a save tells a file changed since by it.
    doc.RecordFileStamp(path);
    // A font whose format version makes it read-only for users: the save's
    // work is the same.
    doc.m_bEditable = true;
    CCharData& record = doc.m_CharData[size_t(glyph)];
    for (CGlyphPoint& point : record.m_Outline)
        point.x = int16_t(point.x + 10);
    doc.FinishGlyphEdit(glyph, false);
    if (!doc.WriteFontFile(target)) {
        std::fprintf(stderr, "cannot save %s\n", argv[3]);
        return 1;
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", spent.count());
    return 0;
}
