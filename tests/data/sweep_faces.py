#!/usr/bin/python3
"""Faces of every kind the installed-font sweep meets, made from a small
Latin font with GPOS kerning, for a font folder of a test's own.

    sweep_faces.py SOURCE FOLDER PREFIX

writes into FOLDER, each file named PREFIX-KIND:
    warning.otf     the font, its head's created date so low that fontTools
                    warns on its error stream whenever it reads the font
    extension.otf   the font with six pair lookups of some 15 KB each after
                    its kern lookup: an edited kern subtable, written after
                    them, lies beyond the reach of the lookup's 16-bit
                    offsets, and the lookup becomes an Extension lookup
    signed.otf      the font with a DSIG table (no signatures)
    unpaired.otf    the font kerned by one class subtable over every letter
    nogpos.otf      the font without GPOS
    unreadable.otf  the font with its GPOS LookupList's offset at the
                    table's last two bytes, so that its lookups lie past it
    cff2.otf        a font of three glyphs with CFF2 outlines
    bare.cff        the font's CFF table alone
    woff.woff, woff2.woff2   the font as WOFF and WOFF2
"""
import os
import struct
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib.builder import buildLookup, buildPairPosClassesSubtable, buildValue
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont, newTable


def warning(font):
    # Before 1970 counted from 1904: read as a Unix time, with a warning.
    font['head'].created = 86400


def extension(font):
    glyphs = font.getGlyphOrder()
    lookups = font['GPOS'].table.LookupList
    for n in range(6):
        # A class of each glyph and values of their own, so that no subtable
        # is another's.
        pairs = {}
        for i, first in enumerate(glyphs):
            for j, second in enumerate(glyphs):
                v = 1 + n + 31 * i + j
                pairs[(first,), (second,)] = (
                    buildValue({'XPlacement': v, 'YPlacement': -v, 'XAdvance': 2 * v, 'YAdvance': -2 * v}),
                    buildValue({'XPlacement': -v, 'YPlacement': v, 'XAdvance': 3 * v, 'YAdvance': 4 * v}))
        lookups.Lookup.append(buildLookup([buildPairPosClassesSubtable(pairs, font.getReverseGlyphMap())]))
    lookups.LookupCount = len(lookups.Lookup)


def signed(font):
    dsig = newTable('DSIG')
    dsig.ulVersion, dsig.usFlag, dsig.usNumSigs, dsig.signatureRecords = 1, 0, 0, []
    font['DSIG'] = dsig


def unpaired(font):
    del font['GPOS']
    letters = ' '.join(sorted({name for code, name in font.getBestCmap().items() if chr(code).isalpha()}))
    addOpenTypeFeaturesFromString(font, 'feature kern { pos [%s] [%s] -20; } kern;' % (letters, letters))


def nogpos(font):
    del font['GPOS']


def lookups_past_the_table(path):
    data = bytearray(open(path, 'rb').read())
    for i in range(struct.unpack('>H', data[4:6])[0]):
        tag, _, offset, length = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
        if tag == b'GPOS':
            data[offset + 8:offset + 10] = struct.pack('>H', length - 2)
    open(path, 'wb').write(data)


def cff2(path):
    builder = FontBuilder(1000, isTTF=False)
    names = ['.notdef', 'A', 'V']
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x41: 'A', 0x56: 'V'})
    charstrings = {}
    for name in names:
        pen = T2CharStringPen(None, None, CFF2=True)
        pen.moveTo((50, 0))
        pen.lineTo((450, 0))
        pen.lineTo((450, 700))
        pen.lineTo((50, 700))
        pen.closePath()
        charstrings[name] = pen.getCharString(None, None)
    builder.setupCFF2(charstrings)
    builder.setupHorizontalMetrics({name: (500, 50) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({'familyName': 'KivrelTest CFF2', 'styleName': 'Regular'})
    builder.setupOS2()
    builder.setupPost()
    builder.save(path)


def main():
    source, folder, prefix = sys.argv[1:4]
    out = lambda name: os.path.join(folder, '%s-%s' % (prefix, name))
    for name, change in (('warning.otf', warning), ('extension.otf', extension), ('signed.otf', signed),
                         ('unpaired.otf', unpaired),
                         ('nogpos.otf', nogpos), ('unreadable.otf', None)):
        font = TTFont(source)
        if change:
            change(font)
        font.save(out(name))
    lookups_past_the_table(out('unreadable.otf'))
    cff2(out('cff2.otf'))
    font = TTFont(source)
    open(out('bare.cff'), 'wb').write(font.getTableData('CFF '))
    for flavor in ('woff', 'woff2'):
        font = TTFont(source)
        font.flavor = flavor
        font.save(out('%s.%s' % (flavor, flavor)))


if __name__ == '__main__':
    main()
