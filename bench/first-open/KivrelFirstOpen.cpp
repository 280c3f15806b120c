// Opens one face of a font as the editor does, to its first glyph, in a fresh
// process, and prints the microseconds the open took (with the work it leaves
// to the first idle moment) and the glyph shown;
// the process then quits. With "all" it then loads every glyph into the
// document and prints also the microseconds of that and the heap bytes the
// document holds. With "memory" it prints after the open what the process
// holds more than before it: the heap's bytes (the outline arena's chunks
// too), and the kB of anonymous and of file-backed resident pages (the
// font file's mapped pages among them); then the bytes the document's
// private copy of the font takes in the temporary folder. Usage:
// kivrel_first_open <font> [face] [all|memory]. The first open of a process
// pays for everything built on first use. A message the open shows (what it
// could not read) is answered as OK at once: there is no window to show it in.

#include "formats/FontFileView.h"
#include "geometry/OutlineArena.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/MessageService.h"

#include <QString>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The heap's blocks and the outline arena's chunks.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + OutlineArena::BytesHeld();
}

// The value in kB of a field of /proc/self/status ("RssAnon:"); 0 when absent.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    }
    return 0;
}

class AnsweredAtOnce : public MessageService {
public:
    int show(const MessageRequest&) override { return IDOK; }
};

struct HeldMemory {
    size_t heap = HeapInUse();
    long anonKilobytes = StatusKilobytes("RssAnon:");
    long fileKilobytes = StatusKilobytes("RssFile:");
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <font> [face] [all]\n", argv[0]);
        return 2;
    }
    // The settings are read from a private folder, never the user's.
    QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
    AnsweredAtOnce answers;
    MessageService::install(&answers);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int face = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool loadAll = argc > 3 && std::strcmp(argv[3], "all") == 0;
    const bool memory = argc > 3 && std::strcmp(argv[3], "memory") == 0;

    const HeldMemory before;
    const auto start = Clock::now();
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true; // the face is given: no face dialog
    doc.m_LoadContext.automationFace = face;
    const bool opened = doc.LoadFontFile(path);
    if (opened) {
        // What the document leaves to the first idle moment after the open
        // (no event loop runs here): the private copy of the file it holds,
        // then the metrics and the code map's groups read from it.
        doc.FinishOpen();
    }
    const double spent = MicrosSince(start);
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    if (memory) {
        const HeldMemory after;
        std::printf("%.1f %d %zu %ld %ld %llu\n", spent, doc.m_CurrentGlyph, after.heap - before.heap,
                    after.anonKilobytes - before.anonKilobytes, after.fileKilobytes - before.fileKilobytes,
                    static_cast<unsigned long long>(doc.m_pOpenedFile ? doc.m_pOpenedFile->PrivateCopyBytes() : 0));
        return 0;
    }
    if (!loadAll) {
        std::printf("%.1f %d\n", spent, doc.m_CurrentGlyph);
        return 0;
    }
    const auto loadStart = Clock::now();
    FontFileView file;
    doc.LoadAllGlyphs(file);
    const double loading = MicrosSince(loadStart);
    file.Close();
    std::printf("%.1f %d %.1f %zu\n", spent, doc.m_CurrentGlyph, loading, HeapInUse() - before.heap);
    return 0;
}
