/*
 * Turns the edits a test made into JSON, has a Python script read them beside the source and the
 * saved font, and makes its printed verdict a gtest result. The script gathers problems into one
 * list in three passes: the records of the source's lookups, the glyph positions hb-shape gives
 * for each text, and the feature tags each language system names. The first pass drops the records
 * of edited pairs and glyphs, so it is the shaping pass that proves their typed numbers. Both
 * fonts are read from disk, so the save must be finished first, and a font saved over itself needs
 * a copy taken beforehand as its source.
 */
#pragma once
// A saved font's GPOS against its source, lookup by lookup and shaped: what
// fontTools reads of every lookup of the source (flag, mark filtering set,
// subtables with their formats, every value record with its device tables)
// is in the saved font unchanged, except the records of the edited keys and
// the advance of an edited class pair (its placements and device tables
// stay), and the lookup type of a lookup holding them, which may be
// Extension;
// hb-shape shapes every pair and glyph of the source under every script,
// language and direction as the source does (dist, halt and vhal alone as
// well, which may share bytes with the edited features), except the edited
// ones, which shape as typed wherever the font has the feature, but where a
// language system kept apart a pair the stores held; what else a typed or
// removed pair's record moves stays; across a mark a pair shapes as typed
// where the first lookup that held it skips marks.

#include "sheets/FontCheckers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The source is dumped with typed advances already put into its edited class records, the saved
// font as it stands, so the dumps agree when the edit went in: a record with placement 5 and
// advance -40, retyped to -30, reads 5,0,-30,0 on both sides. Only as many lookups as the source
// has are compared, by index: one appended at the end is judged by its shaping alone, while one
// inserted earlier shifts those after it. Each hb-shape run shapes all texts for one font and
// setting, and shaped keeps the result, so further texts cost no new process.
inline const char kLookupsAgainstSource[] = R"PY(
import json, subprocess, sys
from fontTools.ttLib import TTFont

source, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
edits = json.loads(sys.argv[3])
gid = source.getGlyphID
edited = {(e['tag'], e['first'], e.get('second', -1)) for e in edits}
edited_keys = {(e['first'], e.get('second', -1)) for e in edits if not e.get('class')}
class_edits = {(e['first'], e['second']): e['value'] for e in edits if e.get('class')}

def value(v, x_advance=None):
    if v is None:
        return '-'
    out = []
    for name in ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance'):
        field = getattr(v, name, 0) or 0
        out.append(str(x_advance if name == 'XAdvance' and x_advance is not None else field))
    for name in ('XPlaDevice', 'YPlaDevice', 'XAdvDevice', 'YAdvDevice'):
        d = getattr(v, name, None)
        out.append('%s:%s:%s' % (d.StartSize, d.EndSize, list(d.DeltaValue)) if d is not None else '.')
    return ','.join(out)

def subtables(lookup):
    for sub in lookup.SubTable:
        yield (sub.ExtSubTable if lookup.LookupType == 9 else sub)

def zero(v):
    return v is None or value(v) == '0,0,0,0,.,.,.,.'

# Class records by the glyphs of their classes, so that a class set
# renumbered by an edit reads the same; a record at 0 (which only shadows
# what follows it, as hb-shape then shows) is left out, and so is a class no
# glyph is in. A record of an edited class pair is keyed by the edit.
def class_records(sub, expected):
    first = {gid(g): c for g, c in sub.ClassDef1.classDefs.items()} if sub.ClassDef1 else {}
    second = {gid(g): c for g, c in sub.ClassDef2.classDefs.items()} if sub.ClassDef2 else {}
    firsts, seconds = {}, {}
    for g in sorted(gid(g) for g in sub.Coverage.glyphs):
        firsts.setdefault(first.get(g, 0), []).append(g)
    for g, c in sorted(second.items()):
        seconds.setdefault(c, []).append(g)
    for c1, row in enumerate(sub.Class1Record):
        for c2, r in enumerate(row.Class2Record):
            if c1 not in firsts or (c2 and c2 not in seconds):
                continue
            matched = [(f, s_, t) for (f, s_), t in class_edits.items() if f in firsts[c1] and second.get(s_, 0) == c2]
            if not matched and zero(r.Value1) and zero(r.Value2):
                continue
            typed = matched[0][2] if matched and expected else None
            line = 'class %s %s %s %s' % (firsts[c1], seconds[c2] if c2 else 'rest', value(r.Value1, typed), value(r.Value2))
            yield (('class',) + matched[0][:2]) if matched else None, line

def records(sub, type_, expected=False):
    if type_ == 1:
        values = [sub.Value] * len(sub.Coverage.glyphs) if sub.Format == 1 else sub.Value
        for glyph, v in zip(sub.Coverage.glyphs, values):
            yield (gid(glyph), -1), 'single %d %s' % (gid(glyph), value(v))
    elif type_ == 2 and sub.Format == 1:
        for glyph, pairs in zip(sub.Coverage.glyphs, sub.PairSet):
            for r in pairs.PairValueRecord:
                key = (gid(glyph), gid(r.SecondGlyph))
                if key in edited_keys or not (zero(r.Value1) and zero(r.Value2)):
                    yield key, 'pair %d %d %s %s' % (key[0], key[1], value(r.Value1), value(r.Value2))
    elif type_ == 2 and sub.Format == 2:
        yield from class_records(sub, expected)
    else:
        yield None, 'other'

# The tags of the source features that name each lookup: an edited class
# pair takes the typed advance in a lookup only its tag names; one shared
# with another tag stays as read for it, the edit going to a copy.
owner_tags = {}
for record in source['GPOS'].table.FeatureList.FeatureRecord:
    for index in record.Feature.LookupListIndex:
        owner_tags.setdefault(index, set()).add(record.FeatureTag)
class_tags = {e['tag'] for e in edits if e.get('class')}

def dump(font, count, expected=False):
    lines, touched, classes = [], set(), set()
    lookups = font['GPOS'].table.LookupList.Lookup
    for i, lookup in enumerate(lookups[:count]):
        typed_here = expected and owner_tags.get(i, set()) <= class_tags
        lines.append(('L%d flag %d filter %s' % (i, lookup.LookupFlag, getattr(lookup, 'MarkFilteringSet', None)),
                      lookup.LookupType))
        for j, sub in enumerate(subtables(lookup)):
            type_ = lookup.SubTable[j].ExtensionLookupType if lookup.LookupType == 9 else lookup.LookupType
            body = []
            for key, line in records(sub, type_, typed_here):
                if key in edited_keys:
                    touched.add(i)
                    continue
                if key is not None and key[0] == 'class':
                    # The lookup of an edited class pair may gain the pairs
                    # it keeps before the class.
                    touched.add(i)
                    classes.add((i, key))
                body.append(('L%d %s' % (i, line), (i, key)))
            lines.append(('L%d type %d format %d' % (i, type_, sub.Format), body))
    return lines, touched, classes

count = len(source['GPOS'].table.LookupList.Lookup)
before, touched, classes_before = dump(source, count, True)
after, touched_after, _ = dump(saved, count)
touched |= touched_after
# A class pair the source did not have (a new group's) is what was typed.
for line in after:
    if isinstance(line[1], list):
        line[1][:] = [entry for entry in line[1]
                      if entry[1][1] is None or entry[1][1][0] != 'class' or entry[1] in classes_before]
for line in before + after:
    if isinstance(line[1], list):
        line[1][:] = [entry[0] for entry in line[1]]
def flat(lines):
    out = []
    for line in lines:
        if isinstance(line[1], int):
            # A lookup no edit touched is written as read, Extension or not;
            # a touched one may be written behind Extension subtables.
            index = int(line[0].split()[0][1:])
            out.append(line[0] + ('' if index in touched else ' type %d' % line[1]))
        elif isinstance(line, tuple):
            index = int(line[0].split()[0][1:])
            # A touched lookup may change the format of the subtable that
            # held the key (a pair set emptied, a shared value split), and
            # gain or lose subtables that hold edited keys alone.
            if index in touched and not line[1]:
                continue
            out.append(line[0] if index not in touched else line[0].split(' format')[0])
            out.extend(line[1])
        else:
            out.append(line)
    return out
problems = []
a, b = flat(before), flat(after)
if a != b:
    import difflib
    problems += ['lookup: ' + l for l in difflib.unified_diff(a, b, lineterm='', n=0)][:20]

# Shaping: every pair and glyph of the source, and the edited ones.
cmap = {g: c for c, g in source.getBestCmap().items()}
def char(glyph_id):
    return chr(cmap[source.getGlyphName(glyph_id)])
pairs = set()
for lookup in source['GPOS'].table.LookupList.Lookup:
    for j, sub in enumerate(subtables(lookup)):
        type_ = lookup.SubTable[j].ExtensionLookupType if lookup.LookupType == 9 else lookup.LookupType
        for key, line in records(sub, type_):
            if key is not None and key[0] != 'class':
                pairs.add(key)
pairs |= edited_keys | set(class_edits)
texts = []
for first, second in sorted(pairs):
    if source.getGlyphName(first) in cmap and (second < 0 or source.getGlyphName(second) in cmap):
        texts.append(char(first) + (char(second) if second >= 0 else ''))
texts.append(char(gid(source.getBestCmap()[0x3042])) + '\u30fc' + char(gid(source.getBestCmap()[0x3044])))
texts.append(char(gid(source.getBestCmap()[0x304B])) + '\u30fc' + char(gid(source.getBestCmap()[0x304D])))
texts.append(char(gid(source.getBestCmap()[0x3055])) + '\u30fc' + char(gid(source.getBestCmap()[0x3057])))
hb_script = {'DFLT': 'Zyyy', 'kana': 'Hira', 'hani': 'Hani', 'latn': 'Latn'}
hb_language = {'JAN ': 'ja', 'TRK ': 'tr'}
systems = []
for record in source['GPOS'].table.ScriptList.ScriptRecord:
    script = record.Script
    if script.DefaultLangSys is not None:
        systems.append((record.ScriptTag, None, script.DefaultLangSys))
    for language in script.LangSysRecord:
        systems.append((record.ScriptTag, language.LangSysTag, language.LangSys))
def system_features(langSys):
    indexes = list(langSys.FeatureIndex) + ([langSys.ReqFeatureIndex] if langSys.ReqFeatureIndex != 0xFFFF else [])
    records = source['GPOS'].table.FeatureList.FeatureRecord
    return [records[i] for i in indexes if i < len(records)]
def tags(langSys):
    return {record.FeatureTag for record in system_features(langSys)}
def holds(sub, key):
    first, second = source.getGlyphName(key[0]), source.getGlyphName(key[1])
    if first not in sub.Coverage.glyphs:
        return False
    if sub.Format == 1:
        pairs = sub.PairSet[sub.Coverage.glyphs.index(first)].PairValueRecord
        return any(r.SecondGlyph == second for r in pairs)
    c1 = sub.ClassDef1.classDefs.get(first, 0) if sub.ClassDef1 else 0
    c2 = sub.ClassDef2.classDefs.get(second, 0) if sub.ClassDef2 else 0
    return not zero(sub.Class1Record[c1].Class2Record[c2].Value1)
# The language system the stores are read from: kana's, else the first
# that has the tag.
def store_system(tag):
    ordered = [s for s in systems if s[0] == 'kana' and s[1] is None] + systems
    return next((langSys for _, _, langSys in ordered if tag in tags(langSys)), None)
# The source lookups that hold the pair where the language system applies
# the tag, in the order a shaper applies them.
def holders(langSys, tag, key):
    lookups = source['GPOS'].table.LookupList.Lookup
    indexes = sorted({i for record in system_features(langSys) if record.FeatureTag == tag
                      for i in record.Feature.LookupListIndex if i < len(lookups)})
    out = []
    for i in indexes:
        for j, sub in enumerate(subtables(lookups[i])):
            type_ = lookups[i].SubTable[j].ExtensionLookupType if lookups[i].LookupType == 9 else lookups[i].LookupType
            if type_ == 2 and holds(sub, key):
                out.append(lookups[i])
                break
    return out
# Every text, its first character and (across a mark) its pair without the
# mark, shaped in one run per font and setting.
all_texts = sorted(set(texts) | {text[0] for text in texts} | {text[0] + text[2] for text in texts if len(text) == 3})
shaped = {}
def shape(path, text, script, language, direction, features):
    setting = (path, script, language, direction, features)
    if setting not in shaped:
        args = ['hb-shape', '--output-format=json', '--no-glyph-names', '--direction=' + direction,
                '--features=' + features, '--script=' + hb_script.get(script, 'Zyyy'), '--text-file=/dev/stdin']
        if language:
            args.append('--language=' + hb_language.get(language, 'x-hbot' + language.strip().lower()))
        out = subprocess.run(args + [path], input='\n'.join(all_texts) + '\n', capture_output=True, text=True,
                             check=True).stdout.splitlines()
        shaped[setting] = dict(zip(all_texts, (json.loads(line) for line in out)))
    return shaped[setting][text]
for script, language, langSys in systems:
    if script not in hb_script or (language and language not in hb_language):
        continue
    has = tags(langSys)
    # Features that share bytes with the edited ones shape as read: dist,
    # halt and vhal alone.
    for direction, features, pair_tag, single_tag in (('ltr', '-palt,-dist', 'kern', None), ('ltr', 'palt,-kern,-dist', None, 'palt'),
                                                      ('ttb', 'vkrn,-vpal', 'vkrn', None), ('ttb', 'vpal,-vkrn', None, 'vpal'),
                                                      ('ltr', '-kern,-palt', 'dist', None),
                                                      ('ltr', 'halt,-kern,-dist', None, 'halt'),
                                                      ('ttb', 'vhal,-vkrn', None, 'vhal')):
        if (pair_tag or single_tag) in ('dist', 'halt', 'vhal') and (pair_tag or single_tag) not in has:
            continue
        for text in texts:
            if (single_tag is not None) != (len(text) == 1):
                continue
            was = shape(sys.argv[1], text, script, language, direction, features)
            now = shape(sys.argv[2], text, script, language, direction, features)
            # Across the mark, the pair of the first and last glyph.
            key = (was[0]['g'], was[-1]['g'] if len(was) > 1 else -1)
            where = '%s/%s/%s %s' % (script, language, direction, text)
            # Across a mark, an edited pair shapes as it does without the
            # mark where the first lookup that held it (which takes the
            # typed value, the later ones 0) skips marks, and unkerned
            # where it does not.
            if len(was) == 3 and (pair_tag, was[0]['g'], was[2]['g']) in edited:
                field = 'ax' if pair_tag == 'kern' else 'ay'
                now2 = shape(sys.argv[2], text[0] + text[2], script, language, direction, features)
                bare = shape(sys.argv[1], text[0], script, language, direction, '-kern,-dist,-palt,-vkrn,-vpal')[0]
                edit = [e for e in edits if e['tag'] == pair_tag and e['first'] == was[0]['g']
                        and e.get('second', -1) == was[2]['g']][-1]
                held = holders(langSys, pair_tag, (was[0]['g'], was[2]['g']))
                if edit['value'] is None:
                    wanted = {bare[field]}
                elif held:
                    wanted = {now2[0][field] if held[0].LookupFlag & 8 else bare[field]}
                else:
                    # Whether a lookup added for the pair reaches across is the
                    # writer's choice: either holds.
                    wanted = {bare[field], now2[0][field]}
                if now[0][field] not in wanted:
                    problems.append('across %s: %s %d, read %d' % (where, field, now[0][field], was[0][field]))
                continue
            if (pair_tag, key[0], key[1]) in edited or (single_tag, key[0], -1) in edited:
                edit = [e for e in edits if e['tag'] in (pair_tag, single_tag) and e['first'] == key[0]
                        and e.get('second', -1) == key[1]][-1]
                tag = edit['tag']
                if tag not in has:
                    continue
                # A pair the store held changes where the font held it; a
                # language system that kept it apart shapes it as read.
                store = store_system(tag)
                if (pair_tag and edit['value'] is not None and not edit.get('class') and store is not None
                        and holders(store, tag, key) and not holders(langSys, tag, key)):
                    if was != now:
                        problems.append('kept apart %s: %s, read %s' % (where, now, was))
                    continue
                alone = shape(sys.argv[2], text[0], script, language, direction, '-kern,-dist,-palt,-vkrn,-vpal')[0]
                typed = edit['value']
                if tag in ('kern', 'vkrn'):
                    field, sign = ('ax', 1) if tag == 'kern' else ('ay', -1)
                    # The lookup's flag decides whether it reaches across the mark.
                    if len(text) > 2 and was[0][field] == alone[field]:
                        if was != now:
                            problems.append('shaped %s: %s, read %s' % (where, now, was))
                        continue
                    want = alone[field] + sign * (typed or 0)
                    if now[0][field] != want:
                        problems.append('typed %s: %s %d, not %d' % (where, field, now[0][field], want))
                    # What else the pair's record moves stays, typed or removed.
                    def moved(glyphs):
                        return [(glyphs[0]['dx'], glyphs[0]['dy'])] + glyphs[1:]
                    if moved(now) != moved(was):
                        problems.append('moved %s: %s, read %s' % (where, now, was))
                else:
                    place, advance = typed or (0, 0)
                    field, offset, sign = ('ax', 'dx', 1) if tag == 'palt' else ('ay', 'dy', -1)
                    if now[0][field] != alone[field] + sign * advance:
                        problems.append('typed %s: %s %d' % (where, field, now[0][field]))
                    if edit.get('placed') and now[0][offset] != alone[offset] + place:
                        problems.append('typed %s: %s %d' % (where, offset, now[0][offset]))
                continue
            if was != now:
                problems.append('shaped %s: %s, read %s' % (where, now, was))
# Every language system names the features it named (its required one
# required), and no feature of a tag the edits did not need is added.
def named(font):
    table = font['GPOS'].table
    records = table.FeatureList.FeatureRecord
    out = {}
    for record in table.ScriptList.ScriptRecord:
        script = record.Script
        pairs = ([(None, script.DefaultLangSys)] if script.DefaultLangSys is not None else []) + \
                [(language.LangSysTag, language.LangSys) for language in script.LangSysRecord]
        for language, langSys in pairs:
            tags = sorted(records[i].FeatureTag for i in langSys.FeatureIndex if i < len(records))
            required = langSys.ReqFeatureIndex
            tags.append('required ' + (records[required].FeatureTag if required < len(records) else '-'))
            out[(record.ScriptTag, language)] = tags
    return out
source_tags = {r.FeatureTag for r in source['GPOS'].table.FeatureList.FeatureRecord}
new_tags = {e['tag'] for e in edits if e.get('value') is not None} - source_tags
was_named, now_named = named(source), named(saved)
for system in sorted(set(was_named) | set(now_named), key=str):
    now = [t for t in now_named.get(system, []) if t not in new_tags]
    if was_named.get(system) != now:
        problems.append('features %s: %s, read %s' % (system, now_named.get(system), was_named.get(system)))
print('\n'.join(problems[:30]) if problems else 'same')
)PY";

// One edit for the checker: a pair ('kern', 'vkrn') or a glyph ('palt',
// 'vpal'); no value: removed.
// A pair of an edited class pair (viaClass) shapes as typed, and the class
// record that covers it holds the typed advance. A glyph's placement is
// checked where it was typed (placed).
struct LookupEdit {
    // The tag picks the direction and the field the shaping pass tests: ax for kern and palt, ay
    // with the sign turned for vkrn and vpal, so a vkrn value of -11 must raise ay by 11. The
    // lookup pass drops an edited pair's records whatever feature owns them; a kern edit that also
    // changed vkrn is caught by shaping, which does go by tag. The pointer owns nothing, so the
    // string must live until OnlyTheEditDiffers has read it.
    const char* tag;
    // A glyph index in the source font, not a character code: the script matches it against
    // fontTools' glyph IDs and the numbers hb-shape prints with --no-glyph-names. The script maps
    // it back to a character to build the text it shapes, so an edit of a glyph without a
    // character in the source's cmap is not tested by shaping.
    int first;
    // -1 marks an edit of a single glyph, and is also what the script puts second in the key of a
    // single adjustment record, so the two meet without a special case. 0 could not serve, being a
    // valid glyph index. An edit with viaClass set must give a real second glyph, because the
    // script reads that key without a default.
    int second = -1;
    // A pair holds one number, its advance; a glyph holds two, placement before advance, so {-7,
    // -26} moves the glyph by -7 and changes its advance by -26. Having no value is not the same
    // as 0: both shape without kerning, but only an edit with a value allows its tag to appear as
    // a new feature in the saved font, and a removed pair must also be unkerned across a mark.
    std::optional<QList<int>> value;
    // Such an edit stays out of the keys dropped from the lookup pass, so pair records for the
    // same glyphs are still compared as read. Several edits may fall in one class record, as た-て
    // and ち-つ do for た,ち against つ,て; the script takes the advance of the first that matches, so
    // they must all carry the same value. The typed advance is expected only in lookups that no
    // feature with another tag names in the source.
    bool viaClass = false;
    // Left false, the placement number is sent but not tested: {0, -25} for palt checks ax alone.
    // Set, {-9, -36} for vpal must give a dy of -9 and an ay 36 higher than the glyph has with the
    // kerning and proportional features off. It has no effect on pairs, whose offsets must in any
    // case stay as they were in the source.
    bool placed = false;
};

// The result is an AssertionResult so that a failing EXPECT_TRUE prints the problems found and not
// just false. Edits should cover everything done between the two files: a change not listed is
// reported as a difference, and a listed one that did not reach the font fails in shaping wherever
// the text shapes otherwise than typed.
inline ::testing::AssertionResult OnlyTheEditDiffers(const QString& source, const QString& saved,
                                                     const std::vector<LookupEdit>& edits)
{
    // An empty list is a valid question: it is sent as [], no key counts as edited, and each
    // record and text compared has to match the source. The Ctrl+Y step of the routes relies on
    // this.
    QJsonArray array;
    // Order matters when two edits name the same tag and glyphs: the shaping pass takes the last
    // one, so the list can follow the order of typing.
    for (const LookupEdit& edit : edits) {
        // These two keys are in each object because the script indexes them directly; a missing
        // one would end it with a KeyError. The keys added below are written only when they say
        // something, except value.
        QJsonObject object{{QStringLiteral("tag"), QLatin1String(edit.tag)}, {QStringLiteral("first"), edit.first}};
        // Left out for a single glyph, since the script fills in -1 itself. The test lets 0
        // through, so glyph 0 can be the second of a pair.
        if (edit.second >= 0)
            object.insert(QStringLiteral("second"), edit.second);
        // Without this key the script would compare the class record with its old advance and
        // report the typed one as a difference. It also exempts the edit from the rule that a
        // language system which kept the pair apart shapes it as read.
        if (edit.viaClass)
            object.insert(QStringLiteral("class"), true);
        // An absent key reads as false in the script, so an edit that typed only the advance makes
        // no claim about where the glyph is placed.
        if (edit.placed)
            object.insert(QStringLiteral("placed"), true);
        // The key is written even for a removal, as null, because the script indexes it directly.
        // The form matters too: a pair's value is multiplied by a sign and must be a bare number
        // such as -9, while a glyph's is unpacked into two and must be an array such as [-7,-26].
        // A list that is present must therefore hold one or two numbers; with any size but one,
        // at(0) and at(1) are both read.
        if (!edit.value)
            object.insert(QStringLiteral("value"), QJsonValue());
        else if (edit.value->size() == 1)
            object.insert(QStringLiteral("value"), edit.value->front());
        else
            object.insert(QStringLiteral("value"), QJsonArray{edit.value->at(0), edit.value->at(1)});
        // The object is built afresh on each turn, so a class or placed key set for one edit
        // cannot carry over to the next.
        array.append(object);
    }
    // The whole list travels as one command argument, on one line in the compact form. With glyph
    // indexes 10 and 11, a kern pair typed as -9 becomes
    // [{"first":10,"second":11,"tag":"kern","value":-9}].
    const QString json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    // The order of the arguments is fixed: the script takes the source as argv[1], the saved font
    // as argv[2] and the edits as argv[3]. Reading the script as Latin-1 works because its text is
    // plain ASCII; the long-vowel mark is written there as an escape that Python resolves, and
    // kana typed straight into it would arrive garbled. The source must map あ, い, か, き, さ and し,
    // which the script looks up for its texts across a mark.
    const CheckerRun run = RunFontTools(QString::fromLatin1(kLookupsAgainstSource), {source, saved, json});
    // Both conditions are needed: the script prints same only when its list of problems is empty,
    // and an exception, such as one from an hb-shape run that fails, ends it with a nonzero exit
    // code. The comparison is exact, so it counts on the output coming back without the newline
    // that print adds.
    if (run.exitCode == 0 && run.output == QStringLiteral("same"))
        return ::testing::AssertionSuccess();
    // At most 30 problems are printed, and the lookup differences stop at 20 so that shaping and
    // feature problems still find room. The first word tells the pass: lookup for records,
    // features for tags, the others for shaping. If a pair typed as -9 on a glyph with advance
    // 1000 never reached the font, the line ends in ax 1000, not 991.
    return ::testing::AssertionFailure() << run.output.toStdString();
}
