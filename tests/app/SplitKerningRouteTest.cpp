// Pairs typed in the kerning sheet of a font whose scripts kern through
// lookups of their own (keep-split3.otf: hani its own lookup, latn kana's
// with one of its own on top), then OK and Ctrl+S. HarfBuzz shapes the saved
// font under every script: a new pair kerns wherever the font kerns, and the
// value typed is the value every script shows, never one stacked on another.

#include "KerningListEdit.h"
#include "KerningSheetOnFrame.h"
#include "sheets/CharKerningPage.h"
#include "sheets/KerningShaping.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

const char* const kKerningScripts[] = {"kana", "hani", "latn"};

class TypedPairsSaved : public KerningSheetOnFrameTest {
protected:
    struct TypedPair {
        QString text;  // the two characters
        QString shown; // the value box before typing
        QString typed;
        bool vertical = false;
    };
    // Types each pair's value in the per-character page, OK, Ctrl+S; the saved file.
    QString TypePairsAndSave(const std::vector<TypedPair>& pairs)
    {
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            for (const TypedPair& pair : pairs) {
                auto* page = sheet->findChild<CCharKerningPage*>();
                ASSERT_NE(page, nullptr);
                QTest::mouseClick(Control<QRadioButton>(page, pair.vertical ? 1237 : 1236), Qt::LeftButton);
                ASSERT_EQ(page->IsVertical(), pair.vertical);
                TypeInto(sheet, 1385, pair.text);
                EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), pair.shown) << pair.text.toStdString();
                TypeInto(sheet, 1372, pair.typed);
            }
            Click(sheet, "ok");
        });
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(NothingShown());
        return m_doc->GetPathName();
    }
};

class SplitKerning : public TypedPairsSaved {
protected:
    const char* FontFixture() const override { return "keep-split3.otf"; }

    // The first glyph's advance under the script, kern on and palt off.
    static int KernedAdvance(const QString& font, const QString& pair, const char* script)
    {
        const auto glyphs = Shape(font, pair, {QStringLiteral("--features=kern,-palt"),
                                               QStringLiteral("--script=%1").arg(QLatin1String(script))});
        return glyphs.empty() ? 0 : glyphs.front().ax;
    }
    // Every pair's advance under every script: {pair, {kana, hani, latn}}.
    static void ExpectKerning(const QString& font, const std::vector<std::pair<QString, std::array<int, 3>>>& table)
    {
        for (const auto& [pair, advances] : table) {
            for (size_t s = 0; s < 3; ++s)
                EXPECT_EQ(KernedAdvance(font, pair, kKerningScripts[s]), advances[s])
                    << pair.toStdString() << " under " << kKerningScripts[s];
        }
    }
};

// あ-か is new; か-き only hani held (−40), so the sheet shows none. Both
// reach kana, hani and latn; あ-い keeps each script's own value.
TEST_F(SplitKerning, ANewPairReachesEveryScriptThatKerns)
{
    const QString saved = TypePairsAndSave({{QStringLiteral("あか"), QString(), QStringLiteral("-30")},
                                            {QStringLiteral("かき"), QString(), QStringLiteral("-20")}});
    ExpectKerning(saved, {{QStringLiteral("あか"), {970, 970, 970}},
                          {QStringLiteral("かき"), {980, 980, 980}},
                          {QStringLiteral("あい"), {950, 940, 946}}});
}

// latn adds its own −4 to kana's あ-い (−54 in all) and holds い-う (−10)
// alone. Typed, each is what every script shows; taken away, it is gone
// from every script, latn's own value too.
TEST_F(SplitKerning, TheTypedValueIsWhatEveryScriptShows)
{
    const QString typed = TypePairsAndSave({{QStringLiteral("あい"), QStringLiteral("-50"), QStringLiteral("-15")},
                                            {QStringLiteral("いう"), QString(), QStringLiteral("-25")}});
    ExpectKerning(typed, {{QStringLiteral("あい"), {985, 985, 985}}, {QStringLiteral("いう"), {975, 975, 975}}});

    const QString removed = TypePairsAndSave({{QStringLiteral("あい"), QStringLiteral("-15"), QString()},
                                              {QStringLiteral("いう"), QStringLiteral("-25"), QString()}});
    ExpectKerning(removed, {{QStringLiteral("あい"), {1000, 1000, 1000}}, {QStringLiteral("いう"), {1000, 1000, 1000}}});
}

// keep-overlap.otf: kana kerns through two lookups, latn through the first
// of them and one of its own, hani through all three and a class lookup on
// top. Pairs hold placements the kerning store does not keep.
class OverlappingKerning : public TypedPairsSaved {
protected:
    const char* FontFixture() const override { return "keep-overlap.otf"; }

    struct TypedAdvance {
        QString text;
        bool vertical;
        int value;
        const char* notUnder = nullptr; // a language system that never held the pair
    };
    // Every pair the font's lookups hold, and ま-み, which none does, under
    // every language system of the font, across (kern and palt on) and down
    // (vkrn and vpal on): the saved font places every glyph as the font did,
    // but the first glyph of a typed pair, whose advance is 1000 plus the
    // typed value (none of them has palt or vpal).
    static void ExpectPlacedAsReadBut(const QString& saved, const std::vector<TypedAdvance>& typed)
    {
        const QString font = FixturePath(QStringLiteral("keep-overlap.otf"));
        const char* const systems[] = {"--script=kana", "--script=kana --language=ja", "--script=latn", "--script=hani"};
        const char16_t* const texts[] = {u"あい", u"いう", u"かき", u"こさ", u"なに", u"やゆ", u"たち", u"てと", u"まみ"};
        for (const char* system : systems) {
            for (const bool vertical : {false, true}) {
                QStringList options = QString::fromLatin1(system).split(u' ');
                options << (vertical ? QStringList{QStringLiteral("--direction=ttb"), QStringLiteral("--features=vkrn,vpal")}
                                     : QStringList{QStringLiteral("--features=kern,palt")});
                for (const char16_t* text : texts) {
                    const QString pair = QString::fromUtf16(text);
                    std::vector<PlacedGlyph> expected = ShapePlaced(font, pair, options);
                    ASSERT_EQ(expected.size(), 2u);
                    for (const TypedAdvance& t : typed) {
                        if (t.text == pair && t.vertical == vertical && !(t.notUnder && QLatin1String(t.notUnder) == QLatin1String(system)))
                            (vertical ? expected[0].ay : expected[0].ax) = vertical ? -(1000 + t.value) : 1000 + t.value;
                    }
                    EXPECT_EQ(ShapePlaced(saved, pair, options), expected)
                        << pair.toStdString() << " " << system << (vertical ? " down" : " across");
                }
            }
        }
    }
};

// A new pair across and down: every other pair keeps its placements (of the
// first glyph and of the second, X across and Y down) in every lookup the
// save rebuilds; latn, which names one of kana's two lookups, gains none of
// the other's pairs; and hani, whose lookup on top is latn's own, neither
// takes latn's rebuilt lookup nor adds the new pair twice.
TEST_F(OverlappingKerning, ANewPairLeavesEveryOtherPairAsTheFontHeldIt)
{
    const QString saved = TypePairsAndSave({{QStringLiteral("まみ"), QString(), QStringLiteral("-30")},
                                            {QStringLiteral("まみ"), QString(), QStringLiteral("-20"), true}});
    ExpectPlacedAsReadBut(saved, {{QStringLiteral("まみ"), false, -30}, {QStringLiteral("まみ"), true, -20}});
}

// た-ち, which only hani's class lookup kerns (−30), and か-き, which
// latn's own lookup holds with a placement, typed new; か-き retyped down.
// Each is what every script shows, with no value of a lookup on top added
// to it, and か-き keeps its placement where the font gave it one.
TEST_F(OverlappingKerning, TheTypedValueIsWhatEveryScriptShows)
{
    const QString saved = TypePairsAndSave({{QStringLiteral("たち"), QString(), QStringLiteral("-50")},
                                            {QStringLiteral("かき"), QString(), QStringLiteral("-60")},
                                            {QStringLiteral("かき"), QStringLiteral("-30"), QStringLiteral("-35"), true}});
    ExpectPlacedAsReadBut(saved, {{QStringLiteral("たち"), false, -50},
                                  {QStringLiteral("かき"), false, -60},
                                  {QStringLiteral("かき"), true, -35}});
}

// や-ゆ, held by the one of kana's two lookups that latn does not name,
// retyped: kana and hani show the new value, and latn, which the font kept
// apart from it, still kerns it not at all.
TEST_F(OverlappingKerning, AScriptKeptApartFromARetypedPairStaysApart)
{
    const QString saved = TypePairsAndSave({{QStringLiteral("やゆ"), QStringLiteral("-40"), QStringLiteral("-45")}});
    ExpectPlacedAsReadBut(saved, {{QStringLiteral("やゆ"), false, -45, "--script=latn"}});
}

} // namespace

namespace {

// latn kerns through a lookup of its own holding 16,380 pairs, kana through
// one of a single pair, あ-い, which both hold.
class SplitKerningPastCapacity : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "keep-split-overfull.otf"; }
};

const QString kLatnCapacity =
    QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータがフォントの格納容量をオーバーし、保存できなくなるため、");
const QString kSystemsLine = QStringLiteral("\n\nこのペアのカーニングを使う用字系・言語：");

// keep-split-overfull.otf's kerning in a font whose lookups fill the
// LookupList's reach: a value goes where a lookup holds it, but no lookup
// can be added or written anew.
class SplitKerningAtTheBrim : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "keep-split-brim.otf"; }
};

// あ-い, which kana's lookup and latn's own both hold, retyped key by key:
// the "-" and the emptied box on the way take the pair out silently, and the
// value typed is written where each lookup holds it. か-き, latn's alone,
// which the sheet does not show, would need a lookup of its own for kana:
// the key that makes its value is refused, naming the pair and latn, which
// kerns it. "-" alone on あ-い goes through at OK: taking the pair out frees
// the room its lookups need. Ctrl+S saves it, and neither script kerns it
// any more; か-き stays latn's.
TEST_F(SplitKerningAtTheBrim, AChangeLatnsLookupCannotHoldIsRefusedWhenMade)
{
    const auto selectAll = [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); };
    const auto emptyIt = [](QLineEdit* box) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
    };
    const QString latn = QStringLiteral("latn（既定の言語）");
    const struct {
        const char* name;
        QString pair;
        QString shown;
        std::function<void(QLineEdit*)> clear;
        QString typed;
        bool refused;
    } cases[] = {
        {"held by both, typed over", QStringLiteral("あい"), QStringLiteral("-50"), selectAll, QStringLiteral("-6"), false},
        {"held by both, emptied first", QStringLiteral("あい"), QStringLiteral("-6"), emptyIt, QStringLiteral("4"), false},
        {"latn's alone, typed", QStringLiteral("かき"), QString(), selectAll, QStringLiteral("-6"), true},
        {"latn's alone, emptied first", QStringLiteral("かき"), QString(), emptyIt, QStringLiteral("7"), true},
    };
    const QString path = m_doc->GetPathName();
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TypeInto(sheet, 1385, c.pair);
            auto* box = Control<QLineEdit>(sheet, 1372);
            ASSERT_TRUE(box->isVisible());
            EXPECT_EQ(box->text(), c.shown);
            box->setFocus();
            c.clear(box);
            QTest::keyClicks(box, c.typed);
            if (c.refused) {
                EXPECT_TRUE(ShownOnce(0, kLatnCapacity + c.pair[0] + QStringLiteral(" と ") + c.pair[1] +
                                             QStringLiteral(" のペアは追加しませんでした。") + kSystemsLine + latn));
                MessageRecorder::instance().clear();
                EXPECT_EQ(box->text(), c.shown);
            } else {
                EXPECT_TRUE(NothingShown());
                EXPECT_EQ(box->text(), c.typed);
            }
        }
        EXPECT_EQ(page->Work().Pairs(false), (KernPairList{{G(u'あ'), G(u'い'), 4}}));
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        QTest::keyClick(Control<QLineEdit>(sheet, 1372), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Control<QLineEdit>(sheet, 1372), QStringLiteral("-"));
        EXPECT_TRUE(NothingShown());
        Click(sheet, "ok");
        EXPECT_FALSE(sheet->isVisible());
    });
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    for (const auto& [pair, kana, latnAdvance] : {std::tuple{QStringLiteral("あい"), 1000, 1000}, std::tuple{QStringLiteral("かき"), 1000, 957}}) {
        EXPECT_EQ(Shape(path, pair, {QStringLiteral("--script=kana")}).front().ax, kana) << pair.toStdString();
        EXPECT_EQ(Shape(path, pair, {QStringLiteral("--script=latn")}).front().ax, latnAdvance) << pair.toStdString();
    }
}

// The page's list exported and edited outside: あ-い retyped, か-き, which
// latn's own lookup alone holds, written in, and や-ア, new. Only the value
// of あ-い can be written where the lookups hold it: the user is asked, and
// はい brings in that row alone. After OK, Ctrl+S saves it, and both
// scripts shape the value typed.
TEST_F(SplitKerningAtTheBrim, AListBringsInTheRowsASaveCanWrite)
{
    const uint16_t a = G(u'あ'), i = G(u'い'), ka = G(u'か'), ki = G(u'き'), ya = G(u'や'), aa = G(u'ア');
    const QString list = m_dir.filePath(QStringLiteral("list.txt"));
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        AnswerFileDialog(sheet, list, false);
        QTest::mouseClick(Control<QPushButton>(page, 1292), Qt::LeftButton);
        EditListFile(list, [&](QStringList& rows) {
            const auto cid = [this](uint16_t glyph) { return m_doc->CidOfGlyph(glyph); };
            SetRowValue(rows, cid(a), cid(i), -60);
            rows.append(QStringLiteral("%1\t\"か\"\t%2\t\"き\"\t-60").arg(cid(ka)).arg(cid(ki)));
            rows.append(QStringLiteral("%1\t\"や\"\t%2\t\"ア\"\t-30").arg(cid(ya)).arg(cid(aa)));
        });
        MessageRecorder::instance().scriptAnswers({IDYES});
        AnswerFileDialog(sheet, list, true);
        QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
        const auto& messages = MessageRecorder::instance().messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("格納できる先頭の 1 ペア（3 ペア中）だけインポートしますか？")))
            << messages[0].text.toStdString();
        MessageRecorder::instance().clear();
        EXPECT_EQ(page->Work().Pairs(false), (KernPairList{{a, i, -60}}));
        Click(sheet, "ok");
    });
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    const QString path = m_doc->GetPathName();
    for (const char* script : {"--script=kana", "--script=latn"}) {
        EXPECT_EQ(Shape(path, QStringLiteral("あい"), {QString::fromLatin1(script)}).front().ax, 940) << script;
        EXPECT_EQ(Shape(path, QStringLiteral("やア"), {QString::fromLatin1(script)}).front().ax, 1000) << script;
    }
    EXPECT_EQ(Shape(path, QStringLiteral("かき"), {QStringLiteral("--script=latn")}).front().ax, 957);
}

// や-ア is new, and latn's own lookup is full. The sheet takes the pair,
// and the save puts it in a lookup of its own that every script's kern
// names: kana and latn both shape it as typed, and latn's lookup stays as
// it was.
TEST_F(SplitKerningPastCapacity, ANewPairReachesAScriptWhoseLookupIsFull)
{
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        TypeInto(sheet, 1385, QStringLiteral("やア"));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        TypeInto(sheet, 1372, QStringLiteral("-30"));
        EXPECT_TRUE(NothingShown());
        Click(sheet, "ok");
    });
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    ASSERT_FALSE(m_doc->IsModified());
    const QString path = m_doc->GetPathName();
    EXPECT_EQ(PairDifferences(FixturePath(QStringLiteral("keep-split-overfull.otf")), path),
              QStringLiteral("%1 %2 XAdvance None -30").arg(G(u'や')).arg(G(u'ア')));
    EXPECT_EQ(Shape(path, QStringLiteral("やア"), {QStringLiteral("--script=kana")}).front().ax, 970);
    EXPECT_EQ(Shape(path, QStringLiteral("やア"), {QStringLiteral("--script=latn")}).front().ax, 970);
    EXPECT_EQ(Shape(path, QStringLiteral("あい"), {QStringLiteral("--script=latn")}).front().ax, 920);
}

} // namespace
