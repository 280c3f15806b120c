// TrueType sources and collections as the batch tools read them: the whole
// font read, every glyph's outline taken from glyf by its code, and the
// names of a collection's faces as the face dialog lists them.

#include "FuzzSupport.h"
#include "formats/CollectionFaceNames.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    const ByteReader file(image);
    try {
        SfntCollection collection;
        ReadSfntCollectionHeader(file, collection);
        ReadCollectionFaceNames(collection, file);
    } catch (const ByteReadError&) {
    }
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    if (!doc.ReadFontFile(image, QStringLiteral("input.ttf")))
        return 0;
    std::vector<CGlyphPoint> outline;
    for (uint32_t code : {0x20u, 0x41u, 0x3042u, 0x4E00u, 0x20000u})
        doc.ReadGlyfGlyph(outline, code, 0, CodeKind::Unicode, 0, file, 0);
    return 0;
}
