// Opens one face of a font as the editor does, to its first glyph, in a fresh
// process, and prints the microseconds the open took; the process then quits.
// Usage: kivrel_first_open <font> [face]. The first open of a process pays
// for everything built on first use.

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <font> [face]\n", argv[0]);
        return 2;
    }
    // The settings are read from a private folder, never the user's.
    QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int face = argc > 2 ? std::atoi(argv[2]) : 0;

    const auto start = std::chrono::steady_clock::now();
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true; // the face is given: no face dialog
    doc.m_LoadContext.automationFace = face;
    const bool opened = doc.LoadFontFile(path);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::printf("%.1f %d\n", spent.count(), doc.m_CurrentGlyph);
    return 0;
}
