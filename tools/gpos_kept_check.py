#!/usr/bin/python3
"""A saved font's GPOS against its source, after the edits a sweep types.

    gpos_kept_check.py prepare SOURCE[#FACE] OUT
        writes the face as a font of its own whose tables are the face's
        bytes, with its head's font revision made one the editor saves
        (13.0) where it is not already between 4.2 and 14; or prints
        "skip REASON" for a face it cannot prepare, as plan does.
    gpos_kept_check.py plan SOURCE[#FACE] OUT
        prepares OUT as above and prints, one a line as "kind first-char
        second-char first-glyph second-glyph keys", the edits of a sweep's
        two saves, keeping them beside OUT for the checks. The first save:
        "new", two characters whose glyphs no pair lookup holds as a pair
        (the first held as a first glyph where the font has one such);
        "retyped", a pair the font holds (of a pair set several first glyphs
        share by its offset, out of glyph order where the face has one);
        "removed", another held pair ("-"); "class", a pair whose first glyph
        a class subtable covers. Held pairs only of the horizontal kern
        feature with an advance alone. The second save: "again", another new
        pair; "palt", a letter's palt advance (second-char "-", second-glyph
        -1); "vkrn", a pair typed on the vertical page (as the glyphs it names
        there) where the face kerns vertically or has vertical forms.
        Prints one line "skip REASON" instead for a face the sweep cannot
        check: a file that is no plain sfnt (WOFF, WOFF2, a bare CFF), a
        face fontTools cannot read, one the editor refuses (CFF2 outlines)
        or opens read-only (signed: a DSIG table), one without GPOS lookups,
        one where no new pair of the letters a user kerns can be chosen.
    gpos_kept_check.py first OUT SAVED
        the first save: OTS takes it; fontTools finds every lookup no record
        of the edited pairs is in the same as read, and a lookup holding one
        with its type (or as an Extension lookup of that type, where its
        offsets no longer reach), flag, mark filtering set, subtables in order with
        their formats, and every other record; a lookup the save added holds
        nothing else; hb-shape kerns the retyped pair by the typed value
        (a shaper's search misses a pair of an out-of-order set in the
        source, so the save alone is shaped, with kern and without). Prints
        "same" or problems.
    gpos_kept_check.py second OUT FIRST SAVED KIND...
        the second save, of the second save's edits of these kinds: OTS
        takes it; its lookups are the source's as "first" finds them, but for
        both saves' records, and the first save's, but for the second's; the
        first save's pairs kern as they did there; each edit of the second
        shapes by its typed value (palt and vkrn asked of the shaper). Prints
        "same" or problems.
    gpos_kept_check.py shape SOURCE[#FACE] SAVED FIRST SECOND
        hb-shape: every pair and single-adjustment entry of the source that
        characters reach, under every script and language system of the font,
        horizontally and vertically with each positioning feature, shapes in
        SAVED as in SOURCE (FIRST-SECOND aside). Prints the count of entries
        shaped, of those that differ, and the first few.

    gpos_kept_check.py sweep FOLDER
        the lookups and the shaping over the saves a sweep kept in FOLDER
        (the installed-font save test writes both of each face's there when
        KIVREL_GPOS_SWEEP_KEEP names it): one line a save, then the totals.

FIRST and SECOND are glyph ids of the source.
"""
import io
import json
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTFont


def face_of(face_ref):
    """A font file and the face in it, from "path" or "path#face"."""
    path, _, face = face_ref.partition('#')
    return path, int(face or 0)


def open_font(face_ref):
    path, face = face_of(face_ref)
    return path, face, TTFont(path, fontNumber=face, lazy=False)


def real(lookup, sub):
    if lookup.LookupType == 9:
        return sub.ExtensionLookupType, sub.ExtSubTable
    return lookup.LookupType, sub


def lookups(font):
    if 'GPOS' not in font or font['GPOS'].table.LookupList is None:
        return []
    return font['GPOS'].table.LookupList.Lookup


def xml(font, obj):
    out = io.StringIO()
    writer = XMLWriter(out)
    obj.toXML(writer, font)
    return out.getvalue()


def value(v):
    if v is None:
        return '-'
    fields = [str(getattr(v, n, 0) or 0) for n in ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance')]
    for n in ('XPlaDevice', 'YPlaDevice', 'XAdvDevice', 'YAdvDevice'):
        d = getattr(v, n, None)
        fields.append('%s:%s:%s' % (d.StartSize, d.EndSize, list(d.DeltaValue)) if d is not None else '.')
    return ','.join(fields)


def records(font, type_, sub):
    """(key, text) of every record; key is (first, second) or (glyph, -1),
    None for the class subtables' shared parts."""
    gid = font.getGlyphID
    if type_ == 1:
        values = [sub.Value] * len(sub.Coverage.glyphs) if sub.Format == 1 else sub.Value
        for glyph, v in zip(sub.Coverage.glyphs, values):
            yield (gid(glyph), -1), 'single %s' % value(v)
    elif type_ == 2 and sub.Format == 1:
        for glyph, pairs in zip(sub.Coverage.glyphs, sub.PairSet):
            for r in pairs.PairValueRecord:
                yield (gid(glyph), gid(r.SecondGlyph)), 'pair %s %s' % (value(r.Value1), value(r.Value2))
    elif type_ == 2 and sub.Format == 2:
        # The class parts are one record each: a class subtable holds no
        # record of a typed pair of its own.
        classes = [sorted((gid(g), c) for g, c in (cd.classDefs.items() if cd else ()))
                   for cd in (sub.ClassDef1, sub.ClassDef2)]
        yield None, 'class coverage %s, first %s, second %s' % (
            sorted(map(gid, sub.Coverage.glyphs)), classes[0], classes[1])
        yield from ((None, 'class %d %d %s %s' % (c1, c2, value(r.Value1), value(r.Value2)))
                    for c1, row in enumerate(sub.Class1Record) for c2, r in enumerate(row.Class2Record))


def held_pairs(font):
    held = set()
    for lookup in lookups(font):
        for sub in lookup.SubTable:
            type_, sub = real(lookup, sub)
            if type_ == 2 and sub.Format == 1:
                for key, _ in records(font, 2, sub):
                    held.add(key)
    return held


def pair_firsts(font):
    firsts = set()
    for lookup in lookups(font):
        for sub in lookup.SubTable:
            type_, sub = real(lookup, sub)
            if type_ == 2:
                firsts |= {font.getGlyphID(g) for g in sub.Coverage.glyphs}
    return firsts


# Letters a user kerns: kana first, then Latin, each tried in order.
KERNED_LETTERS = 'あいうかきくさしすたちつなにぬはひふまみむ' 'AVTWYLPFavwyo'


def pick(font, avoid=()):
    cmap = font.getBestCmap()
    gid = font.getGlyphID
    held, firsts = held_pairs(font), pair_firsts(font)
    letters = [c for c in KERNED_LETTERS if ord(c) in cmap]
    by_format1 = {}
    for lookup in lookups(font):
        for sub in lookup.SubTable:
            type_, sub = real(lookup, sub)
            if type_ == 2 and sub.Format == 1:
                for g in sub.Coverage.glyphs:
                    by_format1[gid(g)] = True
    for want_held_first in (True, False):
        for a in letters:
            ga = gid(cmap[ord(a)])
            if want_held_first != (ga in by_format1):
                continue
            for b in letters:
                gb = gid(cmap[ord(b)])
                if (ga, gb) in held or (ga, gb) in avoid:
                    continue
                # A first glyph a class subtable covers would mix the class
                # value into what the sheet shows as read.
                if not want_held_first and ga in firsts:
                    continue
                return a, b, ga, gb
    return None


def kern_lookup_indexes(font):
    table = font['GPOS'].table
    if table.FeatureList is None:
        return set()
    return {i for r in table.FeatureList.FeatureRecord if r.FeatureTag == 'kern' for i in r.Feature.LookupListIndex}


def kern_pair_subtables(font):
    """(lookup index, subtable) of every pair subtable of the kern feature's
    lookups, in lookup order."""
    all_lookups = lookups(font)
    for index in sorted(kern_lookup_indexes(font)):
        if index >= len(all_lookups):
            continue
        lookup = all_lookups[index]
        for sub in lookup.SubTable:
            type_, sub = real(lookup, sub)
            if type_ == 2:
                yield index, sub


def characters_of_glyphs(font):
    chars = {}
    for code, name in sorted(font.getBestCmap().items(), reverse=True):
        if 0x20 < code < 0x110000 and not 0xD800 <= code < 0xE000:
            chars[name] = chr(code)
    return chars


def advance_only(v):
    return v is not None and value(v) == '0,0,%d,0,.,.,.,.' % (v.XAdvance or 0)


def pair_set_offsets(font):
    """For each subtable kern_pair_subtables gives, in its order: where each
    pair set of a format 1 subtable lies in the GPOS table (a compiler that
    shares a set points several first glyphs at one offset); None for a
    class subtable. Read from the table's bytes, which fontTools does not
    keep apart per offset."""
    data = font.reader['GPOS'] if font.reader and 'GPOS' in font.reader else font.getTableData('GPOS')

    def u16(at):
        return data[at] << 8 | data[at + 1]

    lookup_list = u16(8)
    out = []
    for index in sorted(kern_lookup_indexes(font)):
        if index >= u16(lookup_list):
            continue
        lookup = lookup_list + u16(lookup_list + 2 + 2 * index)
        type_ = u16(lookup)
        for i in range(u16(lookup + 4)):
            at = lookup + u16(lookup + 6 + 2 * i)
            real_type = type_
            if type_ == 9:
                real_type = u16(at + 2)
                at += int.from_bytes(data[at + 4:at + 8], 'big')
            if real_type != 2:
                continue
            if u16(at) != 1:
                out.append(None)
                continue
            out.append([at + u16(at + 10 + 2 * k) for k in range(u16(at + 8))])
    return out


def held_kern_pairs(font):
    """The format 1 pairs of the kern feature's lookups that characters
    reach and that hold an advance alone, in lookup order, each with its
    rank for the sweep: 0 where its pair set is one several first glyphs
    share (by offset) and lists its second glyphs out of glyph order, 1
    where the set is shared, 2 otherwise."""
    chars = characters_of_glyphs(font)
    gid = font.getGlyphID
    out, seen = [], set()
    for (_, sub), offsets in zip(kern_pair_subtables(font), pair_set_offsets(font)):
        if sub.Format != 1:
            continue
        for first, ps, offset in zip(sub.Coverage.glyphs, sub.PairSet, offsets):
            seconds = [gid(r.SecondGlyph) for r in ps.PairValueRecord]
            shared = offsets.count(offset) > 1
            rank = 2 if not shared else 1 if seconds == sorted(seconds) else 0
            for r in ps.PairValueRecord:
                key = (gid(first), gid(r.SecondGlyph))
                if key in seen or first not in chars or r.SecondGlyph not in chars:
                    continue
                seen.add(key)
                if advance_only(r.Value1) and r.Value2 is None and reached_pair_values(font, key):
                    out.append((rank, chars[first], chars[r.SecondGlyph]) + key)
    return out


def reached_pair_values(font, key):
    """The advances the kern feature's lookups give the pair as a shaper
    reaches it (in each lookup the first subtable that applies), or None where
    a class subtable gives one."""
    gid = font.getGlyphID
    out, applied = [], set()
    for index, sub in kern_pair_subtables(font):
        covered = [gid(g) for g in sub.Coverage.glyphs]
        if index in applied or key[0] not in covered:
            continue
        if sub.Format == 2:
            return None
        found = [r for r in sub.PairSet[covered.index(key[0])].PairValueRecord if gid(r.SecondGlyph) == key[1]]
        if found:
            out.append(found[0].Value1.XAdvance or 0 if found[0].Value1 else 0)
            applied.add(index)
    return out


def kern_script(font):
    """The script whose default language system applies kern: DFLT where it
    does, else the first that does (a font may keep kern under latn alone)."""
    table = font['GPOS'].table
    features = table.FeatureList.FeatureRecord
    for record in sorted(table.ScriptList.ScriptRecord, key=lambda r: r.ScriptTag != 'DFLT'):
        default = record.Script.DefaultLangSys
        if default and any(features[i].FeatureTag == 'kern' for i in default.FeatureIndex):
            return record.ScriptTag
    return 'DFLT'


def pair_shift(source_path, face, saved_path, text, script):
    """How far the saved font moves the text's first glyph from where the
    source put it, under the script with the default features."""
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as out:
        out.write(text + '\n')
        lines_file = out.name
    try:
        was = json.loads(shape(source_path, face, lines_file, script, None, 'ltr', '')[0])
        now = json.loads(shape(saved_path, 0, lines_file, script, None, 'ltr', '')[0])
        return (now[0]['ax'] + now[0]['dx']) - (was[0]['ax'] + was[0]['dx'])
    finally:
        os.unlink(lines_file)


def kern_of(path, face, text, script):
    """How far kern moves the text's first glyph in the font, under the
    script: its advance with the default features less that without kern."""
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as out:
        out.write(text + '\n')
        lines_file = out.name
    try:
        on = json.loads(shape(path, face, lines_file, script, None, 'ltr', '')[0])
        off = json.loads(shape(path, face, lines_file, script, None, 'ltr', '-kern')[0])
        return (on[0]['ax'] + on[0]['dx']) - (off[0]['ax'] + off[0]['dx'])
    finally:
        os.unlink(lines_file)


def check_retyped(source_ref, saved_path, key, typed):
    """A held pair retyped is kerned by the typed value: the shaper finds it
    where the save put it. (The source's own value may be one the shaper
    never finds, in a pair set that lists its second glyphs out of order.)"""
    source_path, face, source = open_font(source_ref)
    held = reached_pair_values(source, key)
    if not held:
        return 'not reached'
    names = source.getGlyphOrder()
    cmap = {name: chr(code) for code, name in source.getBestCmap().items()}
    kerned = kern_of(saved_path, 0, cmap[names[key[0]]] + cmap[names[key[1]]], kern_script(source))
    return 'same' if kerned == typed else 'kerned %d, typed %d over %s' % (kerned, typed, held)


def class_member_pair(font, avoid):
    """Two characters whose pair no format 1 subtable holds and whose first
    glyph a class subtable of the kern feature covers."""
    cmap = font.getBestCmap()
    gid = font.getGlyphID
    held = held_pairs(font)
    letters = [chr(c) for c in sorted(cmap) if 0x3041 <= c <= 0x30FF or 0x41 <= c <= 0x7A]
    for _, sub in kern_pair_subtables(font):
        if sub.Format == 2:
            covered = set(sub.Coverage.glyphs)
            for a in letters:
                if cmap[ord(a)] not in covered:
                    continue
                for b in letters:
                    key = (gid(cmap[ord(a)]), gid(cmap[ord(b)]))
                    if key not in held and key not in avoid:
                        return a, b, key[0], key[1]
    return None


def pick_edits(font, new_pair):
    """The sweep's edits besides the new pair: (kind, first char, second
    char, first glyph, second glyph, keys typed)."""
    edits = []
    avoid = {new_pair[2:]} if new_pair else set()
    held = sorted(held_kern_pairs(font), key=lambda p: p[0])
    if held:
        _, a, b, ga, gb = held[0]
        edits.append(('retyped', a, b, ga, gb, '-17'))
        avoid.add((ga, gb))
        # Removed: another pair, of another first glyph where there is one.
        rest = [p for p in held[1:] if p[3] != ga] or held[1:]
        if rest:
            _, a, b, ga, gb = rest[0]
            edits.append(('removed', a, b, ga, gb, '-'))
            avoid.add((ga, gb))
    member = class_member_pair(font, avoid)
    if member:
        edits.append(('class', *member, '-12'))
    return edits


def subtable_lines(font, lookup, keys):
    out = []
    for sub in lookup.SubTable:
        type_, real_sub = real(lookup, sub)
        lines = sorted(text for k, text in records(font, type_, real_sub) if k not in keys)
        out.append(('%d.%d' % (type_, real_sub.Format), lines, any(k in keys for k, _ in records(font, type_, real_sub))))
    return out


def head(lookup):
    types = {real(lookup, sub)[0] for sub in lookup.SubTable}
    return (lookup.LookupType, sorted(types), lookup.LookupFlag, getattr(lookup, 'MarkFilteringSet', None))


def compare_lookups(source, saved, keys):
    problems = []
    was, now = lookups(source), lookups(saved)
    if len(now) < len(was):
        return ['%d lookups saved of %d' % (len(now), len(was))]
    for i, (a, b) in enumerate(zip(was, now)):
        if xml(source, a) == xml(saved, b):
            continue
        subs_a, subs_b = subtable_lines(source, a, keys), subtable_lines(saved, b, keys)
        holds = any(s[2] for s in subs_a + subs_b)
        # An edited lookup whose 16-bit offsets no longer reach its
        # subtables becomes an Extension lookup of the same subtables.
        extended = holds and b.LookupType == 9 and head(a)[1:] == head(b)[1:]
        if head(a) != head(b) and not extended:
            problems.append('L%d type/flag/filter %s -> %s' % (i, head(a), head(b)))
        elif not holds:
            problems.append('L%d changed though it holds no typed record' % i)
        # A subtable holding only the typed pair may be added; the subtable
        # that held it may change format (its pair set emptied or added).
        kept_b = [s for s in subs_b if s[1] or not s[2]]
        if len(kept_b) != len(subs_a):
            problems.append('L%d subtables %s -> %s' % (i, [s[0] for s in subs_a], [s[0] for s in subs_b]))
            continue
        for j, (sa, sb) in enumerate(zip(subs_a, kept_b)):
            if sa[0] != sb[0] and not (sa[2] or sb[2]):
                problems.append('L%d/%d format %s -> %s' % (i, j, sa[0], sb[0]))
            if sa[1] != sb[1]:
                lost = set(sa[1]) ^ set(sb[1])
                problems.append('L%d/%d %d records differ, e.g. %s' % (i, j, len(lost), sorted(lost)[:3]))
    for i, lookup in enumerate(now[len(was):], len(was)):
        for sub in lookup.SubTable:
            type_, real_sub = real(lookup, sub)
            other = [t for k, t in records(saved, type_, real_sub) if k not in keys]
            if other:
                problems.append('added L%d holds %d other records' % (i, len(other)))
    return problems

# ---- the second save: another pair, palt, a vertical pair

def feature_lookup_indexes(font, tag):
    table = font['GPOS'].table
    if table.FeatureList is None:
        return set()
    return {i for r in table.FeatureList.FeatureRecord if r.FeatureTag == tag for i in r.Feature.LookupListIndex}


def has_vertical(font):
    """The face kerns vertically or has vertical forms."""
    tags = set()
    for tag in ('GPOS', 'GSUB'):
        if tag in font and font[tag].table.FeatureList is not None:
            tags |= {r.FeatureTag for r in font[tag].table.FeatureList.FeatureRecord}
    return bool(tags & {'vkrn', 'vert', 'vrt2'})


def vertical_forms(font):
    """The vertical form of each glyph that has one, by name."""
    out = {}
    if 'GSUB' not in font or font['GSUB'].table.FeatureList is None:
        return out
    table = font['GSUB'].table
    indexes = {i for r in table.FeatureList.FeatureRecord if r.FeatureTag in ('vert', 'vrt2')
               for i in r.Feature.LookupListIndex}
    for index in sorted(indexes):
        lookup = table.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:
                sub = sub.ExtSubTable
            for glyph, form in (getattr(sub, 'mapping', None) or {}).items():
                out.setdefault(glyph, form)
    return out


def pick_vertical(font, avoid):
    """A pair of letters typed on the vertical page, as the glyphs it names
    there (each letter's vertical form where it has one): no lookup holds
    it, and its first glyph is a first glyph of a vkrn pair subtable where
    the face has one."""
    cmap = font.getBestCmap()
    gid = font.getGlyphID
    forms = vertical_forms(font)
    letters = [(c, gid(forms.get(cmap[ord(c)], cmap[ord(c)]))) for c in KERNED_LETTERS if ord(c) in cmap]
    held = held_pairs(font)
    all_lookups = lookups(font)
    # First glyphs of vkrn's pair subtables: of its pair sets, and of all.
    vkrn_firsts, firsts = set(), set()
    for index in feature_lookup_indexes(font, 'vkrn'):
        if index < len(all_lookups):
            for sub in all_lookups[index].SubTable:
                type_, sub = real(all_lookups[index], sub)
                if type_ == 2:
                    covered = {gid(g) for g in sub.Coverage.glyphs}
                    firsts |= covered
                    if sub.Format == 1:
                        vkrn_firsts |= covered
    for want_held_first in (True, False):
        for a, ga in letters:
            if want_held_first != (ga in vkrn_firsts) or (not want_held_first and ga in firsts):
                continue
            for b, gb in letters:
                if (ga, gb) not in held and (ga, gb) not in avoid:
                    return a, b, ga, gb
    return None


def palt_letter(font):
    """The character whose palt advance the sweep types: あ, else the first
    letter a user kerns that the face has."""
    cmap = font.getBestCmap()
    for c in KERNED_LETTERS:
        if ord(c) in cmap:
            return c, font.getGlyphID(cmap[ord(c)])
    return None


def unpaired_reason(font):
    """Why pick finds no new pair: the face maps none of the letters, or
    each is a first glyph that class kerning alone covers or that holds a
    pair with every letter."""
    cmap = font.getBestCmap()
    if not any(ord(c) in cmap for c in KERNED_LETTERS):
        return 'maps none of the letters a user kerns (%s)' % KERNED_LETTERS
    return 'no new pair of the letters a user kerns: each is a first glyph kerned by class alone, or paired with every one'


def plan(face_ref, out):
    """Both saves' edits, one a line as "kind first-char second-char
    first-glyph second-glyph keys", kept beside OUT for the checks; or
    "skip REASON" for a face the sweep cannot check."""
    # The prepared font differs from the face in its head alone.
    font, reason = preparable(face_ref)
    if reason:
        return ['skip ' + reason]
    prepare(face_ref, out)
    if not lookups(font):
        return ['skip no GPOS lookups']
    new = pick(font)
    if new is None:
        return ['skip ' + unpaired_reason(font)]
    edits = [('new', *new, '-12')] + list(pick_edits(font, new))
    keys = {(e[3], e[4]) for e in edits}
    again = pick(font, keys)
    if again:
        edits.append(('again', *again, '-9'))
        keys.add(again[2:])
    letter = palt_letter(font)
    if letter:
        edits.append(('palt', letter[0], '-', letter[1], -1, '-23'))
    if has_vertical(font):
        vertical = pick_vertical(font, keys)
        if vertical:
            edits.append(('vkrn', *vertical, '-11'))
    json.dump(edits, open(out + '.plan.json', 'w'), ensure_ascii=False)
    return ['%s %s %s %d %d %s' % e for e in edits]


FIRST_SAVE = ('new', 'retyped', 'removed', 'class')


def planned(source):
    return [tuple(e) for e in json.load(open(source + '.plan.json'))]


def edit_keys(edits):
    return {(e[3], e[4]) for e in edits}


def script_of(font, tag):
    """A script whose default language system applies the feature: DFLT
    where it does; else kern's."""
    table = font['GPOS'].table
    features = table.FeatureList.FeatureRecord
    for record in sorted(table.ScriptList.ScriptRecord, key=lambda r: r.ScriptTag != 'DFLT'):
        default = record.Script.DefaultLangSys
        if default and any(features[i].FeatureTag == tag for i in default.FeatureIndex if i < len(features)):
            return record.ScriptTag
    return kern_script(font)


def moves(path, texts, script, direction, feature):
    """How far the feature moves each text's first glyph along the line:
    its advance with the feature less that without it (a shaper applies
    neither palt nor vkrn unless asked)."""
    if not texts:
        return []
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as out:
        out.write('\n'.join(texts) + '\n')
        lines_file = out.name
    try:
        on = shape(path, 0, lines_file, script, None, direction, '+' + feature)
        off = shape(path, 0, lines_file, script, None, direction, '-' + feature)
    finally:
        os.unlink(lines_file)
    out = []
    for a, b in zip(on, off):
        a, b = json.loads(a)[0], json.loads(b)[0]
        # Down the page an advance is negative and a smaller one is higher.
        out.append((a['ax'] - b['ax']) if direction == 'ltr' else (b['ay'] - a['ay']))
    return out


def sanitized(path):
    run = subprocess.run(['ots-sanitize', path, os.devnull], capture_output=True, text=True)
    return [] if run.returncode == 0 else ['OTS: ' + (run.stderr.strip().splitlines() or ['failed'])[-1]]


def check_first(source_path, saved_path):
    """The first save: lookups as read but for the edited records, the
    retyped pair at its typed value, OTS clean."""
    source, saved = TTFont(source_path, lazy=False), TTFont(saved_path)
    edits = [e for e in planned(source_path) if e[0] in FIRST_SAVE]
    problems = sanitized(saved_path) + compare_lookups(source, saved, edit_keys(edits))
    for e in edits:
        if e[0] == 'retyped':
            result = check_retyped(source_path, saved_path, (e[3], e[4]), int(e[5]))
            if result != 'same':
                problems.append('retyped %s%s: %s' % (e[1], e[2], result))
    return problems


def check_second(source_path, first_path, saved_path, kinds):
    """The second save, of the planned edits of these kinds (another pair, a
    palt advance, a vertical pair) typed: OTS clean; against the source
    every lookup as read but for the records both saves edited; against the
    first save every lookup as it wrote it but for the second's records; the
    first save's pairs kerned as it kerned them; each new edit at its typed
    value."""
    source, first, saved = TTFont(source_path, lazy=False), TTFont(first_path, lazy=False), TTFont(saved_path)
    edits = [e for e in planned(source_path) if e[0] in FIRST_SAVE or e[0] in kinds]
    later = [e for e in edits if e[0] not in FIRST_SAVE]
    problems = sanitized(saved_path)
    problems += ['against the source: ' + p for p in compare_lookups(source, saved, edit_keys(edits))]
    problems += ['against the first save: ' + p for p in compare_lookups(first, saved, edit_keys(later))]
    kept = [e[1] + e[2] for e in edits if e[0] in FIRST_SAVE]
    script = kern_script(source)
    was, now = moves(first_path, kept, script, 'ltr', 'kern'), moves(saved_path, kept, script, 'ltr', 'kern')
    problems += ['%s kerned %d by the first save, %d by the second' % (t, a, b)
                 for t, a, b in zip(kept, was, now) if a != b]
    # palt's lookup may be shared with halt or vpal: the letter moves under
    # them as it did.
    tags = {r.FeatureTag for r in first['GPOS'].table.FeatureList.FeatureRecord}
    for e in later:
        for tag in sorted(tags & {'halt', 'vpal', 'vhal'} if e[0] == 'palt' else ()):
            direction = SINGLE_FEATURES[tag]
            was = moves(first_path, [e[1]], script_of(first, tag), direction, tag)
            now = moves(saved_path, [e[1]], script_of(first, tag), direction, tag)
            if was != now:
                problems.append('%s %s moved %s by the first save, %s by the second' % (tag, e[1], was, now))
    runs = {'again': ('ltr', 'kern'), 'palt': ('ltr', 'palt'), 'vkrn': ('ttb', 'vkrn')}
    for e in later:
        direction, feature = runs[e[0]]
        text = e[1] + (e[2] if e[0] != 'palt' else '')
        moved = moves(saved_path, [text], script_of(saved, feature), direction, feature)
        if moved != [int(e[5])]:
            problems.append('%s %s moved %s, typed %s' % (feature, text, moved, e[5]))
    return problems


# ---- shaping

HB_SCRIPT = {'DFLT': 'Zyyy', 'kana': 'Kana', 'hani': 'Hani', 'hang': 'Hang', 'latn': 'Latn', 'cyrl': 'Cyrl', 'grek': 'Grek'}
PAIR_FEATURES = {'kern': 'ltr', 'dist': 'ltr', 'vkrn': 'ttb'}
SINGLE_FEATURES = {'palt': 'ltr', 'halt': 'ltr', 'vpal': 'ttb', 'vhal': 'ttb'}


def systems(font):
    table = font['GPOS'].table
    out = []
    for record in table.ScriptList.ScriptRecord:
        script = record.Script
        if script.DefaultLangSys is not None:
            out.append((record.ScriptTag, None, script.DefaultLangSys))
        for lang in script.LangSysRecord:
            out.append((record.ScriptTag, lang.LangSysTag, lang.LangSys))
    return out


def system_lookups(font, lang_sys):
    features = font['GPOS'].table.FeatureList.FeatureRecord
    indexes = list(lang_sys.FeatureIndex)
    if lang_sys.ReqFeatureIndex != 0xFFFF:
        indexes.append(lang_sys.ReqFeatureIndex)
    return tuple(sorted((features[i].FeatureTag, tuple(features[i].Feature.LookupListIndex))
                        for i in indexes if i < len(features)))


def texts(font):
    """Every pair and single entry characters reach, as text: format 1
    pairs, one pair of glyphs for each class pair of a class subtable, and
    each glyph of a single adjustment."""
    char = characters_of_glyphs(font)
    out = set()
    for lookup in lookups(font):
        for sub in lookup.SubTable:
            type_, sub = real(lookup, sub)
            if type_ == 1:
                out |= {char[g] for g in sub.Coverage.glyphs if g in char}
            elif type_ == 2 and sub.Format == 1:
                for g, pairs in zip(sub.Coverage.glyphs, sub.PairSet):
                    for r in pairs.PairValueRecord:
                        if g in char and r.SecondGlyph in char:
                            out.add(char[g] + char[r.SecondGlyph])
            elif type_ == 2 and sub.Format == 2:
                firsts, seconds = {}, {}
                for g in sub.Coverage.glyphs:
                    if g in char:
                        firsts.setdefault(sub.ClassDef1.classDefs.get(g, 0), char[g])
                for g in char:
                    seconds.setdefault(sub.ClassDef2.classDefs.get(g, 0) if sub.ClassDef2 else 0, char[g])
                for c1 in firsts.values():
                    for c2 in seconds.values():
                        out.add(c1 + c2)
    return sorted(out)


def shape(path, face, lines_file, script, language, direction, features):
    args = ['hb-shape', '--output-format=json', '--no-glyph-names', '--face-index=%d' % face,
            '--direction=' + direction, '--script=' + HB_SCRIPT.get(script, script.capitalize()),
            '--text-file=' + lines_file]
    if features:
        args.append('--features=' + features)
    if language:
        args.append('--language=x-hbot' + language.strip().lower())
    # hb-shape takes its default language from the locale: a Japanese one
    # would shape with a font's Japanese language system for the default.
    out = subprocess.run(args + [path], capture_output=True, text=True, check=True,
                         env=dict(os.environ, LC_ALL='C.UTF-8')).stdout
    return out.splitlines()


def compare_shaping(source_ref, saved_path, keys):
    """keys[0] is the pair typed new, whose move is measured; every edited
    pair is left out of the comparison."""
    source_path, face, source = open_font(source_ref)
    saved = TTFont(saved_path)
    names = source.getGlyphOrder()
    # The characters the texts shaped are made of.
    cmap = characters_of_glyphs(source)
    edited = [cmap.get(names[k[0]], '') + (cmap.get(names[k[1]], '') if k[1] >= 0 else '') for k in keys]
    typed = edited[0]
    # A glyph's own entry edited (palt) moves every text it is in, with palt.
    singles = [t for t in edited if len(t) == 1]
    lines = [t for t in texts(source) if t not in edited]
    tags = {r.FeatureTag for r in source['GPOS'].table.FeatureList.FeatureRecord}
    runs = [(PAIR_FEATURES.get(t) or SINGLE_FEATURES[t], t) for t in sorted(tags) if t in PAIR_FEATURES or t in SINGLE_FEATURES]
    runs.append(('ltr', ''))
    runs.append(('ttb', ''))
    differ, shown, done = set(), [], set()
    saved_systems = {(s, l): ls for s, l, ls in systems(saved)}
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as out:
        out.write('\n'.join(lines) + '\n')
        lines_file = out.name
    try:
        for script, language, lang_sys in systems(source):
            now_sys = saved_systems.get((script, language))
            ident = (script, system_lookups(source, lang_sys),
                     system_lookups(saved, now_sys) if now_sys is not None else None)
            if ident in done:
                continue
            done.add(ident)
            for direction, feature in runs:
                features = '+' + feature if feature else ''
                was = shape(source_path, face, lines_file, script, language, direction, features)
                now = shape(saved_path, 0, lines_file, script, language, direction, features)
                for text, a, b in zip(lines, was, now):
                    if a != b and not (feature == 'palt' and any(c in text for c in singles)):
                        if text not in differ and len(shown) < 8:
                            shown.append('%s/%s %s %s: %s: %s, read %s' % (script, language, direction, features, text, b, a))
                        differ.add(text)
    finally:
        os.unlink(lines_file)
    typed_shift = pair_shift(source_path, face, saved_path, typed, kern_script(source)) if typed else None
    return len(lines), differ, shown, typed_shift


SFNT_VERSIONS = (b'OTTO', b'\0\1\0\0', b'true', b'ttcf')
NOT_SFNT = {b'wOFF': 'a WOFF file', b'wOF2': 'a WOFF2 file'}
# The tables the sweep reads of a source besides the outlines.
READ_TABLES = ('head', 'cmap', 'GDEF', 'GPOS', 'GSUB')


def preparable(face_ref):
    """The face read, or why it cannot be prepared and edited as a font of
    its own, by the properties that decide it: a file that is no plain sfnt;
    a face fontTools cannot read; outlines other than CFF, which the editor
    refuses; a signature (DSIG), for which the editor opens the font
    read-only. (font, None) or (None, reason)."""
    path, face = face_of(face_ref)
    with open(path, 'rb') as f:
        version = f.read(4)
    if version not in SFNT_VERSIONS:
        return None, 'not a plain sfnt: %s' % NOT_SFNT.get(version, 'a file beginning %s' % version.hex())
    try:
        font = TTFont(path, fontNumber=face, lazy=False)
        for tag in READ_TABLES:
            if tag in font:
                font[tag]
    except Exception as e:
        return None, 'fontTools cannot read it: %s' % ' '.join(('%s: %s' % (type(e).__name__, e)).split())
    if 'CFF ' not in font:
        outlines = 'CFF2' if 'CFF2' in font else 'TrueType' if 'glyf' in font else 'no'
        return None, '%s outlines: the editor opens CFF outlines only' % outlines
    if 'DSIG' in font:
        return None, 'signed (DSIG table): the editor opens a signed font read-only'
    return font, None


def prepare(face_ref, out):
    path, face = face_of(face_ref)
    # Lazy and untouched, every table is written as its bytes were read.
    TTFont(path, fontNumber=face, lazy=True).save(out, reorderTables=False)
    data = bytearray(open(out, 'rb').read())
    count = struct.unpack('>H', data[4:6])[0]
    for i in range(count):
        tag, _, offset, _ = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
        if tag == b'head':
            revision = struct.unpack('>i', data[offset + 4:offset + 8])[0] / 65536
            if not 4.2 <= revision <= 14:
                data[offset + 4:offset + 8] = struct.pack('>I', 0x000D0000)
    open(out, 'wb').write(data)


def sweep(folder):
    fonts = differing = faulty = 0
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.json'):
            continue
        record = json.load(open(os.path.join(folder, name)))
        keys = [(record['first'], record['second'])] + [tuple(k) for k in record.get('edited', [])]
        source, saved = TTFont(record['source']), TTFont(record['saved'])
        problems = compare_lookups(source, saved, set(keys))
        count, differ, shown, typed = compare_shaping(record['source'], record['saved'], keys)
        fonts += 1
        differing += len(differ)
        faulty += bool(problems or differ or typed != -12)
        print('%s: lookups %s; %d shaped, %d differ, typed pair moved %s%s' % (
            name[:-5], 'same' if not problems else '%d problems (%s)' % (len(problems), problems[0]),
            count, len(differ), typed, ''.join('\n    ' + line for line in shown[:3])), flush=True)
    print('%d fonts, %d with a difference, %d entries shaped otherwise than read' % (fonts, faulty, differing))


def main():
    mode = sys.argv[1]
    if mode == 'prepare':
        reason = preparable(sys.argv[2])[1]
        if reason:
            print('skip ' + reason)
        else:
            prepare(sys.argv[2], sys.argv[3])
    elif mode == 'sweep':
        sweep(sys.argv[2])
    elif mode == 'plan':
        print('\n'.join(plan(sys.argv[2], sys.argv[3])))
    elif mode in ('first', 'second'):
        problems = check_first(*sys.argv[2:4]) if mode == 'first' else check_second(*sys.argv[2:5], sys.argv[5:])
        print('\n'.join(problems[:20]) if problems else 'same')
    elif mode == 'shape':
        numbers = [int(n) for n in sys.argv[4:]]
        count, differ, shown, typed = compare_shaping(sys.argv[2], sys.argv[3], list(zip(numbers[0::2], numbers[1::2])))
        print(json.dumps({'shaped': count, 'differ': len(differ), 'typed_moved': typed, 'first': shown},
                         ensure_ascii=False))


if __name__ == '__main__':
    main()
