// A pair typed in the kerning sheet of a font whose GPOS holds one
// unreadable record, then Ctrl+S: the sheet says, as the pair is typed and
// once, which records a save of the change leaves out; the save keeps every
// script, language system, feature and lookup it can read, reaches only the
// language system that held the pair, and names the records it could not
// keep. Read back
// with fontTools (the features of each language system, what halt still
// reaches, the required features) and HarfBuzz (under every script and
// language).

#include "DamagedGpos.h"
#include "KerningSheetOnFrame.h"
#include "sheets/KerningShaping.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// "script/language kern n palt n halt n" per language system, as fontTools reads it.
QString FeaturesPerLanguage(const QString& font)
{
    return RunToEnd(QStringLiteral("/usr/bin/python3"),
                    {TestDataPath(QStringLiteral("features_per_language.py")), font, QStringLiteral("kern"),
                     QStringLiteral("palt"), QStringLiteral("halt")});
}

// Every language system of the undamaged font, with its hb-shape options.
struct LanguageSystem {
    const char* line;
    const char* options;
};
const LanguageSystem kLanguageSystems[] = {
    {"DFLT/dflt kern 0 palt 0 halt 1", "--script=Zyyy"},
    {"hani/dflt kern 0 palt 0 halt 1", "--script=hani"},
    {"kana/dflt kern 0 palt 0 halt 1", "--script=kana"},
    {"kana/JAN kern 1 palt 1 halt 1", "--script=kana --language=ja"},
    {"latn/dflt kern 0 palt 0 halt 1", "--script=latn"},
    {"latn/TRK kern 0 palt 0 halt 1", "--script=latn --language=tr"},
};

// "subtables n" for halt, then each language system's required feature.
QString HaltAndRequiredFeatures(const QString& font)
{
    return RunToEnd(QStringLiteral("/usr/bin/python3"),
                    {TestDataPath(QStringLiteral("feature_subtables.py")), font, QStringLiteral("halt")});
}

struct DamageCase {
    const char* name;
    GposDamage damage;
    const char* named;   // in the message of the save; none when nothing is left out
    const char* lost;    // the language systems it takes away, if any, by spaces
    bool haltLost;       // halt holds nothing any more
    const char* shown;   // the pair's value in the sheet, as read
    bool paltRequired = false; // JAN's required feature is palt
    bool kernSubtableUnread = false; // the sheet names kern's unread subtable as it opens
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c)
{
    return os << c.name;
}

// Whether the line of a language system is of one the damage takes away.
bool Lost(const DamageCase& c, const QString& line)
{
    for (const QString& system : QString::fromLatin1(c.lost ? c.lost : "").split(u' ', Qt::SkipEmptyParts))
        if (line.startsWith(system + u' '))
            return true;
    return false;
}

const char* const kLeftOutNotice =
    "フォントのGPOSの次の部分は壊れていて読めないため、カーニングやプロポーショナルメトリクスを変更して保存すると、"
    "保存したフォントには含まれません。";

class DamagedGposEdit : public KerningSheetOnFrameTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_font.Write(GetParam().damage));
        KerningSheetOnFrameTest::SetUp();
    }
    const char* FontFixture() const override { return m_font.Path(); }

    DamagedGposFont m_font;
};

TEST_P(DamagedGposEdit, KeepsWhatItCanReadAndNamesTheRest)
{
    const DamageCase& c = GetParam();
    ASSERT_TRUE(NothingShown());
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        if (c.kernSubtableUnread) {
            ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
            EXPECT_TRUE(MessageRecorder::instance().last().text.endsWith(QStringLiteral("kern（カーニング）")));
            MessageRecorder::instance().clear();
        }
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString::fromUtf8(c.shown));
        TypeInto(sheet, 1372, QStringLiteral("-65"));
        // Told as the pair is typed, one box for its keys, naming what the
        // save will name.
        const auto typed = MessageRecorder::instance().messages();
        ASSERT_EQ(typed.size(), c.named ? 1u : 0u);
        if (c.named) {
            EXPECT_TRUE(typed[0].text.startsWith(QString::fromUtf8(kLeftOutNotice))) << typed[0].text.toStdString();
            EXPECT_TRUE(typed[0].text.contains(QString::fromUtf8(c.named))) << typed[0].text.toStdString();
        }
        MessageRecorder::instance().clear();
        TypeInto(sheet, 1385, QStringLiteral("いあ"));
        TypeInto(sheet, 1372, QStringLiteral("-7"));
        EXPECT_TRUE(MessageRecorder::instance().messages().empty());
        TypeInto(sheet, 1372, QString());
        Click(sheet, "ok");
    });
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    const auto messages = MessageRecorder::instance().messages();
    ASSERT_EQ(messages.size(), c.named ? 1u : 0u);
    if (c.named) {
        EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("フォントのGPOSの次の部分は壊れていて読めないため、")))
            << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.named))) << messages[0].text.toStdString();
    }
    MessageRecorder::instance().clear();

    const QString saved = m_doc->GetPathName();
    QStringList expected;
    for (const LanguageSystem& system : kLanguageSystems) {
        QString line = QString::fromLatin1(system.line);
        if (Lost(c, line))
            continue;
        // An unreadable feature goes from every language system; a feature
        // whose lookup was unreadable stays, holding none.
        if (c.damage == GposDamage::FeatureHalt || c.damage == GposDamage::FeatureHaltBeforeRequiredPalt)
            line.replace(QLatin1String("halt 1"), QLatin1String("halt 0"));
        expected << line;
    }
    EXPECT_EQ(FeaturesPerLanguage(saved), expected.join(u'\n'));
    // halt reaches no lookup the save put in place of another, and a
    // required feature still names the feature it named.
    EXPECT_EQ(HaltAndRequiredFeatures(saved), QStringLiteral("subtables %1").arg(c.haltLost ? 0 : 1) +
                                                  (c.paltRequired ? QStringLiteral("\nkana/JAN palt") : QString()));

    // HarfBuzz: 、 keeps its halt wherever halt is still read, and the pair
    // is −65 under JAN alone.
    const int comma = GlyphOf(*m_doc, u'、');
    const int a = GlyphOf(*m_doc, u'あ');
    const int i = GlyphOf(*m_doc, u'い');
    for (const LanguageSystem& system : kLanguageSystems) {
        const QString line = QString::fromLatin1(system.line);
        if (Lost(c, line))
            continue;
        SCOPED_TRACE(system.options);
        const bool jan = line.startsWith(QLatin1String("kana/JAN"));
        const QStringList options = QStringList{QStringLiteral("--features=halt")} +
                                    QString::fromLatin1(system.options).split(u' ');
        const int advance = jan ? 935 - (c.paltRequired ? 24 : 0) : 1000;
        EXPECT_EQ(Shape(saved, QStringLiteral("、あい"), options),
                  (std::vector<ShapedGlyph>{{comma, c.haltLost ? 1000 : 500, 0}, {a, advance, 0}, {i, 1000, 0}}));
    }
}

// The kerning feature itself, its lookup, or the pair's coverage unreadable,
// its lookup index naming none, or its lookup of a form no reader follows:
// the sheet shows no pair, and the one
// typed goes where the feature was, under JAN alone, in that feature. The
// same for palt's lookup, though the edit is a pair. A lookup index that
// names none stays naming none, whatever lookup the save appends.
const DamageCase kDamages[] = {
    {"LanguageOfLatn", GposDamage::LanguageOfLatn, "用字系・言語 latn（TRK）", "latn/TRK", false, "-45"},
    {"DefaultOfLatn", GposDamage::DefaultOfLatn, "用字系・言語 latn（既定の言語）", "latn/dflt", false, "-45"},
    {"ScriptDflt", GposDamage::ScriptDflt, "用字系 DFLT", "DFLT/dflt", false, "-45"},
    {"FeatureHalt", GposDamage::FeatureHalt, "機能 halt", nullptr, true, "-45"},
    {"LookupOfHalt", GposDamage::LookupOfHalt, "ルックアップ ", nullptr, true, "-45"},
    {"FeatureKern", GposDamage::FeatureKern, "機能 kern", nullptr, false, ""},
    {"LookupOfKern", GposDamage::LookupOfKern, "ルックアップ ", nullptr, false, ""},
    {"LookupOfPalt", GposDamage::LookupOfPalt, "ルックアップ ", nullptr, false, "-45"},
    {"CoverageOfKern", GposDamage::CoverageOfKern, "のサブテーブル 0番", nullptr, false, "", false, true},
    {"SubtableOfHalt", GposDamage::SubtableOfHalt, "のサブテーブル 0番", nullptr, true, "-45"},
    {"KernNamesNoLookup", GposDamage::KernNamesNoLookup, "機能 kern（1番）が指す、存在しないルックアップ", nullptr, false, ""},
    {"HaltNamesNoLookup", GposDamage::HaltNamesNoLookup, "機能 halt（0番）が指す、存在しないルックアップ", nullptr, true,
     "-45"},
    {"KernLookupOfARefusedForm", GposDamage::KernLookupOfARefusedForm, nullptr, nullptr, false, ""},
    {"FeatureHaltBeforeRequiredPalt", GposDamage::FeatureHaltBeforeRequiredPalt, "機能 halt", nullptr, true, "-45",
     true},
    // A Script or LangSys table several records share: every language
    // system reached through it is named and goes.
    {"SharedScriptOfDfltAndHani", GposDamage::SharedScriptOfDfltAndHani,
     "用字系・言語 DFLT（既定の言語）、用字系・言語 hani（既定の言語）", "DFLT/dflt hani/dflt", false, "-45"},
    {"SharedLangSys", GposDamage::SharedLangSys,
     "用字系・言語 DFLT（既定の言語）、用字系・言語 hani（既定の言語）、用字系・言語 kana（既定の言語）、"
     "用字系・言語 latn（既定の言語）、用字系・言語 latn（TRK）",
     "DFLT/dflt hani/dflt kana/dflt latn/dflt latn/TRK", false, "-45"},
};

INSTANTIATE_TEST_SUITE_P(Records, DamagedGposEdit, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
