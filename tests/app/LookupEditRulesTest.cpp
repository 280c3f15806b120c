// An edit that reaches a lookup keeps what the lookup is: a pair typed into
// a lookup that ignores marks, or into one with a mark filtering set, keeps
// its flag and set; a class value typed keeps the class records' placements
// and device tables; a pair typed where a class subtable applies goes just
// before it; kern reached only as a required feature is read; a save of a
// font without palt or vpal adds neither.
// fontTools and hb-shape find the saved font as the source but for the edit.

#include "LookupsOnDisk.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

uint16_t RuleGlyph(const CKivrelDoc& doc, char16_t code)
{
    return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
}

// Every class record of every pair lookup: lookup, classes, X placement and
// advance, their device tables.
const char kClassRecords[] = R"PY(
import sys
from fontTools.ttLib import TTFont
def device(d):
    return '%s:%s:%s' % (d.StartSize, d.EndSize, list(d.DeltaValue)) if d is not None else '.'
for index, lookup in enumerate(TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup):
    for sub in lookup.SubTable:
        if lookup.LookupType == 9:
            sub = sub.ExtSubTable if sub.ExtensionLookupType == 2 else None
        elif lookup.LookupType != 2:
            sub = None
        if sub is None or sub.Format != 2:
            continue
        for c1, row in enumerate(sub.Class1Record):
            for c2, r in enumerate(row.Class2Record):
                v = r.Value1
                print(index, c1, c2, getattr(v, 'XPlacement', 0) or 0, getattr(v, 'XAdvance', 0) or 0,
                      device(getattr(v, 'XPlaDevice', None)), device(getattr(v, 'XAdvDevice', None)))
)PY";

struct LookupRuleCase {
    const char* name;
    const char* font;
    // The edit made, and what it is for the checker.
    std::function<std::vector<LookupEdit>(CKivrelDoc&)> edit;
};

std::ostream& operator<<(std::ostream& os, const LookupRuleCase& c)
{
    return os << c.name;
}

std::vector<LookupEdit> TypePair(CKivrelDoc& doc, char16_t first, char16_t second, int16_t value)
{
    std::vector<GPOS_kern2> pairs;
    doc.GetKernPairs(RuleGlyph(doc, first), pairs);
    std::erase_if(pairs, [&](const GPOS_kern2& pair) { return pair.second == RuleGlyph(doc, second); });
    pairs.push_back({RuleGlyph(doc, second), value});
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    doc.SetKernPairs(RuleGlyph(doc, first), pairs);
    return {LookupEdit{"kern", RuleGlyph(doc, first), RuleGlyph(doc, second), QList<int>{value}}};
}

std::vector<LookupEdit> RemovePair(CKivrelDoc& doc, char16_t first, char16_t second)
{
    std::vector<GPOS_kern2> pairs;
    EXPECT_TRUE(doc.GetKernPairs(RuleGlyph(doc, first), pairs)) << "the font's pairs are read";
    std::erase_if(pairs, [&](const GPOS_kern2& pair) { return pair.second == RuleGlyph(doc, second); });
    doc.SetKernPairs(RuleGlyph(doc, first), pairs);
    return {LookupEdit{"kern", RuleGlyph(doc, first), RuleGlyph(doc, second), std::nullopt}};
}

class LookupEditRules : public RecordedMessagesTest, public ::testing::WithParamInterface<LookupRuleCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(LookupEditRules, TheEditedLookupKeepsWhatItIs)
{
    const LookupRuleCase& c = GetParam();
    const QString source = FixturePath(QString::fromLatin1(c.font));
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    const std::vector<LookupEdit> edits = c.edit(doc);
    doc.SetModifiedFlag(true);
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(OnlyTheEditDiffers(source, saved, edits));
}

const LookupRuleCase kRuleCases[] = {
    // か-き lies in the lookup that ignores marks: "かーき" kerns across ー.
    {"IgnoreMarksLookup", "lookups-flags.otf", [](CKivrelDoc& doc) { return TypePair(doc, u'か', u'き', -70); }},
    // さ-し lies in the lookup whose mark filtering set holds ー.
    {"MarkFilteringSetLookup", "lookups-flags.otf", [](CKivrelDoc& doc) { return TypePair(doc, u'さ', u'し', -20); }},
    // A font with neither palt nor vpal, and a pair no lookup holds.
    {"NoPaltOrVpalAdded", "lookups-flags.otf", [](CKivrelDoc& doc) { return TypePair(doc, u'か', u'く', -4); }},
    // た-つ is held by the class subtable that comes first, and by the pair
    // subtable after it: the typed value goes before the class subtable.
    {"PairUnderAClass", "lookups-classfirst.otf", [](CKivrelDoc& doc) { return TypePair(doc, u'た', u'つ', -12); }},
    // Kern reached only as the required feature of DFLT and kana is read:
    // its pair can be taken away.
    {"RequiredOnlyKern", "lookups-required.otf", [](CKivrelDoc& doc) { return RemovePair(doc, u'あ', u'い'); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, LookupEditRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LookupClassEdit : public RecordedMessagesTest {
protected:
    QTemporaryDir m_dir;
};

// The class value of た,ち / つ,て typed anew (the class page's edit): its
// record keeps its X placement and device tables, every other record stays.
TEST_F(LookupClassEdit, KeepsTheRecordsPlacementsAndDeviceTables)
{
    const QString source = FixturePath(QStringLiteral("lookups-classfirst.otf"));
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    ASSERT_EQ(doc.m_kernClasses.size(), 1u);
    bool typed = false;
    for (ClassPairValues& value : doc.m_kernClasses[0].values) {
        if (value.value == -40) {
            value.value = -30;
            typed = true;
        }
    }
    ASSERT_TRUE(typed);
    doc.SetModifiedFlag(true);
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    const QString before = RunFontTools(QString::fromLatin1(kClassRecords), {source}).output;
    QString expected = before;
    expected.replace(QStringLiteral(" 5 -40 "), QStringLiteral(" 5 -30 "));
    ASSERT_NE(expected, before) << before.toStdString();
    EXPECT_EQ(RunFontTools(QString::fromLatin1(kClassRecords), {saved}).output, expected);
    // た-つ shapes with the class record, placement and all: 5 and -30.
    const QString shaped = RunFontTools(QStringLiteral(R"PY(
import json, subprocess, sys
out = json.loads(subprocess.run(['hb-shape', '--output-format=json', '--script=Hira', '--features=kern', sys.argv[1],
                                 '\u305f\u3064'], capture_output=True, text=True, check=True).stdout)
base = json.loads(subprocess.run(['hb-shape', '--output-format=json', '--script=Hira', '--features=-kern', sys.argv[1],
                                  '\u305f\u3064'], capture_output=True, text=True, check=True).stdout)
print(out[0]['dx'], out[0]['ax'] - base[0]['ax'])
)PY"),
                                        {saved})
                               .output;
    EXPECT_EQ(shaped, QStringLiteral("5 -30"));
}

} // namespace
