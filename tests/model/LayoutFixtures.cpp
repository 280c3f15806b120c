/*
 * Brings two independent readings of a font's layout tables into one JSON shape, so that tests can
 * compare them as text. One side comes from the stores and lists that ReadLayoutFont fills in the
 * document, the other from a Python script whose printed JSON is parsed. Key names and row order
 * have to agree on both sides: positioning rows are sorted, while substitutions keep the order in
 * which they were read. A second script compiles small fonts from feature text, and the last
 * function produces a file image around a GPOS written by the document.
 */
#include "model/LayoutFixtures.h"

#include "model/SfntFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace {

// Takes the font path and the face number. Extension subtables (lookup type 9 in GPOS, 7 in GSUB)
// are unwrapped first, so the kind tests see the real type. Pairs of value 0 are kept, but zero
// class values are left out. Gathering a GSUB feature returns right after its tenth alternate
// subtable, so singles that come later are dropped as well. A font without GPOS or GSUB yields
// none of that table's keys, and a comparison that loops over the expected keys then skips them.
const char kFontToolsGather[] = R"(
import json, sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
gid = font.getGlyphID

def choose_script(table):
    records = table.ScriptList.ScriptRecord if table.ScriptList else []
    for record in records:
        if record.ScriptTag == 'kana':
            return record
    return records[0] if records else None

def find_feature(table, script, tag):
    if script is None or script.Script.DefaultLangSys is None:
        return None
    records = table.FeatureList.FeatureRecord
    for index in script.Script.DefaultLangSys.FeatureIndex:
        if index < len(records) and records[index].FeatureTag == tag:
            return records[index]
    return None

def lookups_of(table, record):
    if record is None:
        return []
    lookups = table.LookupList.Lookup
    return [lookups[i] for i in record.Feature.LookupListIndex if i < len(lookups)]

def feature_lookups(table, script, tag):
    return lookups_of(table, find_feature(table, script, tag))

# A positioning store's feature: the chosen script's, else the first
# script's that holds the tag.
def store_feature_lookups(table, tag):
    record = find_feature(table, choose_script(table), tag)
    for script in (table.ScriptList.ScriptRecord if table.ScriptList else []):
        record = record or find_feature(table, script, tag)
    return lookups_of(table, record)

def subtables(lookup, extension_type):
    for sub in lookup.SubTable:
        if lookup.LookupType == extension_type:
            yield sub.ExtensionLookupType, sub.ExtSubTable
        else:
            yield lookup.LookupType, sub

def value(record, name):
    return getattr(record, name, 0) if record is not None else 0

def class_map(classdef):
    return {str(gid(g)): c for g, c in (classdef.classDefs if classdef else {}).items() if c}

def gpos_feature(table, tag, vertical):
    singles, pairs, classes = [], [], []
    advance = 'YAdvance' if vertical else 'XAdvance'
    placement = 'YPlacement' if vertical else 'XPlacement'
    for lookup in store_feature_lookups(table, tag):
        for kind, st in subtables(lookup, 9):
            if kind == 1:
                glyphs = st.Coverage.glyphs
                values = [st.Value] * len(glyphs) if st.Format == 1 else st.Value
                for g, v in zip(glyphs, values):
                    singles.append([gid(g), value(v, placement), value(v, advance)])
            elif kind == 2 and st.Format == 1:
                for g, pairset in zip(st.Coverage.glyphs, st.PairSet):
                    for record in pairset.PairValueRecord:
                        pairs.append([gid(g), gid(record.SecondGlyph), value(record.Value1, advance)])
            elif kind == 2 and st.Format == 2:
                values = []
                for c1, record1 in enumerate(st.Class1Record):
                    for c2, record2 in enumerate(record1.Class2Record):
                        v = value(record2.Value1, advance)
                        if v:
                            values.append([c1, c2, v])
                classes.append({'coverage': [gid(g) for g in st.Coverage.glyphs],
                                'first': class_map(st.ClassDef1), 'second': class_map(st.ClassDef2),
                                'values': values})
    return sorted(singles), sorted(pairs), classes

def gsub_feature(table, script, tag):
    singles, alternates, alternate_subtables = [], [], 0
    for lookup in feature_lookups(table, script, tag):
        for kind, st in subtables(lookup, 7):
            if kind == 1:
                singles += [[gid(a), gid(b)] for a, b in st.mapping.items()]
            elif kind == 3:
                alternates += [[gid(a), [gid(b) for b in alts]] for a, alts in st.alternates.items()]
                alternate_subtables += 1
            if alternate_subtables == 10:
                return singles, alternates
    return singles, alternates

out = {}
if 'GPOS' in font:
    table = font['GPOS'].table
    out['palt'] = gpos_feature(table, 'palt', False)[0]
    out['vpal'] = gpos_feature(table, 'vpal', True)[0]
    _, out['kern'], out['kernClasses'] = gpos_feature(table, 'kern', False)
    _, out['vkrn'], out['vkrnClasses'] = gpos_feature(table, 'vkrn', True)
if 'GSUB' in font:
    table = font['GSUB'].table
    script = choose_script(table)
    out['vert'] = gsub_feature(table, script, 'vert')[0]
    out['vrt2'] = gsub_feature(table, script, 'vrt2')[0]
    out['aaltSingles'], out['aaltAlternates'] = gsub_feature(table, script, 'aalt')
print(json.dumps(out))
)";

// Takes the output path, the glyph count and the feature text. The count includes .notdef, so 120
// gives g1 to g119, and gN is glyph id N because .notdef holds id 0. The character map starts with
// g1 at 0x3042.
const char kCompileFeatures[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
out, count, fea = sys.argv[1], int(sys.argv[2]), sys.argv[3]
names = ['.notdef'] + ['g%d' % i for i in range(1, count)]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x3041 + i: 'g%d' % i for i in range(1, count)})
fb.setupCFF('LayoutTest', {'FullName': 'LayoutTest'}, {n: T2CharString(program=[500, 'endchar']) for n in names}, {})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=880, descent=-120)
fb.setupNameTable({'familyName': 'LayoutTest', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.addOpenTypeFeatures(fea)
fb.save(out)
)";

QJsonArray Row(std::initializer_list<int> values)
{
    QJsonArray row;
    for (int value : values)
        row.append(value);
    return row;
}

// Takes the rows by value, so sorting leaves the caller's data alone. Arrays compare element by
// element, as Python's sorted() compares the script's lists: [10, 20, -40] comes before [10, 20,
// -30].
QJsonArray SortedRows(std::vector<std::array<int, 3>> rows)
{
    std::sort(rows.begin(), rows.end());
    QJsonArray array;
    for (const auto& row : rows)
        array.append(Row({row[0], row[1], row[2]}));
    return array;
}

QJsonArray AdjustmentRows(const std::vector<GPOS_SingleAdjustment>& store)
{
    std::vector<std::array<int, 3>> rows;
    // The field order must stay glyph, placement, advance, as in the script's single-adjustment
    // rows.
    for (const GPOS_SingleAdjustment& entry : store)
        rows.push_back({entry.glyph, entry.placement, entry.advance});
    return SortedRows(rows);
}

QJsonArray PairRows(const std::vector<GPOS_PairEntry>& store)
{
    std::vector<std::array<int, 3>> rows;
    // Flattens the grouping by first glyph into one row per pair. An entry without pairs leaves no
    // row.
    for (const GPOS_PairEntry& entry : store) {
        for (const GPOS_PairValue& pair : entry.pairs)
            rows.push_back({entry.first, pair.second, pair.value});
    }
    return SortedRows(rows);
}

QJsonObject ClassMap(const std::vector<OTL_ClassRangeRecord>& ranges)
{
    QJsonObject map;
    for (const OTL_ClassRangeRecord& range : ranges) {
        // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and never pass
        // the end of such a range. Class 0 is part of the loop condition, so its ranges add
        // nothing, as in the script. A range 3 to 4 of class 1 becomes {"3": 1, "4": 1}.
        for (int glyph = range.start; glyph <= range.end && range.classValue != 0; ++glyph)
            map.insert(QString::number(glyph), range.classValue);
    }
    return map;
}

QJsonArray ClassSets(const std::vector<KerningClassPairValues>& sets)
{
    QJsonArray array;
    for (const KerningClassPairValues& set : sets) {
        QJsonArray coverage;
        for (uint16_t glyph : set.coverage)
            coverage.append(glyph);
        QJsonArray values;
        // Not sorted here: the stored order has to match the script's, which runs through the
        // first classes and, within each, the second classes.
        for (const ClassPairValues& value : set.values)
            values.append(Row({value.firstClass, value.secondClass, value.value}));
        array.append(QJsonObject{{"coverage", coverage}, {"first", ClassMap(set.firstClasses)},
                                 {"second", ClassMap(set.secondClasses)}, {"values", values}});
    }
    return array;
}

// Keeps the order of the list, unlike SortedRows, because the order of substitutions is part of
// what the tests compare. The callable turns an entry into its two glyph ids as ints.
template <typename Pair, typename Fields>
QJsonArray PairList(const std::vector<Pair>& pairs, Fields fields)
{
    QJsonArray array;
    for (const Pair& pair : pairs) {
        const auto [a, b] = fields(pair);
        array.append(Row({a, b}));
    }
    return array;
}

} // namespace

void ReadLayoutFont(CKivrelDoc& doc, const QByteArray& file, uint32_t face)
{
    // Has to come first: reading GPOS and GSUB relies on the table directory and the glyph count
    // that this call fills in.
    ReadFontTables(doc, file, face);
    const ByteReader reader(file);
    doc.ReadGPOSTable(reader);
    doc.ReadGSUBTable(reader);
}

QJsonObject FontToolsLayout(const QString& path, int face)
{
    const QString json = RunPython(QString::fromUtf8(kFontToolsGather), {path, QString::number(face)});
    // Output that is not valid JSON turns into an empty object, which has no keys to compare. A
    // test that relies on the comparison can check the number of keys first.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QJsonObject DocumentLayout(const CKivrelDoc& doc)
{
    QJsonArray alternates;
    for (const CLMT_AlternateTrad& set : doc.m_aaltAlternates) {
        QJsonArray glyphs;
        for (uint16_t glyph : set.alternates)
            glyphs.append(glyph);
        alternates.append(QJsonArray{int(set.glyph), glyphs});
    }
    // The two kinds of list name their fields differently, but both come down to a pair of
    // original glyph and replacement.
    auto vert = [](const CLMT_vert& pair) { return std::pair<int, int>(pair.horizontal, pair.vertical); };
    auto single = [](const CLMT_SingleTrad& pair) { return std::pair<int, int>(pair.source, pair.substitute); };
    // The names must be those the script writes, since the comparison looks values up by key.
    return QJsonObject{
        {"palt", AdjustmentRows(doc.m_palt)},
        {"vpal", AdjustmentRows(doc.m_vpal)},
        {"kern", PairRows(doc.m_kern)},
        {"vkrn", PairRows(doc.m_vkrn)},
        {"kernClasses", ClassSets(doc.m_kernClasses)},
        {"vkrnClasses", ClassSets(doc.m_vkrnClasses)},
        {"vert", PairList(doc.m_vert, vert)},
        {"vrt2", PairList(doc.m_vrt2, vert)},
        {"aaltSingles", PairList(doc.m_aaltSingles, single)},
        {"aaltAlternates", alternates},
    };
}

QByteArray CompileFeatureFont(const QString& featureText, int glyphs)
{
    // The folder is deleted when the function returns, so the font is read into memory before
    // that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("features.otf"));
    RunPython(QString::fromUtf8(kCompileFeatures), {path, QString::number(glyphs), featureText});
    return ReadWholeFile(path);
}

QByteArray WithPlannedGpos(CKivrelDoc& doc, const QByteArray& file)
{
    QByteArray image = file;
    // Pads to a multiple of four, where a table has to start. A size of 10 gets 2 bytes; for a
    // size of 12 the outer % 4 turns 4 into 0, so nothing is added.
    image.append(QByteArray((4 - image.size() % 4) % 4, '\0'));
    // The document's directory must already list a GPOS, because that entry is reused for the new
    // table.
    const int index = doc.TableIndex(SfntTag::GPOS);
    EXPECT_GE(index, 0);
    // The offset is taken before writing, while the image's size is still the position where the
    // new table begins. Checksums come last because they depend on the finished bytes. The entry
    // is changed in the caller's document too, not just in the image.
    doc.m_sfnt.entries[size_t(index)].offset = uint32_t(image.size());
    doc.WriteGPOSTable(image);
    doc.WriteChecksums(image);
    return image;
}
