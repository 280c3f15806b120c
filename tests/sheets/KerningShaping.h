/*
 * Starts hb-shape or Python as a child process on a font file and turns what it prints into values
 * that tests can compare. RunToEnd does the running for the other functions and reports a failed
 * run as a test failure. ShapePlaced parses the shaper's JSON, Shape reduces that to glyphs and
 * advances, and PairDifferences hands two fonts to an embedded script. They work on paths, so a
 * font has to be on disk before it is asked about.
 */
#pragma once
// Independent readers of saved fonts for the kerning tests: HarfBuzz's
// shaping (hb-shape) and fontTools' view of the GPOS pair adjustments.

#include "common/CheckingLocale.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// Offsets are left out, so two shapings that differ only in offsets compare equal; PlacedGlyph
// tells them apart.
struct ShapedGlyph {
    int glyph = 0;
    int ax = 0;
    int ay = 0;
    bool operator==(const ShapedGlyph&) const = default;
};

// GoogleTest finds this by argument type and uses it in failure messages.
inline void PrintTo(const ShapedGlyph& g, std::ostream* os)
{
    *os << "{" << g.glyph << " ax " << g.ax << " ay " << g.ay << "}";
}

// Waits up to two minutes. Failures do not stop the caller, which gets whatever was printed.
// Trimming removes the final newline, so a script that prints nothing yields an empty string.
inline QString RunToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    RunInCheckingLocale(process);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << QString::fromUtf8(process.readAllStandardError()).toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A glyph as hb-shape places it: its offsets as well as its advances.
struct PlacedGlyph {
    int glyph = 0;
    int dx = 0;
    int dy = 0;
    int ax = 0;
    int ay = 0;
    bool operator==(const PlacedGlyph&) const = default;
};

inline void PrintTo(const PlacedGlyph& g, std::ostream* os)
{
    *os << "{" << g.glyph << " @" << g.dx << "," << g.dy << " +" << g.ax << "," << g.ay << "}";
}

inline std::vector<PlacedGlyph> ShapePlaced(const QString& font, const QString& text, const QStringList& options = {})
{
    const QString output = RunToEnd(QStringLiteral("hb-shape"),
                                    QStringList{QStringLiteral("--output-format=json")} + options + QStringList{font, text});
    std::vector<PlacedGlyph> glyphs;
    // Output that is not a JSON array gives an empty list, not an error.
    for (const QJsonValue& value : QJsonDocument::fromJson(output.toUtf8()).array()) {
        const QJsonObject g = value.toObject();
        const auto field = [&](const char* name) { return g.value(QLatin1String(name)).toInt(); };
        // The glyph is expected as "gid34", the form HarfBuzz uses for glyphs without names;
        // dropping three characters leaves 34.
        glyphs.push_back({g.value(QStringLiteral("g")).toString().mid(3).toInt(), field("dx"), field("dy"), field("ax"),
                          field("ay")});
    }
    return glyphs;
}

// hb-shape's glyphs and advances for the text, with the extra options.
inline std::vector<ShapedGlyph> Shape(const QString& font, const QString& text, const QStringList& options = {})
{
    std::vector<ShapedGlyph> glyphs;
    for (const PlacedGlyph& g : ShapePlaced(font, text, options))
        glyphs.push_back({g.glyph, g.ax, g.ay});
    return glyphs;
}

// fontTools' pair adjustments of both fonts that differ, one per line:
// "first second axis before after", glyph ids, sorted.
inline QString PairDifferences(const QString& before, const QString& after)
{
    // Extension lookups are unwrapped first, and only format 1 pair subtables are read. The first
    // value found for a pair stands. A pair held by one font alone prints None for the other, as
    // in "34 55 XAdvance None -50".
    static const char script[] = R"(
import sys
from fontTools.ttLib import TTFont
def pairs(path):
    font = TTFont(path)
    out = {}
    for lookup in font['GPOS'].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if getattr(sub, 'LookupType', lookup.LookupType) != 2 or sub.Format != 1:
                continue
            for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                for record in pairset.PairValueRecord:
                    v = record.Value1
                    for axis in ('XAdvance', 'YAdvance'):
                        if v is not None and getattr(v, axis, None) is not None:
                            key = (font.getGlyphID(first), font.getGlyphID(record.SecondGlyph), axis)
                            out.setdefault(key, getattr(v, axis))
    return out
a = pairs(sys.argv[1])
b = pairs(sys.argv[2])
for key in sorted(set(a) | set(b)):
    if a.get(key) != b.get(key):
        print(key[0], key[1], key[2], a.get(key), b.get(key))
)";
    return RunToEnd(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(script), before, after});
}
