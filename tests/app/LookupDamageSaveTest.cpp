// Damaged layout never captures what an edit adds: an index past its list
// (a language system's feature, a chained rule's lookup) names nothing the
// save adds; an Extension lookup whose subtable lies past the table costs
// only itself, and the edit still reaches every script's own lookups; a
// subtable whose Coverage lies past the table costs only itself. What the
// save left out is named, and only by a save that wrote.

#include "DamagedLayout.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "sheets/FontCheckers.h"
#include "sheets/KerningShaping.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

uint16_t CodeGlyph(const CKivrelDoc& doc, char16_t code)
{
    return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
}

// The first glyph's advance of `text` under the script, with the features.
int Advance(const QString& font, const QString& text, const char* script, const char* features)
{
    const auto glyphs = Shape(font, text, {QStringLiteral("--script=%1").arg(QLatin1String(script)),
                                           QStringLiteral("--features=%1").arg(QLatin1String(features))});
    return glyphs.empty() ? 0 : glyphs[0].ax;
}

struct LookupDamageCase {
    const char* name;
    const char* font;
    std::function<void(CKivrelDoc&)> edit;
    // What the saved font must show, against the source; empty: as it should.
    std::function<QString(const QString& source, const QString& saved)> check;
    const char* named; // a text the save's message names, or nullptr for none
};

std::ostream& operator<<(std::ostream& os, const LookupDamageCase& c)
{
    return os << c.name;
}

class LookupDamageSave : public RecordedMessagesTest, public ::testing::WithParamInterface<LookupDamageCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(LookupDamageSave, TheEditLandsWhereItBelongs)
{
    const LookupDamageCase& c = GetParam();
    const QString source = FixturePath(QString::fromLatin1(c.font));
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    recorder().clear();
    c.edit(doc);
    doc.SetModifiedFlag(true);
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    QStringList texts;
    for (const auto& message : recorder().messages())
        texts << message.text;
    if (c.named)
        EXPECT_TRUE(texts.join(u'\n').contains(QString::fromUtf8(c.named))) << texts.join(u'\n').toStdString();
    else
        EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
    EXPECT_EQ(c.check(source, saved), QString());
}

QString LanguageSystemFeatureTags(const QString& font)
{
    return RunFontTools(QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
gpos = TTFont(sys.argv[1])['GPOS'].table
records = gpos.FeatureList.FeatureRecord
for r in gpos.ScriptList.ScriptRecord:
    ls = r.Script.DefaultLangSys
    req = records[ls.ReqFeatureIndex].FeatureTag if ls.ReqFeatureIndex < len(records) else '-'
    print(r.ScriptTag, req, ' '.join(records[i].FeatureTag if i < len(records) else '?' for i in ls.FeatureIndex))
)"),
                        {font})
        .output;
}

// あ-い typed -9 shapes so under kana, hani and latn, each kerned by lookups
// of its own.
QString TypedAiUnderEveryScript(const QString& saved)
{
    QString wrong;
    for (const char* script : {"Hira", "Hani", "Latn"}) {
        const int advance = Advance(saved, QStringLiteral("あい"), script, "kern");
        if (advance != 991)
            wrong += QStringLiteral("%1 あい %2\n").arg(QLatin1String(script)).arg(advance);
    }
    return wrong;
}

// The value the font's kern gives the pair, as the program reads it again
// (a shaper drops a GPOS that names its records this often).
std::optional<int> KernValue(const QString& font, char16_t first, char16_t second)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    std::vector<GPOS_PairValue> pairs;
    if (!doc.LoadFontFile(font) || !doc.GetKernPairs(CodeGlyph(doc, first), pairs))
        return std::nullopt;
    for (const GPOS_PairValue& pair : pairs)
        if (pair.second == CodeGlyph(doc, second))
            return pair.value;
    return std::nullopt;
}

// あ-い as the font kerns it (-50), and か-き as typed (-12).
QString KeptAndTypedKana(const QString& saved)
{
    QString wrong;
    if (KernValue(saved, u'あ', u'い') != -50)
        wrong += QStringLiteral("あい changed\n");
    if (KernValue(saved, u'か', u'き') != -12)
        wrong += QStringLiteral("かき not typed\n");
    return wrong;
}

// How many subtables lookup 1 of the font's GPOS names (-1: none).
int SecondLookupSubtableCount(const QString& font)
{
    const QByteArray gpos = LayoutTableOf(font, SfntTag::GPOS);
    const auto u16 = [&](qsizetype at) {
        return at >= 0 && at + 2 <= gpos.size() ? int(uint8_t(gpos[at]) << 8 | uint8_t(gpos[at + 1])) : -1;
    };
    const int list = u16(8);
    if (list < 0 || u16(list) < 2)
        return -1;
    return u16(list + u16(list + 4) + 4);
}

// As KeptAndTypedKana, and lookup 1, which no edit touched, with every
// subtable it named.
QString KeptTypedAndSecondLookupWhole(const QString& source, const QString& saved)
{
    QString wrong = KeptAndTypedKana(saved);
    if (SecondLookupSubtableCount(saved) != SecondLookupSubtableCount(source))
        wrong += QStringLiteral("the lookup no edit touched lost subtables\n");
    return wrong;
}

void TypeKaKi(CKivrelDoc& doc)
{
    doc.SetKernPairs(CodeGlyph(doc, u'か'), {{CodeGlyph(doc, u'き'), -12}});
}

const LookupDamageCase kDamageCases[] = {
    {"FeatureIndexPastTheList", "lookups-bad-langsys.otf",
     [](CKivrelDoc& doc) { doc.SetPalt({CodeGlyph(doc, u'あ'), -5, -70}); },
     [](const QString&, const QString& saved) {
         // The new palt is listed once wherever it goes, and required nowhere.
         const QString features = LanguageSystemFeatureTags(saved);
         QString wrong;
         for (const QString& line : features.split(u'\n')) {
             if (line.section(u' ', 1, 1) != QLatin1String("-") || line.count(QStringLiteral("palt")) != 1)
                 wrong += line + u'\n';
         }
         if (Advance(saved, QStringLiteral("あ"), "Zyyy", "-palt") != 1000)
             wrong += QStringLiteral("palt applies with palt off\n");
         return wrong;
     },
     "存在しない機能"},
    {"ChainedLookupIndexPastTheList", "lookups-bad-chain.otf",
     [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'う'), {{CodeGlyph(doc, u'え'), -33}}); },
     [](const QString& source, const QString& saved) {
         QString wrong;
         // With kern off, dist's rule names no lookup of the save's.
         if (Advance(saved, QStringLiteral("うえ"), "Hira", "-kern") != Advance(source, QStringLiteral("うえ"), "Hira", "-kern"))
             wrong += QStringLiteral("dist applies the new pair\n");
         if (Advance(saved, QStringLiteral("うえ"), "Hira", "kern") != 967)
             wrong += QStringLiteral("the new pair does not apply\n");
         return wrong;
     },
     nullptr},
    // A new palt feature's lookup must not take the index the rule names:
    // with palt off, dist would apply it.
    {"ChainedLookupIndexPastTheListPalt", "lookups-bad-chain.otf",
     [](CKivrelDoc& doc) { doc.SetPalt({CodeGlyph(doc, u'う'), 0, -70}); },
     [](const QString& source, const QString& saved) {
         QString wrong;
         if (Advance(saved, QStringLiteral("うえ"), "Hira", "-palt,-kern")
             != Advance(source, QStringLiteral("うえ"), "Hira", "-palt,-kern"))
             wrong += QStringLiteral("dist applies the new palt\n");
         if (Advance(saved, QStringLiteral("う"), "Hira", "palt") != 930)
             wrong += QStringLiteral("the new palt does not apply\n");
         return wrong;
     },
     nullptr},
    // The Extension subtable itself past the table, in hani's kern: kern
    // and palt edits still reach latn's own lookups.
    {"ExtensionPastTheTable", "lookups-bad-extension-header.otf",
     [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'あ'), {{CodeGlyph(doc, u'い'), -9}}); },
     [](const QString&, const QString& saved) { return TypedAiUnderEveryScript(saved); },
     "ルックアップ 6番"},
    {"ExtensionPastTheTablePalt", "lookups-bad-extension-header.otf",
     [](CKivrelDoc& doc) { doc.SetPalt({CodeGlyph(doc, u'あ'), -5, -70}); },
     [](const QString&, const QString& saved) {
         QString wrong;
         for (const char* script : {"Hira", "Latn"}) {
             const int advance = Advance(saved, QStringLiteral("あ"), script, "palt");
             if (advance != 930)
                 wrong += QStringLiteral("%1 あ %2\n").arg(QLatin1String(script)).arg(advance);
         }
         return wrong;
     },
     "ルックアップ 6番"},
    {"ExtensionTargetPastTheTable", "lookups-bad-extension.otf",
     [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'あ'), {{CodeGlyph(doc, u'い'), -9}}); },
     [](const QString&, const QString& saved) { return TypedAiUnderEveryScript(saved); },
     "ルックアップ 6番"},
    {"CoveragePastTheTable", "lookups-bad-coverage.otf",
     [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'か'), {{CodeGlyph(doc, u'く'), -12}}); },
     [](const QString&, const QString& saved) {
         QString wrong;
         if (Advance(saved, QStringLiteral("あい"), "Hira", "kern") != 950)
             wrong += QStringLiteral("あい changed\n");
         if (Advance(saved, QStringLiteral("かく"), "Hira", "kern") != 988)
             wrong += QStringLiteral("かく not typed\n");
         return wrong;
     },
     "ルックアップ 1番のサブテーブル 0番"},
    // Tables that name their records many times over: read within the
    // table's budget, each costs only itself. Records of no bytes lie
    // within the table however many there are: the subtable reads whole and
    // is kept.
    {"ClassRecordsOfNoBytes", "lookups-empty-class-records.otf", TypeKaKi, KeptTypedAndSecondLookupWhole, nullptr},
    {"OneSubtableNamedOften", "lookups-subtable-named-often.otf", TypeKaKi,
     KeptTypedAndSecondLookupWhole, nullptr},
    // A rule naming the last index there is keeps the save from adding a
    // lookup, not from changing a pair where it lies.
    {"ChainedLookupIndexLast", "lookups-chain-last-index.otf",
     [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'あ'), {{CodeGlyph(doc, u'い'), -9}}); },
     [](const QString&, const QString& saved) {
         return Advance(saved, QStringLiteral("あい"), "Hira", "kern") == 991 ? QString() : QStringLiteral("あい not typed\n");
     },
     nullptr},
    {"OneContextRuleNamedOften", "lookups-rules-named-often.otf", TypeKaKi,
     KeptTypedAndSecondLookupWhole, nullptr},
    // DFLT's default language system past the table: the save writes DFLT
    // with none, which a DFLT script must have, or leaves DFLT out.
    {"DefaultLanguageSystemPastTheTable", "lookups-bad-default-langsys.otf", TypeKaKi,
     [](const QString&, const QString& saved) {
         const QString verdict = OtsVerdict(saved);
         return verdict == QLatin1String("ok") ? KeptAndTypedKana(saved) : verdict;
     },
     "DFLT"},
};

INSTANTIATE_TEST_SUITE_P(Rows, LookupDamageSave, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LookupDamageSaveFailure : public RecordedMessagesTest {
protected:
    QTemporaryDir m_dir;
};

// A save that fails to write tells nothing of what it would have left out.
TEST_F(LookupDamageSaveFailure, NothingIsToldBeforeASaveThatFails)
{
    const struct {
        const char* font;
        std::function<void(CKivrelDoc&)> edit;
    } cases[] = {
        {"lookups-bad-langsys.otf", [](CKivrelDoc& doc) { doc.SetPalt({CodeGlyph(doc, u'あ'), -5, -70}); }},
        {"lookups-bad-extension.otf",
         [](CKivrelDoc& doc) { doc.SetKernPairs(CodeGlyph(doc, u'あ'), {{CodeGlyph(doc, u'い'), -9}}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromLatin1(c.font))));
        recorder().clear();
        c.edit(doc);
        doc.SetModifiedFlag(true);
        EXPECT_FALSE(doc.WriteFontFile(m_dir.filePath(QStringLiteral("no such folder/saved.otf"))));
        for (const auto& message : recorder().messages())
            EXPECT_FALSE(message.text.contains(QStringLiteral("保存したフォントには含まれていません"))) << message.text.toStdString();
    }
}

// 2,000 class subtables lying over each other's records would be checked
// as 2 million device records: a change is refused when it is asked, at
// once, and the font unchanged saves its GPOS as read.
TEST_F(LookupDamageSaveFailure, AChangeToATableThatExpandsPastItsBudgetIsRefused)
{
    const QString source = FixturePath(QStringLiteral("lookups-unaffordable.otf"));
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    GposStoreSnapshot stores = doc.CurrentGposStores();
    stores.kern.push_back({CodeGlyph(doc, u'か'), {{CodeGlyph(doc, u'き'), -12}}});
    EXPECT_FALSE(doc.GposStoresFit(stores));
    doc.SetModifiedFlag(true);
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    EXPECT_EQ(LayoutTableOf(saved, SfntTag::GPOS), LayoutTableOf(source, SfntTag::GPOS));
}

} // namespace
