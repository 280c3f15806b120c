// A font's GPOS as the kerning and proportional-metrics routes meet it: the
// font is opened, edited as a route edits it (a new pair, a changed pair, a
// pair taken out, a palt or vpal entry, a vertical pair, a class pair's
// value), each change asked of the save first as the routes ask it and
// kept only when the save could write it, then saved twice (the second
// save over the GPOS the first one wrote). The mutator damages mostly the
// GPOS: lookup lists, subtables, Coverage, class definitions, Extension
// targets. A save either writes a font the program reads again, every
// record of its GPOS whole, or refuses with a message; a font whose
// unedited save wrote must take every change the question let through.

#include "FuzzSupport.h"
#include "SfntMutator.h"
#include "formats/ByteReader.h"
#include "formats/FontFileView.h"
#include "formats/GposKeep.h"
#include "formats/SfntDirectory.h"
#include "formats/WrittenFontCheck.h"
#include "model/KivrelDoc.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

[[noreturn]] void Finding(const char* what, const QString& path)
{
    std::fprintf(stderr, "fuzz_gpos_save: %s: %s\n", what, qPrintable(path));
    std::abort();
}

// Saved (true) or refused with a message (false).
bool SaveOrTell(CKivrelDoc& doc, const QString& target)
{
    QFile::remove(target);
    const int told = FuzzMessageCount();
    doc.SetModifiedFlag(true);
    const bool saved = doc.WriteFontFile(target);
    if (!saved && FuzzMessageCount() == told)
        Finding("save failed without a message", target);
    return saved;
}

// The GPOS of the written font, as its directory gives it.
QByteArray WrittenGpos(const QByteArray& image)
{
    try {
        const ByteReader file(image);
        ByteReader header = file;
        header.skip(4);
        const uint16_t count = header.u16();
        header.skip(6);
        for (uint16_t i = 0; i < count; ++i) {
            const uint32_t tag = header.u32();
            header.skip(4);
            const uint32_t offset = header.u32();
            const uint32_t length = header.u32();
            if (tag == MakeSfntTag("GPOS")) {
                const auto bytes = file.sub(offset, length).data();
                return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            }
        }
    } catch (const ByteReadError&) {
    }
    return QByteArray();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Finding("written font cannot be read", path);
    return file.readAll();
}

// A GPOS the save wrote anew holds only records a reader takes; one kept as
// the font held it (no change of its stores) is the font's own business.
void ExpectReadsBack(const QString& path, const QByteArray& sourceGpos)
{
    const QByteArray image = FileBytes(path);
    if (CheckWrittenSfnt(image) != WrittenFontFault::None)
        Finding("written font's directory does not describe its bytes", path);
    const QByteArray gpos = WrittenGpos(image);
    if (!gpos.isEmpty() && gpos != sourceGpos && !UnreadableGposParts(gpos).empty())
        Finding("written GPOS holds a record no reader takes", path);
    CKivrelDoc reread;
    reread.m_LoadContext.byAutomation = true;
    if (!reread.LoadFontFile(path))
        Finding("written font does not open", path);
}

uint16_t AnyGlyph(const CKivrelDoc& doc, std::minstd_rand& rng)
{
    return uint16_t(rng() % std::max<uint32_t>(1, doc.m_maxp.numGlyphs));
}

int16_t AnyValue(std::minstd_rand& rng)
{
    static const int16_t kValues[] = {0, -1, 5, -50, 120, INT16_MIN, INT16_MAX};
    return rng() % 2 ? kValues[rng() % std::size(kValues)] : int16_t(int(rng() % 400) - 200);
}

// A pair the store holds, or nothing.
std::optional<std::pair<uint16_t, size_t>> HeldPair(const std::vector<GPOS_PairEntry>& store, std::minstd_rand& rng)
{
    if (store.empty())
        return std::nullopt;
    const GPOS_PairEntry& entry = store[rng() % store.size()];
    if (entry.pairs.empty())
        return std::nullopt;
    return std::make_pair(entry.first, size_t(rng() % entry.pairs.size()));
}

// One change as a route makes it, on the stores of the document.
void EditOnce(CKivrelDoc& doc, std::minstd_rand& rng)
{
    const bool vertical = rng() % 4 == 0;
    std::vector<GPOS_PairEntry>& store = vertical ? doc.m_vkrn : doc.m_kern;
    const auto setPairs = [&](uint16_t first, const std::vector<GPOS_PairValue>& pairs) {
        if (vertical)
            doc.SetVkrnPairs(first, pairs);
        else
            doc.SetKernPairs(first, pairs);
    };
    const auto pairsOf = [&](uint16_t first) {
        std::vector<GPOS_PairValue> pairs;
        if (vertical)
            doc.GetVkrnPairs(first, pairs);
        else
            doc.GetKernPairs(first, pairs);
        return pairs;
    };
    switch (rng() % 6) {
    case 0: { // a new pair, or a pair typed again
        const uint16_t first = AnyGlyph(doc, rng);
        const uint16_t second = AnyGlyph(doc, rng);
        std::vector<GPOS_PairValue> pairs = pairsOf(first);
        const auto at = std::lower_bound(pairs.begin(), pairs.end(), second,
                                         [](const GPOS_PairValue& p, uint16_t s) { return p.second < s; });
        if (at != pairs.end() && at->second == second)
            at->value = AnyValue(rng);
        else
            pairs.insert(at, {second, AnyValue(rng)});
        setPairs(first, pairs);
        break;
    }
    case 1: // a held pair changed
    case 2: { // a held pair taken out ("-")
        const auto held = HeldPair(store, rng);
        if (!held)
            break;
        std::vector<GPOS_PairValue> pairs = pairsOf(held->first);
        if (held->second >= pairs.size())
            break;
        if (rng() % 2)
            pairs[held->second].value = AnyValue(rng);
        else
            pairs.erase(pairs.begin() + ptrdiff_t(held->second));
        setPairs(held->first, pairs);
        break;
    }
    case 3: { // palt or vpal of a held or any glyph
        const std::vector<GPOS_SingleAdjustment>& singles = vertical ? doc.m_vpal : doc.m_palt;
        const uint16_t glyph = !singles.empty() && rng() % 2 ? singles[rng() % singles.size()].glyph : AnyGlyph(doc, rng);
        const GPOS_SingleAdjustment entry{glyph, AnyValue(rng), AnyValue(rng)};
        if (rng() % 5 == 0)
            vertical ? doc.RemoveVpal(glyph) : doc.RemovePalt(glyph);
        else
            vertical ? doc.SetVpal(entry) : doc.SetPalt(entry);
        break;
    }
    case 4: { // a class pair's value
        std::vector<KerningClassPairValues>& sets = vertical ? doc.m_vkrnClasses : doc.m_kernClasses;
        if (sets.empty())
            break;
        KerningClassPairValues& set = sets[rng() % sets.size()];
        if (!set.values.empty() && rng() % 2)
            set.values[rng() % set.values.size()].value = AnyValue(rng);
        else if (!set.values.empty())
            set.values.erase(set.values.begin() + ptrdiff_t(rng() % set.values.size()));
        break;
    }
    default: { // every pair of a first glyph taken out
        const auto held = HeldPair(store, rng);
        if (held)
            vertical ? doc.RemoveVkrnPairs(held->first) : doc.RemoveKernPairs(held->first);
        break;
    }
    }
}

// A few changes, each asked of the save as the routes ask it: one the save
// could not write is taken back, as a route refuses it.
void EditAsRoutes(CKivrelDoc& doc, std::minstd_rand& rng)
{
    const int count = 1 + int(rng() % 4);
    for (int i = 0; i < count; ++i) {
        const GposStoreSnapshot before = doc.CurrentGposStores();
        EditOnce(doc, rng);
        // The batch tools keep what fits glyph by glyph; the pages refuse.
        if (rng() % 3 == 0)
            doc.KeepGposChangesThatFit(before);
        else if (!doc.GposStoresFit(doc.CurrentGposStores())) {
            doc.m_palt = before.palt;
            doc.m_vpal = before.vpal;
            doc.m_kern = before.kern;
            doc.m_vkrn = before.vkrn;
            doc.m_kernClasses = before.kernClasses;
            doc.m_vkrnClasses = before.vkrnClasses;
        }
    }
    doc.GposOverCapacityNotice();
}

uint32_t Hash(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateSfntTable(data, size, maxSize, seed, "GPOS");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = WriteFuzzInput(data, size, QStringLiteral("input.otf"));
    if (source.isEmpty())
        return 0;
    const QString plain = FuzzScratchFolder() + QStringLiteral("/plain.otf");
    const QString first = FuzzScratchFolder() + QStringLiteral("/first.otf");
    const QString second = FuzzScratchFolder() + QStringLiteral("/second.otf");
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    if (!doc.LoadFontFile(source))
        return 0;
    doc.RecordFileStamp(source);
    const QByteArray sourceGpos = WrittenGpos(FileBytes(source));
    const bool plainSaved = SaveOrTell(doc, plain);
    if (plainSaved)
        ExpectReadsBack(plain, sourceGpos);

    std::minstd_rand rng(Hash(data, size));
    for (const QString& target : {first, second}) {
        EditAsRoutes(doc, rng);
        if (SaveOrTell(doc, target))
            ExpectReadsBack(target, sourceGpos);
        else if (plainSaved && doc.GposStoresFit(doc.CurrentGposStores()))
            Finding("a change the save let through was not written", target);
    }
    return 0;
}
