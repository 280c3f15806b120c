#pragma once
// The kerning pairs of a saved font as an independent reader reads them.

#include "sheets/FontCheckers.h"
#include "sheets/KernPairList.h"
#include "sheets/KerningShaping.h"

#include <gtest/gtest.h>

#include <utility>

// Every pair of the 'kern' and 'vkrn' features as fontTools reads the saved
// font, "tag first second value" a line, by glyph id; the first subtable
// that holds a pair decides it, as a shaper reads it.
inline const char kPairsOnDisk[] = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gpos = font['GPOS'].table
for tag, field in (('kern', 'XAdvance'), ('vkrn', 'YAdvance')):
    lookups = sorted({i for r in gpos.FeatureList.FeatureRecord if r.FeatureTag == tag
                      for i in r.Feature.LookupListIndex})
    pairs = {}
    for index in lookups:
        for sub in gpos.LookupList.Lookup[index].SubTable:
            sub = sub.ExtSubTable if sub.LookupType == 9 else sub
            if sub.Format != 1:
                continue
            for glyph, pairSet in zip(sub.Coverage.glyphs, sub.PairSet):
                for record in pairSet.PairValueRecord:
                    key = (font.getGlyphID(glyph), font.getGlyphID(record.SecondGlyph))
                    pairs.setdefault(key, getattr(record.Value1, field, 0) if record.Value1 else 0)
    for (first, second), value in sorted(pairs.items()):
        print(tag, first, second, value)
)";

inline QString PairLines(const KernPairList& horizontal, const KernPairList& vertical)
{
    QString lines;
    for (const auto& [tag, pairs] : {std::pair{"kern", &horizontal}, std::pair{"vkrn", &vertical}})
        for (const KernFlatData& pair : *pairs)
            lines += QStringLiteral("%1 %2 %3 %4\n").arg(QLatin1String(tag)).arg(pair.first).arg(pair.second).arg(pair.value);
    return lines;
}

inline ::testing::AssertionResult PairsOnDiskAre(const QString& font, const KernPairList& horizontal, const KernPairList& vertical)
{
    const CheckerRun read = RunFontTools(QString::fromLatin1(kPairsOnDisk), {font});
    if (read.exitCode != 0)
        return ::testing::AssertionFailure() << read.output.toStdString();
    const QString expected = PairLines(horizontal, vertical);
    if (read.output.trimmed() == expected.trimmed())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fontTools reads " << read.output.count(u'\n') << " pairs, expected "
                                         << expected.count(u'\n');
}

// The first glyph's kerned advance of あい and かき under each script, one
// line each.
inline QString KernedAdvances(const QString& font, const QStringList& scripts = {QStringLiteral("kana"), QStringLiteral("latn")})
{
    QString lines;
    for (const QString& script : scripts)
        for (const QString& pair : {QStringLiteral("あい"), QStringLiteral("かき")}) {
            const auto glyphs = Shape(font, pair, {QStringLiteral("--features=kern,-palt"), QStringLiteral("--script=") + script});
            lines += QStringLiteral("%1 %2 %3\n").arg(script, pair).arg(glyphs.empty() ? 0 : glyphs[0].ax);
        }
    return lines;
}

// The first glyph's kerning before the second as hb-shape reads the font,
// across ('kern') or down ('vkrn'): its advance with the feature on less
// its advance with the feature off.
inline int KernedBy(const QString& font, const QString& pair, bool vertical = false)
{
    const QString feature = vertical ? QStringLiteral("vkrn") : QStringLiteral("kern");
    const QStringList options = vertical ? QStringList{QStringLiteral("--direction=ttb")} : QStringList{};
    const auto on = Shape(font, pair, options + QStringList{QStringLiteral("--features=") + feature});
    const auto off = Shape(font, pair, options + QStringList{QStringLiteral("--features=-") + feature});
    if (on.empty() || off.empty())
        return 0x7FFF;
    return vertical ? on[0].ay - off[0].ay : on[0].ax - off[0].ax;
}

// hb-shape's options for one script ("--script=kana") with kerning off and
// palt, or vpal down the page when `vertical`, on or off.
inline QStringList ProportionalOptions(const char* script, bool vertical, bool on)
{
    QStringList options{QString::fromLatin1(script)};
    if (vertical)
        options << QStringLiteral("--direction=ttb");
    options << QStringLiteral("--features=-kern,-vkrn,%1%2")
                   .arg(on ? QString() : QStringLiteral("-"), vertical ? QStringLiteral("vpal") : QStringLiteral("palt"));
    return options;
}

// The GPOS of a font in hex, once fontTools has read every lookup of it;
// the error where it cannot.
inline QString GposBytes(const QString& font)
{
    const CheckerRun read = RunFontTools(QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], lazy=False)
font['GPOS']
print(font.reader['GPOS'].hex())
)"),
                                         {font});
    return read.exitCode == 0 ? read.output.trimmed() : QStringLiteral("unreadable: ") + read.output;
}
