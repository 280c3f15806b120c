#include "formats/SfntDirectory.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::array<uint32_t, kSfntKnownTagCount> kKnownTags = {
    MakeSfntTag("glyf"), MakeSfntTag("cmap"), MakeSfntTag("head"), MakeSfntTag("hhea"),
    MakeSfntTag("maxp"), MakeSfntTag("loca"), MakeSfntTag("hmtx"), MakeSfntTag("name"),
    MakeSfntTag("OS/2"), MakeSfntTag("post"), MakeSfntTag("fpgm"), MakeSfntTag("prep"),
    MakeSfntTag("cvt "), MakeSfntTag("mort"), MakeSfntTag("gasp"), MakeSfntTag("vhea"),
    MakeSfntTag("vmtx"), MakeSfntTag("GSUB"), MakeSfntTag("DSIG"), MakeSfntTag("CFF "),
    MakeSfntTag("VORG"), MakeSfntTag("EBLC"), MakeSfntTag("EBDT"), MakeSfntTag("BASE"),
    MakeSfntTag("GPOS"), MakeSfntTag("CFF2"),
};

} // namespace

uint32_t SfntTagValue(SfntTag tag)
{
    return kKnownTags[static_cast<size_t>(tag)];
}

int KnownTagPosition(uint32_t tag)
{
    for (int i = 0; i < kSfntKnownTagCount; ++i) {
        if (kKnownTags[static_cast<size_t>(i)] == tag)
            return i;
    }
    return -1;
}

bool IsOpenTypeCffFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the signatures are needed: the collection header and one offset table.
    const QByteArray head = file.read(16);
    if (head.size() < 4)
        return false;
    ByteReader reader(head);
    try {
        uint32_t signature = reader.u32();
        const bool isTtcName = QFileInfo(path).suffix().compare(QLatin1String("ttc"), Qt::CaseInsensitive) == 0;
        if (isTtcName && signature == MakeSfntTag("ttcf")) {
            reader.skip(8);
            const uint32_t firstFont = reader.u32();
            if (!file.seek(firstFont))
                return false;
            const QByteArray font = file.read(4);
            if (font.size() < 4)
                return false;
            signature = ByteReader(font).u32();
        }
        return signature == MakeSfntTag("OTTO");
    } catch (const ByteReadError&) {
        return false;
    }
}
