// A font file as a user meets it: open it and load every glyph; open it and
// save it (the glyphs never loaded are read for their boxes alone, from the
// file a window at a time), then load every glyph and save it again. The
// structure-aware mutator (SfntMutator.h) keeps most inputs
// parseable far enough to reach the table readers.

#include "FuzzSupport.h"
#include "SfntMutator.h"
#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// Every glyph decoded as the open leaves the font: offsets and subroutines
// read where they lie in the file (a save reads them into memory first).
void OpenLoadAll(const QString& source)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    FontFileView view;
    if (doc.LoadFontFile(source) && view.Open(source))
        doc.LoadAllGlyphs(view);
}

void OpenLoadAllSave(const QString& source, const QString& target)
{
    CKivrelDoc doc;
    // No collection face dialog: the automation path picks the face.
    doc.m_LoadContext.byAutomation = true;
    if (!doc.LoadFontFile(source))
        return;
    // As the editor's open: the first save leaves the CharStrings data in
    // the source and reads it from there.
    doc.RecordFileStamp(source);
    doc.WriteFontFile(target);
    FontFileView view;
    if (view.Open(source))
        doc.LoadAllGlyphs(view);
    doc.WriteFontFile(target);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    // Qt and fontconfig fill their caches on first use; doing that once
    // here keeps those allocations from counting as leaks of the first input.
    OpenLoadAllSave(QStringLiteral(KIVREL_FUZZ_WARMUP_FONT), FuzzScratchFolder() + QStringLiteral("/warmup.otf"));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateSfnt(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = FuzzScratchFolder() + QStringLiteral("/input.otf");
    const QString target = FuzzScratchFolder() + QStringLiteral("/saved.otf");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    OpenLoadAll(source);
    OpenLoadAllSave(source, target);
    return 0;
}
