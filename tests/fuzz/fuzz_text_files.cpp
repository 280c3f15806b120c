// The small text formats a user opens or pastes: the first byte picks the
// reader (glyph CSV outline, kerning list, rich-text character), the rest is
// the text.

#include "FuzzSupport.h"
#include "editor/RtfCharacter.h"
#include "exchange/KVLCSVFile.h"
#include "sheets/KerningListFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const QString path = WriteFuzzInput(data + 1, size - 1, QStringLiteral("input.csv"));
        std::vector<CGlyphPoint> outline;
        int advance = -1;
        if (!path.isEmpty())
            ReadGlyphCsvFile(path, outline, advance, true);
        break;
    }
    case 1: {
        KerningListRows rows;
        if (!DecodeKerningListBytes(text, rows))
            break;
        KerningImportContext context;
        context.glyphCount = 1000;
        context.lookup = [](const QString& field) { return field.isEmpty() ? uint16_t(0xFFFF) : uint16_t(field[0].unicode() % 1000); };
        KernPairList pairs;
        ImportKerningRows(rows, context, data[0] & 4, pairs);
        break;
    }
    default:
        ParseRtfCharacter(text);
        break;
    }
    return 0;
}
