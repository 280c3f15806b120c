// Proportional metrics set through the character information (Ctrl+H in the
// glyph view) as a saved font holds them: an edit of metrics a font keeps
// under one script or one language only reaches it there, every language of
// it, once; an edit of metrics two scripts keep in lookups of their own
// reaches both; and
// metrics that would pass what the font's GPOS can store are refused before
// anything changes, the sheet staying open.

#include "CharInfoSheetDriver.h"
#include "DamagedGpos.h"
#include "KerningOnDisk.h"
#include "sheets/FontCheckers.h"
#include "sheets/KerningSheetDriver.h"
#include "sheets/KerningShaping.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

const QString kProportionalCapacity = QStringLiteral("GPOSデータがフォントの格納容量をオーバーし、保存できなくなるため、");

// "script/language palt n" per language system of the saved font.
QString PaltPerLanguage(const QString& font)
{
    return RunToEnd(QStringLiteral("/usr/bin/python3"),
                    {TestDataPath(QStringLiteral("features_per_language.py")), font, QStringLiteral("palt")});
}

class CharInfoGposRoute : public CharInfoSheetTest {
protected:
    static void TypeField(CSetCharInfoSheet& sheet, const char* name, const QString& text)
    {
        QLineEdit* edit = sheet.edit(name);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    bool HasProportional(uint16_t glyph, bool vertical) const
    {
        return vertical ? m_doc->HasVpal(glyph) : m_doc->HasPalt(glyph);
    }
    // The glyph's palt (vpal when vertical) advance, or nothing without one.
    std::optional<int> ProportionalAdvance(uint16_t glyph, bool vertical) const
    {
        GPOS_SingleAdjustment entry;
        if (!(vertical ? m_doc->GetVpal(glyph, entry) : m_doc->GetPalt(glyph, entry)))
            return std::nullopt;
        return entry.advance;
    }
    // 文字情報 from the menu: the glyph's palt (or, on the vertical page,
    // vpal) ticked on with `advance` typed, or ticked off; OK.
    void SetProportional(uint16_t glyph, bool vertical, bool on, int advance = -100)
    {
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            if (vertical)
                ShowKerningTab(&sheet, 1);
            QCheckBox* box = sheet.checkBox(vertical ? "vpal" : "palt");
            ASSERT_TRUE(box->isVisible() && box->isEnabled());
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton);
            if (on)
                TypeField(sheet, vertical ? "vpalAdvance" : "paltAdvance", QString::number(advance));
            Click(&sheet, "ok");
            // Refused, the sheet stays open with the reason shown.
            if (sheet.isVisible())
                Click(&sheet, "cancel");
        }, true);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return ProportionalAdvance(glyph, vertical) == (on ? std::optional<int>(advance) : std::nullopt);
        }));
    }
    // Opens 文字情報 on あ, which shows the palt `shown` (placement and
    // advance), types `advance` and saves with Ctrl+S; the saved file.
    QString TypePaltAdvanceAndSave(const QString& placementShown, const QString& advanceShown, int advance)
    {
        ShowCharacter(0x3042);
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            EXPECT_TRUE(sheet.checkBox("palt")->isChecked());
            EXPECT_EQ(sheet.edit("paltPlacement")->text(), placementShown);
            EXPECT_EQ(sheet.edit("paltAdvance")->text(), advanceShown);
            TypeField(sheet, "paltAdvance", QString::number(advance));
            Click(&sheet, "ok");
        });
        GPOS_palt palt;
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_doc->GetPalt(GlyphOfCharacter(0x3042), palt) && palt.advance == advance; }));
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(NothingShown());
        return m_doc->GetPathName();
    }
};

class PaltUnderOneScript : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "keep-palt-latn.otf"; }
};

// The font keeps 'kern' under kana and 'palt' under latn only (its default
// language and TRK). あ's palt, shown as the font has it, is edited and
// saved: under latn, in both languages, HarfBuzz gives the new advance and
// い keeps its own; kana still has no palt; no language names palt twice.
TEST_F(PaltUnderOneScript, AnEditReachesTheScriptThatHeldTheFeatureOnce)
{
    const QString saved = TypePaltAdvanceAndSave(QStringLiteral("-5"), QStringLiteral("-10"), -15);
    const int a = GlyphOfCharacter(0x3042);
    const int i = GlyphOfCharacter(0x3044);
    const struct {
        const char* script;
        const char* language;
        std::vector<ShapedGlyph> glyphs;
        const char* offsets;
    } cases[] = {
        {"latn", nullptr, {{a, 985, 0}, {i, 980, 0}}, "\"dx\":-5"},
        {"latn", "tr", {{a, 985, 0}, {i, 980, 0}}, "\"dx\":-5"},
        {"kana", nullptr, {{a, 950, 0}, {i, 1000, 0}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.language ? c.language : ""));
        QStringList options{QStringLiteral("--features=palt"), QStringLiteral("--script=%1").arg(QLatin1String(c.script))};
        if (c.language)
            options << QStringLiteral("--language=%1").arg(QLatin1String(c.language));
        EXPECT_EQ(Shape(saved, QStringLiteral("あい"), options), c.glyphs);
        const QString raw = RunToEnd(QStringLiteral("hb-shape"), QStringList{QStringLiteral("--output-format=json")} +
                                                                     options + QStringList{saved, QStringLiteral("あ")});
        if (c.offsets)
            EXPECT_TRUE(raw.contains(QLatin1String(c.offsets))) << raw.toStdString();
        else
            EXPECT_FALSE(raw.contains(QLatin1String("\"dx\":-"))) << raw.toStdString();
    }
    EXPECT_EQ(PaltPerLanguage(saved), QStringLiteral("kana/dflt palt 0\nlatn/dflt palt 1\nlatn/TRK palt 1"));
}

class PaltUnderOneLanguage : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "keep-jan-only.otf"; }
};

// The font keeps palt only under kana's JAN language. 文字情報 shows あ's
// values; the edit saved reaches JAN, once, and HarfBuzz shapes with it
// there, while the default languages still hold no palt.
TEST_F(PaltUnderOneLanguage, TheSheetShowsItAndAnEditReplacesItThere)
{
    const QString saved = TypePaltAdvanceAndSave(QStringLiteral("-12"), QStringLiteral("-24"), -40);
    const int a = GlyphOfCharacter(0x3042);
    const int i = GlyphOfCharacter(0x3044);
    const QStringList ja{QStringLiteral("--features=-kern,palt"), QStringLiteral("--script=kana"), QStringLiteral("--language=ja")};
    EXPECT_EQ(Shape(saved, QStringLiteral("あい"), ja), (std::vector<ShapedGlyph>{{a, 960, 0}, {i, 982, 0}}));
    for (const char* script : {"kana", "latn"})
        EXPECT_EQ(Shape(saved, QStringLiteral("あい"), {QStringLiteral("--features=palt"), QStringLiteral("--script=%1").arg(QLatin1String(script))}),
                  (std::vector<ShapedGlyph>{{a, 1000, 0}, {i, 1000, 0}}))
            << script;
    EXPECT_EQ(PaltPerLanguage(saved), QStringLiteral("kana/dflt palt 0\nkana/JAN palt 1\nlatn/dflt palt 0"));
}

class PaltInLookupsOfEachScript : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "keep-split.otf"; }
};

// kana and latn hold あ's palt in lookups of their own (−20 and −30). The
// advance typed in 文字情報 reaches both; latn keeps its own placement and
// its value of う, which kana never held.
TEST_F(PaltInLookupsOfEachScript, AnEditedAdvanceReachesEveryScriptThatHeldIt)
{
    const QString saved = TypePaltAdvanceAndSave(QStringLiteral("-10"), QStringLiteral("-20"), -15);
    const int a = GlyphOfCharacter(0x3042);
    const int i = GlyphOfCharacter(0x3044);
    const int u = GlyphOfCharacter(0x3046);
    const struct {
        const char* script;
        std::vector<ShapedGlyph> glyphs;
        const char* offsetOfA;
    } cases[] = {
        {"kana", {{a, 985, 0}, {i, 990, 0}, {u, 1000, 0}}, "\"dx\":-10"},
        {"latn", {{a, 985, 0}, {i, 1000, 0}, {u, 986, 0}}, "\"dx\":-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const QStringList options{QStringLiteral("--features=-kern,palt"), QStringLiteral("--script=%1").arg(QLatin1String(c.script))};
        EXPECT_EQ(Shape(saved, QStringLiteral("あいう"), options), c.glyphs);
        const QString raw = RunToEnd(QStringLiteral("hb-shape"), QStringList{QStringLiteral("--output-format=json")} +
                                                                     options + QStringList{saved, QStringLiteral("あ")});
        EXPECT_TRUE(raw.contains(QLatin1String(c.offsetOfA))) << raw.toStdString();
    }
}

class PaltInThreeScripts : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "keep-split3.otf"; }
};

// hani holds あ's palt in a lookup of its own (advance −10); latn through
// kana's (−20) plus one of its own on top (−4). The advance typed for あ is
// what every script shows, and い, which none held, gets its new palt under
// every script; latn keeps う, which only it held.
TEST_F(PaltInThreeScripts, TheTypedAdvanceAndANewEntryReachEveryScript)
{
    TypePaltAdvanceAndSave(QStringLiteral("-10"), QStringLiteral("-20"), -30);
    const uint16_t i = GlyphOfCharacter(0x3044);
    ShowCharacter(0x3044);
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        ASSERT_FALSE(sheet.checkBox("palt")->isChecked());
        QTest::mouseClick(sheet.checkBox("palt"), Qt::LeftButton);
        TypeField(sheet, "paltAdvance", QStringLiteral("-50"));
        Click(&sheet, "ok");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->HasPalt(i); }));
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(NothingShown());
    const QString saved = m_doc->GetPathName();
    const int a = GlyphOfCharacter(0x3042);
    const int u = GlyphOfCharacter(0x3046);
    const struct {
        const char* script;
        std::vector<ShapedGlyph> glyphs;
    } cases[] = {
        {"kana", {{a, 970, 0}, {i, 950, 0}, {u, 1000, 0}}},
        {"hani", {{a, 970, 0}, {i, 950, 0}, {u, 1000, 0}}},
        {"latn", {{a, 970, 0}, {i, 950, 0}, {u, 986, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Shape(saved, QStringLiteral("あいう"),
                        {QStringLiteral("--features=-kern,palt"), QStringLiteral("--script=%1").arg(QLatin1String(c.script))}),
                  c.glyphs);
    }
}

class ProportionalRecordsAsRead : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "keep-overlap.otf"; }
};

// う gets a new palt (advance −30) and あ a new vpal (advance −40) in
// 文字情報, then Ctrl+S. Under every language system, across and down, every
// glyph is placed as the font placed it but for those two advances: あ's palt
// keeps its Y placement and い's vpal its X placement, which the stores do
// not keep.
TEST_F(ProportionalRecordsAsRead, ANewEntryLeavesEveryOtherGlyphsRecordAsRead)
{
    const uint16_t a = GlyphOfCharacter(0x3042);
    const uint16_t u = GlyphOfCharacter(0x3046);
    ShowCharacter(0x3046);
    SetProportional(u, false, true, -30);
    ShowCharacter(0x3042);
    SetProportional(a, true, true, -40);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(NothingShown());
    const QString saved = m_doc->GetPathName();
    const QString font = FixturePath(QStringLiteral("keep-overlap.otf"));
    for (const char* system : {"--script=kana", "--script=kana --language=ja", "--script=latn", "--script=hani"}) {
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(std::string(system) + (vertical ? " down" : " across"));
            QStringList options = QString::fromLatin1(system).split(u' ');
            options << (vertical ? QStringList{QStringLiteral("--direction=ttb"), QStringLiteral("--features=vpal,-vkrn")}
                                 : QStringList{QStringLiteral("--features=palt,-kern")});
            std::vector<PlacedGlyph> expected = ShapePlaced(font, QStringLiteral("あいう"), options);
            ASSERT_EQ(expected.size(), 3u);
            if (vertical)
                expected[0].ay += 40;
            else
                expected[2].ax -= 30;
            EXPECT_EQ(ShapePlaced(saved, QStringLiteral("あいう"), options), expected);
        }
    }
}

class ProportionalHeldTwice : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "lookups-single-twice.otf"; }
};

// あ's palt and vpal are each held by two of kana's lookups, and latn adds
// one of its own. Ticked off in 文字情報, the glyph's entry goes whole: after
// Ctrl+S no script adjusts あ, across or down, while い keeps what it had.
TEST_F(ProportionalHeldTwice, TickedOffTheGlyphLosesItUnderEveryScript)
{
    const uint16_t a = GlyphOfCharacter(0x3042);
    const QString font = FixturePath(QStringLiteral("lookups-single-twice.otf"));
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vpal" : "palt");
        ShowCharacter(0x3042);
        SetProportional(a, vertical, false);
        EXPECT_FALSE(HasProportional(a, vertical));
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(m_doc->IsModified());
        const QString saved = m_doc->GetPathName();
        for (const char* script : {"--script=kana", "--script=latn"}) {
            SCOPED_TRACE(script);
            const QStringList on = ProportionalOptions(script, vertical, true);
            const QStringList off = ProportionalOptions(script, vertical, false);
            // あ as if it had no entry; い as the font placed it.
            std::vector<PlacedGlyph> expected = ShapePlaced(font, QStringLiteral("あい"), on);
            ASSERT_EQ(expected.size(), 2u);
            expected[0] = ShapePlaced(font, QStringLiteral("あい"), off).at(0);
            EXPECT_EQ(ShapePlaced(saved, QStringLiteral("あい"), on), expected);
        }
    }
}

// keep-languages.otf (halt under every language system, palt only under
// kana's JAN) with one record of its GPOS unreadable.
template <GposDamage damage>
class CharInfoOnDamagedGpos : public CharInfoGposRoute {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_font.Write(damage));
        CharInfoGposRoute::SetUp();
    }
    const char* FontFixture() const override { return m_font.Path(); }

    DamagedGposFont m_font;
};

// latn's TRK language system unreadable.
using PaltInADamagedGpos = CharInfoOnDamagedGpos<GposDamage::LanguageOfLatn>;

// あ's advance typed in 文字情報 and saved with Ctrl+S reaches JAN alone;
// every other language system keeps its halt and no palt, and the save
// names the language system it could not read.
TEST_F(PaltInADamagedGpos, AnEditKeepsEveryOtherLanguageSystemAndNamesTheLostOne)
{
    ShowCharacter(0x3042);
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        EXPECT_EQ(sheet.edit("paltAdvance")->text(), QStringLiteral("-24"));
        TypeField(sheet, "paltAdvance", QStringLiteral("-40"));
        Click(&sheet, "ok");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->IsModified(); }));
    // Told as the change is taken, then by the save.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().messages()[0].text.endsWith(QStringLiteral("\n\n用字系・言語 latn（TRK）")));
    recorder().clear();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォントのGPOSの次の部分は壊れていて読めないため、保存したフォントには含まれていません。"
                                            "それ以外の用字系・言語・機能・ルックアップは元のまま保存しました。\n\n"
                                            "用字系・言語 latn（TRK）")));
    const QString saved = m_doc->GetPathName();
    EXPECT_EQ(PaltPerLanguage(saved), QStringLiteral("DFLT/dflt palt 0\nhani/dflt palt 0\nkana/dflt palt 0\n"
                                                     "kana/JAN palt 1\nlatn/dflt palt 0"));
    const int comma = GlyphOfCharacter(0x3001);
    const int a = GlyphOfCharacter(0x3042);
    for (const char* options : {"--script=Zyyy", "--script=hani", "--script=kana", "--script=kana --language=ja",
                                "--script=latn"}) {
        SCOPED_TRACE(options);
        const bool jan = QByteArray(options).contains("ja");
        EXPECT_EQ(Shape(saved, QStringLiteral("、あ"),
                        QStringList{QStringLiteral("--features=halt,palt,-kern")} + QString::fromLatin1(options).split(u' ')),
                  (std::vector<ShapedGlyph>{{comma, 500, 0}, {a, jan ? 960 : 1000, 0}}));
    }
}

// palt's one lookup unreadable: palt holds nothing it can read.
using PaltOfAnUnreadableLookup = CharInfoOnDamagedGpos<GposDamage::LookupOfPalt>;

// あ has no palt the sheet can show; one ticked on and saved with Ctrl+S
// goes into the palt feature that lost its lookup, so it applies under JAN,
// where palt was, and under no other language system.
TEST_F(PaltOfAnUnreadableLookup, ANewValueTakesThePlaceOfTheLostLookup)
{
    const uint16_t a = GlyphOfCharacter(0x3042);
    ShowCharacter(0x3042);
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        ASSERT_FALSE(sheet.checkBox("palt")->isChecked());
        QTest::mouseClick(sheet.checkBox("palt"), Qt::LeftButton);
        TypeField(sheet, "paltAdvance", QStringLiteral("-40"));
        Click(&sheet, "ok");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->HasPalt(a); }));
    // Told as the change is taken, then by the save.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("ルックアップ ")));
    recorder().clear();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("ルックアップ ")));
    recorder().clear();
    const QString saved = m_doc->GetPathName();
    EXPECT_EQ(PaltPerLanguage(saved), QStringLiteral("DFLT/dflt palt 0\nhani/dflt palt 0\nkana/dflt palt 0\n"
                                                     "kana/JAN palt 1\nlatn/dflt palt 0\nlatn/TRK palt 0"));
    for (const char* options : {"--script=Zyyy", "--script=hani", "--script=kana", "--script=kana --language=ja",
                                "--script=latn", "--script=latn --language=tr"}) {
        SCOPED_TRACE(options);
        const bool jan = QByteArray(options).contains("ja");
        EXPECT_EQ(Shape(saved, QStringLiteral("あ"),
                        QStringList{QStringLiteral("--features=palt")} + QString::fromLatin1(options).split(u' ')),
                  (std::vector<ShapedGlyph>{{int(a), jan ? 960 : 1000, 0}}));
    }
}

class PaltPastTheCapacity : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "kana-lookups-brim.otf"; }
    // The kana font's lookups reach to the brim of its LookupList's 16-bit
    // offsets, with room for one new lookup of two subtables: pairs of its
    // glyphs, as many as still fit.
    void FillKerningToCapacity()
    {
        StorePairList(PairsUpToCapacity(*m_doc, m_doc->CurrentGposStores(), 214), m_doc->m_kern);
    }
};

// 々 has no proportional metrics; ticked on at capacity, OK says why it
// cannot be set and the sheet stays open; nothing reaches the glyph.
TEST_F(PaltPastTheCapacity, TickedOnAtCapacityTheSheetSaysWhyAndChangesNothing)
{
    FillKerningToCapacity();
    const uint16_t glyph = GlyphOfCharacter(0x3005);
    ASSERT_FALSE(m_doc->HasPalt(glyph));
    const auto paltBefore = m_doc->m_palt;
    ShowCharacter(0x3005);
    bool stayedOpen = false;
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        ASSERT_TRUE(sheet.checkBox("palt")->isEnabled());
        QTest::mouseClick(sheet.checkBox("palt"), Qt::LeftButton);
        ASSERT_TRUE(sheet.checkBox("palt")->isChecked());
        TypeField(sheet, "paltAdvance", QStringLiteral("-100"));
        Click(&sheet, "ok");
        stayedOpen = sheet.isVisible();
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("GPOSデータがフォントの格納容量をオーバーし")));
        EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("プロポーショナルメトリクスは設定しませんでした。")));
        recorder().clear();
        Click(&sheet, "cancel");
    });
    EXPECT_TRUE(stayedOpen);
    settle();
    EXPECT_EQ(m_doc->m_palt, paltBefore);
    EXPECT_EQ(m_doc->m_CharData[glyph].m_bHasPalt, 0);

    // The document refuses the values itself too, whoever hands them over.
    CharInfoValues values = m_doc->MakeCharInfoFill(glyph).values;
    m_doc->m_CharInfoKept = values;
    values.palt = 1;
    values.paltAdvance = -100;
    const CharInfoApplyResult result = m_doc->ApplyCharInfoValues(glyph, values);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.refusal.contains(QStringLiteral("プロポーショナルメトリクスは設定しませんでした。")));
    EXPECT_EQ(m_doc->m_palt, paltBefore);
}

// A step of the glyph's history that brings back proportional metrics the
// glyph has no entry for adds to what GPOS stores, as ticking them on does:
// at capacity Ctrl+Y (and Ctrl+Z) is refused with the reason and changes
// nothing, and the step is taken once there is room (the kerning as the font
// holds it). Refused, a step leaves a font that saves: Ctrl+S writes the
// pairs, and the glyph without the metrics the step would have brought.
TEST_F(PaltPastTheCapacity, AHistoryStepThatBringsProportionalMetricsBackIsAskedFirst)
{
    const uint16_t glyph = GlyphOfCharacter(0x3005);
    ShowCharacter(0x3005);
    const auto refused = [&](Qt::Key step, bool vertical, bool redo) {
        const auto kern = m_doc->m_kern;
        pressOnView(step, Qt::ControlModifier);
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.startsWith(QStringLiteral("カーニングや")));
        EXPECT_TRUE(recorder().messages()[0].text.contains(kProportionalCapacity));
        EXPECT_TRUE(recorder().messages()[0].text.contains(
            QStringLiteral("のプロポーショナルメトリクスを設定し直す%1はしませんでした。")
                .arg(redo ? QStringLiteral("やり直し") : QStringLiteral("元に戻す操作"))));
        recorder().clear();
        EXPECT_FALSE(HasProportional(glyph, vertical));
        EXPECT_EQ(vertical ? m_doc->m_CharData[glyph].m_bHasVpal : m_doc->m_CharData[glyph].m_bHasPalt, 0);
        EXPECT_EQ(m_doc->m_kern, kern);
    };
    const struct {
        const char* name;
        bool vertical;
        bool redo;
    } cases[] = {
        {"palt redone", false, true},
        {"vpal redone", true, true},
        {"palt undone", false, false},
        {"vpal undone", true, false},
    };
    ASSERT_TRUE(m_doc->m_kern.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(HasProportional(glyph, c.vertical));
        SetProportional(glyph, c.vertical, true);
        // Taken out again by the step back, or by ticking it off.
        if (c.redo)
            pressOnView(Qt::Key_Z, Qt::ControlModifier);
        else
            SetProportional(glyph, c.vertical, false);
        ASSERT_FALSE(HasProportional(glyph, c.vertical));
        ASSERT_TRUE(NothingShown());
        FillKerningToCapacity();
        const Qt::Key step = c.redo ? Qt::Key_Y : Qt::Key_Z;
        refused(step, c.vertical, c.redo);

        // With room again, the same key takes the step.
        m_doc->m_kern.clear();
        pressOnView(step, Qt::ControlModifier);
        EXPECT_TRUE(NothingShown());
        EXPECT_TRUE(HasProportional(glyph, c.vertical));
        SetProportional(glyph, c.vertical, false);
    }

    // The last step ticked vpal off: taking it back is refused at capacity.
    FillKerningToCapacity();
    refused(Qt::Key_Z, true, false);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), FlattenPairStore(m_doc->m_kern), {}));
    CKivrelDoc saved;
    saved.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(saved.LoadFontFile(m_doc->GetPathName()));
    EXPECT_FALSE(saved.HasVpal(glyph));
    EXPECT_FALSE(saved.HasPalt(glyph));
}

// "palt advance" and "vpal advance" of one glyph (sys.argv[2], by id) as
// fontTools reads the saved font's single adjustments.
const char kProportionalOnDisk[] = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gpos = font['GPOS'].table
name = font.getGlyphName(int(sys.argv[2]))
for tag, field in (('palt', 'XAdvance'), ('vpal', 'YAdvance')):
    found = []
    for record in gpos.FeatureList.FeatureRecord:
        if record.FeatureTag != tag:
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gpos.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                sub = sub.ExtSubTable if lookup.LookupType == 9 else sub
                if name in sub.Coverage.glyphs:
                    value = sub.Value if sub.Format == 1 else sub.Value[sub.Coverage.glyphs.index(name)]
                    found.append(getattr(value, field, 0))
    print(tag, *sorted(set(found)))
)";

// At capacity, a new value for an entry the glyph has (あ's palt as the font
// holds it, its vpal ticked on while there was room) adds nothing to what
// GPOS stores: 文字情報 keeps it without a word, and Ctrl+S saves it as
// fontTools reads it.
TEST_F(PaltPastTheCapacity, AChangedValueOfAnEntryTheGlyphHasIsKeptAndSaved)
{
    const uint16_t glyph = GlyphOfCharacter(0x3042);
    ASSERT_TRUE(m_doc->HasPalt(glyph));
    ShowCharacter(0x3042);
    if (!m_doc->HasVpal(glyph))
        SetProportional(glyph, true, true);
    FillKerningToCapacity();
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vpal" : "palt");
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            if (vertical)
                ShowKerningTab(&sheet, 1);
            TypeField(sheet, vertical ? "vpalAdvance" : "paltAdvance", QStringLiteral("-37"));
            Click(&sheet, "ok");
        }, true);
        EXPECT_TRUE(NothingShown());
        GPOS_palt entry;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return (vertical ? m_doc->GetVpal(glyph, entry) : m_doc->GetPalt(glyph, entry)) && entry.advance == -37;
        }));
    }
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    const CheckerRun read = RunFontTools(QString::fromLatin1(kProportionalOnDisk), {m_doc->GetPathName(), QString::number(glyph)});
    EXPECT_EQ(read.output, QStringLiteral("palt -37\nvpal -37"));
}

class OverfullFontCharInfo : public CharInfoGposRoute {
protected:
    const char* FontFixture() const override { return "kern-overfull.otf"; }
};

// The font's lookups fill the LookupList's reach, but as read it saves as
// it was: 文字情報 opens without a word, glyph after glyph.
TEST_F(OverfullFontCharInfo, TheSheetOpensWithoutANoticeGlyphAfterGlyph)
{
    for (const char16_t character : {u'あ', u'い'}) {
        ShowCharacter(character);
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            EXPECT_TRUE(NothingShown());
            Click(&sheet, "cancel");
        }, true);
    }
    EXPECT_TRUE(NothingShown());
}

// A glyph that can have vpal but no palt (the vertical form 'vert' gives a
// character) is told too: its vpal is GPOS data as much as palt is, and a
// new one, which would need a lookup of its own, is refused at OK with the
// reason, the sheet staying open.
TEST_F(OverfullFontCharInfo, AGlyphThatCanHaveOnlyVpalIsToldToo)
{
    uint16_t glyph = 1;
    while (glyph < m_doc->m_maxp.numGlyphs && !m_doc->IsVertSubstitute(glyph))
        ++glyph;
    ASSERT_LT(glyph, m_doc->m_maxp.numGlyphs);
    m_doc->ShowGlyph({0, 0, 0, 0, glyph});
    settle();
    ASSERT_EQ(m_doc->GetActiveEditView()->GetShownGlyph(), glyph);
    ASSERT_TRUE(m_doc->CanHaveVpal(glyph) && !m_doc->CanHavePalt(glyph));
    ASSERT_FALSE(m_doc->HasVpal(glyph));
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        EXPECT_TRUE(NothingShown());
        ShowKerningTab(&sheet, 1);
        QCheckBox* box = sheet.checkBox("vpal");
        ASSERT_TRUE(box->isEnabled() && !box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        TypeField(sheet, "vpalAdvance", QStringLiteral("-100"));
        Click(&sheet, "ok");
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(kProportionalCapacity));
        recorder().clear();
        Click(&sheet, "cancel");
    });
    EXPECT_FALSE(m_doc->HasVpal(glyph));
    EXPECT_FALSE(m_doc->IsModified());
}

// Every other route that would add to what the font holds leaves its
// 16,380 pairs as read: 文字情報 refuses palt and vpal the font did not
// hold (there is no room); the outline deleted, Ctrl+Z and Ctrl+Y take it back and forth
// without a word; on the kerning sheet the class page refuses a class
// pair, and the per-character page a pair the font did not hold.
// Ctrl+S then writes every pair, as fontTools reads them.
TEST_F(OverfullFontCharInfo, EveryRouteLeavesThePairsItHeldOnDisk)
{
    const KernPairList horizontal = FlattenPairStore(m_doc->m_kern);
    const KernPairList vertical = FlattenPairStore(m_doc->m_vkrn);
    ASSERT_EQ(horizontal.size(), 16380u);
    // い: the font holds neither palt nor vpal for it.
    ShowCharacter(0x3044);
    const uint16_t glyph = GlyphOfCharacter(0x3044);
    for (const bool verticalPage : {false, true}) {
        SCOPED_TRACE(verticalPage ? "vpal" : "palt");
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            recorder().clear();
            if (verticalPage)
                ShowKerningTab(&sheet, 1);
            QCheckBox* box = sheet.checkBox(verticalPage ? "vpal" : "palt");
            ASSERT_TRUE(box->isEnabled() && !box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton);
            TypeField(sheet, verticalPage ? "vpalAdvance" : "paltAdvance", QStringLiteral("-100"));
            Click(&sheet, "ok");
            ASSERT_EQ(recorder().messages().size(), 1u);
            EXPECT_TRUE(recorder().messages()[0].text.contains(kProportionalCapacity));
            recorder().clear();
            Click(&sheet, "cancel");
        }, true);
        EXPECT_FALSE(verticalPage ? m_doc->HasVpal(glyph) : m_doc->HasPalt(glyph));
    }
    const auto outlineSize = [&] { return m_doc->m_CharData[glyph].m_Outline.size(); };
    const size_t outline = outlineSize();
    ASSERT_GT(outline, 0u);
    pressOnView(Qt::Key_A, Qt::ControlModifier);
    pressOnView(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(outlineSize(), 0u);
    pressOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(outlineSize(), outline);
    pressOnView(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(outlineSize(), 0u);
    EXPECT_TRUE(NothingShown());

    WhenModal([&](QWidget* sheet) {
        recorder().clear();
        ShowKerningTab(sheet, 1);
        auto* classPage = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(classPage, nullptr);
        AddToFirstSideGroup(sheet, classPage, QStringLiteral("あか"), true);
        AddClassPair(sheet, classPage, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-30"));
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(kProportionalCapacity));
        recorder().clear();
        ShowKerningTab(sheet, 0);
        TypeInto(sheet, 1385, QStringLiteral("ヷヸ"));
        TypeInto(sheet, 1372, QStringLiteral("-9"));
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(kProportionalCapacity));
        recorder().clear();
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        Click(sheet, "ok");
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")}));
    EXPECT_EQ(FlattenPairStore(m_doc->m_kern), horizontal);
    EXPECT_EQ(FlattenPairStore(m_doc->m_vkrn), vertical);

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), horizontal, vertical));
}

// あ's palt and vpal are the font's own, in lookups that fill the
// LookupList's reach: a value typed over either is written where the font
// holds it, and either ticked off frees the room its lookup needs; each goes
// through without a word. Ctrl+S writes every pair as read, the typed palt
// and no vpal of あ, as fontTools reads them.
TEST_F(OverfullFontCharInfo, ProportionalMetricsTheFontHeldAreRetypedAndTakenOut)
{
    const uint16_t a = GlyphOfCharacter(0x3042);
    ASSERT_EQ(ProportionalAdvance(a, false), -10);
    ASSERT_EQ(ProportionalAdvance(a, true), -12);
    ShowCharacter(0x3042);
    const struct {
        const char* name;
        bool vertical;
        bool on;
    } steps[] = {
        {"palt ticked off", false, false},
        {"vpal ticked off", true, false},
        {"palt ticked on and retyped", false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            if (step.vertical)
                ShowKerningTab(&sheet, 1);
            QCheckBox* box = sheet.checkBox(step.vertical ? "vpal" : "palt");
            ASSERT_EQ(box->isChecked(), !step.on);
            if (step.on) {
                QTest::mouseClick(box, Qt::LeftButton);
                TypeField(sheet, step.vertical ? "vpalAdvance" : "paltAdvance", QStringLiteral("-25"));
            } else {
                QTest::mouseClick(box, Qt::LeftButton);
            }
            Click(&sheet, "ok");
        }, true);
        EXPECT_TRUE(NothingShown());
        if (step.on)
            EXPECT_EQ(ProportionalAdvance(a, step.vertical), -25);
        else
            EXPECT_FALSE(ProportionalAdvance(a, step.vertical).has_value());
    }
    EXPECT_TRUE(m_doc->IsModified());
    const KernPairList horizontal = FlattenPairStore(m_doc->m_kern);
    const KernPairList vertical = FlattenPairStore(m_doc->m_vkrn);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), horizontal, vertical));
    const CheckerRun read = RunFontTools(QString::fromLatin1(kProportionalOnDisk), {m_doc->GetPathName(), QString::number(a)});
    EXPECT_EQ(read.output, QStringLiteral("palt -25\nvpal"));
}

} // namespace
