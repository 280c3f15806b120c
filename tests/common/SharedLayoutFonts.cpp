/*
 * Builds GPOS and GSUB tables in which many subtables share the same bytes, and fits them into an
 * existing font. Each generator writes its subtables into a body, notes their positions there in a
 * LayoutTablePlan and hands the plan to AssembleLayoutTable, which puts the script, feature and
 * lookup lists in front and turns the positions into offsets. FontWithLayout then swaps the result
 * into a font through BuildSfnt. Offsets inside the body count from their own subtable, so they
 * hold wherever the body lands.
 */
#include "common/SharedLayoutFonts.h"

#include "common/SfntBuild.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr size_t kExtensionSize = 8;

uint16_t ExtensionTypeOf(bool gpos)
{
    return gpos ? 9 : 7;
}

// Format 2, one range: glyphs first..last from coverage index 0.
void PutRangeCoverage(ByteWriter& out, uint32_t first, uint32_t last)
{
    out.u16(2);
    out.u16(1);
    out.u16(first);
    out.u16(last);
    out.u16(0);
}

// Format-2 single subtables (GPOS: X advance; GSUB: the next glyph) over
// glyphs 1..glyphs, each with a Coverage of its own, `fill` bytes of them:
// honest data that lets a table expand further.
std::vector<size_t> AppendFill(ByteWriter& body, bool gpos, int glyphs, size_t fill)
{
    std::vector<size_t> placed;
    // With 1000 glyphs a subtable takes 2018 bytes, the last 10 being its Coverage, so a fill of
    // 5000 gives two; a fill smaller than one subtable gives none.
    const size_t size = 8 + 2 * size_t(glyphs) + 10;
    for (size_t used = 0; used + size <= fill; used += size) {
        placed.push_back(body.size());
        body.u16(2);
        body.u16(uint32_t(size - 10));
        if (gpos) {
            body.u16(0x0004);
            body.u16(uint32_t(glyphs));
            for (int g = 1; g <= glyphs; ++g)
                body.s16(-1 - (g % 40));
        } else {
            body.u16(uint32_t(glyphs));
            for (int g = 1; g <= glyphs; ++g)
                body.u16(uint32_t(g % glyphs + 1));
            // Padding that makes the GSUB part as long as the GPOS one, 8 + 2 * glyphs bytes,
            // which is where the Coverage offset points.
            body.u16(0);
        }
        PutRangeCoverage(body, 1, uint32_t(glyphs));
    }
    return placed;
}

} // namespace

QByteArray AssembleLayoutTable(const LayoutTablePlan& plan)
{
    ByteWriter out;
    const size_t headerSize = 10;
    const size_t features = plan.features.size();
    // ScriptList: DFLT, its Script, its default LangSys naming every feature.
    const size_t scriptList = headerSize;
    // The terms are the script count, script record, Script and LangSys with its feature indices:
    // one feature puts the FeatureList at 30 and, if it names one lookup, the LookupList at 44.
    const size_t featureList = scriptList + 2 + 6 + 4 + 6 + 2 * features;
    size_t lookupList = featureList + 2 + 6 * features;
    for (const LayoutTablePlan::Feature& feature : plan.features)
        lookupList += 4 + 2 * feature.lookups.size();
    out.u32(0x00010000);
    out.u16(uint32_t(scriptList));
    out.u16(uint32_t(featureList));
    out.u16(uint32_t(lookupList));
    out.u16(1);
    out.bytes(QByteArray("DFLT"));
    out.u16(8);
    out.u16(4);
    out.u16(0);
    out.u16(0);
    // No required feature.
    out.u16(0xFFFF);
    out.u16(uint32_t(features));
    for (size_t f = 0; f < features; ++f)
        out.u16(uint32_t(f));
    out.u16(uint32_t(features));
    size_t featureAt = 2 + 6 * features;
    for (const LayoutTablePlan::Feature& feature : plan.features) {
        out.bytes(QByteArray(feature.tag, 4));
        out.u16(uint32_t(featureAt));
        featureAt += 4 + 2 * feature.lookups.size();
    }
    for (const LayoutTablePlan::Feature& feature : plan.features) {
        out.u16(0);
        out.u16(uint32_t(feature.lookups.size()));
        for (uint16_t lookup : feature.lookups)
            out.u16(lookup);
    }
    // The LookupList, the lookups, their Extension subtables, then the body.
    size_t lookupsSize = 2 + 2 * plan.lookups.size();
    size_t extensions = 0;
    for (const LayoutTablePlan::Lookup& lookup : plan.lookups) {
        lookupsSize += 6 + 2 * lookup.subtables.size();
        if (lookup.extension)
            extensions += lookup.subtables.size();
    }
    const size_t extensionsAt = lookupList + lookupsSize;
    const size_t bodyAt = extensionsAt + kExtensionSize * extensions;
    bool fits = lookupsSize <= 0xFFFF;
    out.u16(uint32_t(plan.lookups.size()));
    size_t lookupAt = 2 + 2 * plan.lookups.size();
    for (const LayoutTablePlan::Lookup& lookup : plan.lookups) {
        // The clamp only keeps the value in 16 bits; whenever it takes effect, `fits` is already
        // false.
        out.u16(uint32_t(std::min<size_t>(lookupAt, 0xFFFF)));
        lookupAt += 6 + 2 * lookup.subtables.size();
    }
    size_t extensionAt = extensionsAt;
    for (const LayoutTablePlan::Lookup& lookup : plan.lookups) {
        const size_t at = out.size();
        out.u16(lookup.extension ? ExtensionTypeOf(plan.gpos) : lookup.type);
        out.u16(0);
        out.u16(uint32_t(lookup.subtables.size()));
        for (size_t subtable : lookup.subtables) {
            // An extension lookup points at its own 8-byte records, a direct one straight into the
            // body. Both count from the lookup's start, so direct subtables must lie near: with a
            // single lookup of 6000 subtables of 8 bytes, the last is at 12006 + 47992 = 59998.
            const size_t target = lookup.extension ? extensionAt : bodyAt + subtable;
            extensionAt += lookup.extension ? kExtensionSize : 0;
            fits = fits && target - at <= 0xFFFF;
            out.u16(uint32_t((target - at) & 0xFFFF));
        }
    }
    for (const LayoutTablePlan::Lookup& lookup : plan.lookups) {
        if (!lookup.extension)
            continue;
        for (size_t subtable : lookup.subtables) {
            // These records must come in the order in which extensionAt was handed out above.
            // Their offset is 32-bit and counts from the record itself, so the body may reach past
            // 64 KB.
            const size_t at = out.size();
            out.u16(1);
            out.u16(lookup.type);
            out.u32(uint32_t(bodyAt + subtable - at));
        }
    }
    out.bytes(plan.body);
    return fits ? out.take() : QByteArray();
}

namespace {

// Lookups of type 1 whose format-1 subtables all name one Coverage of
// glyphs 1..`covered`: each subtable is its format, Coverage offset and
// `value(s)` (a value record of one X advance, or a shift), then `fill`
// under `fillTag`.
QByteArray SharedCoverageTable(bool gpos, const SharedLayoutSizes& sizes, int covered, const char* tag,
                               const char* fillTag, const std::function<uint32_t(int)>& value)
{
    LayoutTablePlan plan;
    plan.gpos = gpos;
    ByteWriter body;
    const size_t size = gpos ? 8 : 6;
    const int total = sizes.lookups * sizes.subtablesPerLookup;
    for (int s = 0; s < total; ++s) {
        body.u16(1);
        // The Coverage follows all the subtables, so the first has the longest way to it. That
        // distance must fit 16 bits: at most 8191 subtables over all lookups for GPOS, 10922 for
        // GSUB.
        body.u16(uint32_t(size * size_t(total - s)));
        if (gpos)
            body.u16(0x0004);
        body.u16(value(s) & 0xFFFF);
    }
    PutRangeCoverage(body, 1, uint32_t(covered));
    LayoutTablePlan::Feature feature{tag, {}};
    for (int l = 0; l < sizes.lookups; ++l) {
        LayoutTablePlan::Lookup& lookup = plan.lookups.emplace_back();
        lookup.type = 1;
        lookup.extension = sizes.extension;
        for (int s = 0; s < sizes.subtablesPerLookup; ++s)
            lookup.subtables.push_back(size * size_t(l * sizes.subtablesPerLookup + s));
        feature.lookups.push_back(uint16_t(l));
    }
    plan.features.push_back(feature);
    if (sizes.fill != 0) {
        // Added after the sizes.lookups others, so that count is its index. It is an Extension
        // lookup because the fill lies behind the shared data, perhaps beyond a 16-bit offset.
        plan.lookups.push_back({1, true, AppendFill(body, gpos, sizes.glyphs, sizes.fill)});
        plan.features.push_back({fillTag, {uint16_t(sizes.lookups)}});
    }
    plan.body = body.take();
    return AssembleLayoutTable(plan);
}

} // namespace

QByteArray SharedCoverageSinglesGpos(const SharedLayoutSizes& sizes)
{
    // Runs from -1 to -30000 and then repeats, which keeps the advance within a signed 16-bit
    // value.
    return SharedCoverageTable(true, sizes, sizes.glyphs, "palt", "halt",
                               [](int s) { return uint32_t(-1 - s % 30000); });
}

QByteArray SharedCoverageSubstitutionsGsub(const SharedLayoutSizes& sizes)
{
    // Half the glyphs are covered so that shifted ones stay in range: with 1000, shifts run 1..499
    // and glyph 500 becomes at most 999.
    const int covered = std::max(1, sizes.glyphs / 2);
    return SharedCoverageTable(false, sizes, covered, "vert", "salt",
                               [covered](int s) { return uint32_t(1 + s % std::max(1, covered - 1)); });
}

QByteArray OverlappingClassesGpos(const SharedLayoutSizes& sizes, bool nonzero)
{
    // In each window: the heads 16 bytes apart, the matrices (first class
    // count c1, second c2, an X advance each) running to `tail`, where the
    // Coverage of glyphs 1..c1 and the two class definitions (format 1,
    // each glyph a class of its own) lie for every subtable of the window.
    const uint32_t count = uint32_t(sizes.subtablesPerLookup);
    const uint32_t c1 = uint32_t(std::min(sizes.glyphs, 64));
    const size_t tailSize = 10 + (6 + 2 * c1);
    // The largest c2 that keeps the whole window, both class definitions included, within 0xFFFF
    // bytes. For 1000 glyphs and 100 subtables, (65535 - 144 - 6 - 1600) / 130 gives 490 and a
    // window of 65450 bytes. The subtraction is unsigned, so the heads must leave room: with 64
    // first classes, 4078 subtables are the most that allow one second class.
    const uint32_t c2 = uint32_t(std::min<size_t>(
        size_t(sizes.glyphs), (0xFFFF - tailSize - 6 - 16 * size_t(count)) / (2 * c1 + 2)));
    const size_t tail = 16 * size_t(count) + 2 * size_t(c1) * c2;
    ByteWriter body;
    LayoutTablePlan::Lookup lookup{2, true, {}};
    for (int w = 0; w < sizes.lookups; ++w) {
        const size_t window = body.size();
        QByteArray words(qsizetype(tail), '\0');
        // An advance of -1 in every cell; the heads are written over this, so they must come
        // later.
        for (size_t at = 0; nonzero && at < tail; at += 2)
            words[qsizetype(at)] = words[qsizetype(at) + 1] = char(0xFF);
        for (uint32_t k = 0; k < count; ++k) {
            ByteWriter head;
            const size_t at = 16 * size_t(k);
            head.u16(2);
            // Offsets count from this head, hence the `- at`. Its matrix starts right after these
            // 16 bytes, and the last subtable's matrix ends exactly at `tail`.
            head.u16(uint32_t(tail - at));
            head.u16(0x0004);
            head.u16(0);
            head.u16(uint32_t(tail + 10 - at));
            head.u16(uint32_t(tail + 10 + 6 + 2 * c1 - at));
            head.u16(c1);
            head.u16(c2);
            words.replace(qsizetype(at), 16, head.data());
            lookup.subtables.push_back(window + at);
        }
        body.bytes(words);
        PutRangeCoverage(body, 1, c1);
        for (uint32_t classes : {c1, c2}) {
            body.u16(1);
            body.u16(1);
            body.u16(classes);
            for (uint32_t c = 0; c < classes; ++c)
                body.u16(c);
        }
    }
    LayoutTablePlan plan;
    plan.lookups.push_back(lookup);
    plan.features.push_back({"kern", {0}});
    plan.body = body.take();
    return AssembleLayoutTable(plan);
}

QByteArray SharedPairSetGpos(const SharedLayoutSizes& sizes, bool sameFirsts)
{
    constexpr uint32_t kFirsts = 20;
    // 60 bytes: header, 20 pair set offsets and Coverage. The first subtable lies setAt bytes
    // before the shared pair set, so 16 bits allow at most 1092 subtables.
    const size_t subtableSize = 10 + 2 * kFirsts + 10;
    const size_t setAt = subtableSize * size_t(sizes.subtablesPerLookup);
    ByteWriter body;
    LayoutTablePlan::Lookup lookup{2, sizes.extension, {}};
    for (int k = 0; k < sizes.subtablesPerLookup; ++k) {
        const size_t at = body.size();
        lookup.subtables.push_back(at);
        body.u16(1);
        body.u16(uint32_t(subtableSize - 10));
        body.u16(0x0004);
        body.u16(0);
        body.u16(kFirsts);
        for (uint32_t f = 0; f < kFirsts; ++f)
            body.u16(uint32_t(setAt - at));
        const uint32_t first = sameFirsts ? 1 : 1 + kFirsts * uint32_t(k);
        PutRangeCoverage(body, first, first + kFirsts - 1);
    }
    body.u16(uint32_t(sizes.glyphs));
    for (int second = 1; second <= sizes.glyphs; ++second) {
        body.u16(uint32_t(second));
        body.s16(-1 - second % 50);
    }
    LayoutTablePlan plan;
    plan.lookups.push_back(lookup);
    plan.features.push_back({"kern", {0}});
    if (sizes.fill != 0) {
        plan.lookups.push_back({1, true, AppendFill(body, true, sizes.glyphs, sizes.fill)});
        plan.features.push_back({"halt", {1}});
    }
    plan.body = body.take();
    return AssembleLayoutTable(plan);
}

QByteArray FontWithLayout(const QString& base, const QByteArray& gpos, const QByteArray& gsub)
{
    QFile file(base);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    const ByteReader font(bytes);
    // The map keeps the tags sorted, as an sfnt directory needs them, so an added GPOS or GSUB
    // falls into its place.
    std::map<std::string, QByteArray> tables;
    const uint16_t count = font.u16At(4);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t(i);
        const std::string tag = bytes.mid(qsizetype(record), 4).toStdString();
        tables[tag] = bytes.mid(qsizetype(font.u32At(record + 8)), qsizetype(font.u32At(record + 12)));
    }
    tables.erase("GPOS");
    tables.erase("GSUB");
    // An empty result from AssembleLayoutTable thus gives a font without that table, not an error.
    if (!gpos.isEmpty())
        tables["GPOS"] = gpos;
    if (!gsub.isEmpty())
        tables["GSUB"] = gsub;
    std::vector<FixtureTable> ordered;
    // The tags point into the map's keys, so the map must outlive `ordered`.
    for (const auto& [tag, table] : tables)
        ordered.push_back({tag.c_str(), table});
    // The result starts with "OTTO" whatever the base started with, so the base has to be a font
    // with CFF outlines.
    return BuildSfnt(ordered);
}
