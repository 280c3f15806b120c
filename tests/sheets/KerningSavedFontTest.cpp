// Kerning edited in the sheet, saved, and read back by other programs:
// fontTools sees the changed pair and nothing else, and HarfBuzz shapes the
// saved font with the advances the previews showed.

#include "KerningShaping.h"
#include "KerningSheetDriver.h"
#include "sheets/KerningPreview.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString kNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Each test gets its own fixture and so its own temporary directory, which goes away with it. The
// settings are reset before each test because the sheet reads them: a stored Vertical of 1, for
// instance, would open a page in the wrong direction.
class KerningSavedFontTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
    }
    // The checks do not stop the test, so the path comes back even when the write failed, and the
    // readers of the file then fail as well.
    QString Save(CKivrelDoc& doc, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(doc.WriteFontFile(path));
        EXPECT_TRUE(NothingShown());
        return path;
    }
    // The pen steps of the kerned line in font units: what a shaper's advances must be.
    static std::vector<int> PenSteps(const KerningPreviewLayout& layout, int lastAdvance)
    {
        // n glyphs have only n - 1 differences between pens, so the caller supplies the last
        // glyph's own advance. Writing the bound as i + 1 < size() keeps an empty layout from
        // wrapping the unsigned size.
        std::vector<int> steps;
        for (size_t i = 0; i + 1 < layout.kerned.size(); ++i)
            steps.push_back(layout.kerned[i + 1].penUnits - layout.kerned[i].penUnits);
        steps.push_back(lastAdvance);
        return steps;
    }
    QTemporaryDir m_dir;
};

TEST_F(KerningSavedFontTest, EditedHorizontalPairIsSavedAndShapesLikeThePreview)
{
    auto doc = OpenAj1Small();
    const QString source = FixturePath(QStringLiteral("aj1-small.otf"));
    const uint16_t A = GlyphOf(*doc, u'A');
    const uint16_t V = GlyphOf(*doc, u'V');
    KerningPreviewLayout layout;
    RunKerningSheet(*doc, A, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        // The characters go in first, since the value box belongs to the first pair of the text
        // shown.
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AVA"));
        PasteInto(Control<QLineEdit>(p, 1372), QStringLiteral("-120"));
        // The layout is copied out before OK because the sheet lives only as long as
        // RunKerningSheet runs.
        layout = sheet.m_charPage.Preview()->CurrentLayout();
        Click(d, "ok");
    });
    const QString saved = Save(*doc, QStringLiteral("ava.otf"));
    // The source already holds A V at -80. The whole output must equal this one line, so a second
    // changed glyph pair would fail the test too.
    EXPECT_EQ(PairDifferences(source, saved), QStringLiteral("%1 %2 XAdvance -80 -120").arg(A).arg(V));

    const std::vector<ShapedGlyph> shaped = Shape(saved, QStringLiteral("AVA"));
    ASSERT_EQ(shaped.size(), 3u);
    // The final A has nothing after it, so its step is its plain advance. The first step should be
    // the width of A less 120.
    const std::vector<int> steps = PenSteps(layout, doc->GetAdvanceWidth(A));
    for (size_t i = 0; i < shaped.size(); ++i) {
        EXPECT_EQ(shaped[i].glyph, layout.kerned[i].glyph);
        EXPECT_EQ(shaped[i].ax, steps[i]) << i;
    }
}

TEST_F(KerningSavedFontTest, EditedVerticalPairShapesLikeTheColumnPreview)
{
    auto doc = OpenAj1Small();
    const uint16_t comma = GlyphOf(*doc, u'、');
    KerningPreviewLayout layout;
    RunKerningSheet(*doc, comma, [&](QWidget* d, CKerningSheet& sheet) {
        QWidget* p = &sheet.m_charPage;
        // The direction is switched before the text is entered, so that the value box shows the
        // vertical pair's -100 and the edit goes to the vertical kerning.
        QTest::mouseClick(Control<QRadioButton>(p, 1237), Qt::LeftButton);
        PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("、く"));
        EXPECT_EQ(Control<QLineEdit>(p, 1372)->text(), QStringLiteral("-100"));
        PasteInto(Control<QLineEdit>(p, 1372), QStringLiteral("-150"));
        layout = sheet.m_charPage.Preview()->CurrentLayout();
        Click(d, "ok");
    });
    const QString saved = Save(*doc, QStringLiteral("vertical.otf"));
    const std::vector<ShapedGlyph> shaped =
        Shape(saved, QStringLiteral("、く"), {QStringLiteral("--direction=ttb"), QStringLiteral("--features=vkrn")});
    ASSERT_EQ(shaped.size(), 2u);
    ASSERT_EQ(layout.kerned.size(), 2u);
    const std::vector<int> steps = PenSteps(layout, doc->GetAdvanceHeight(layout.kerned[1].glyph));
    for (size_t i = 0; i < shaped.size(); ++i) {
        EXPECT_EQ(shaped[i].glyph, layout.kerned[i].glyph);
        // HarfBuzz counts y upward, so an advance down the column is negative while the pen steps
        // are positive: a height of 1000 with -150 is a step of 850 and an ay of -850.
        EXPECT_EQ(-shaped[i].ay, steps[i]) << i;
    }
    // Ties the step to the typed value itself; the loop alone would also pass if preview and
    // shaper agreed on a wrong number.
    EXPECT_EQ(steps[0], doc->GetAdvanceHeight(layout.kerned[0].glyph) - 150);
}

TEST_F(KerningSavedFontTest, EditedClassPairIsSavedAndShaped)
{
    auto doc = OpenAj1Small();
    const QString source = FixturePath(QStringLiteral("aj1-small.otf"));
    const uint16_t L = GlyphOf(*doc, u'L');
    RunKerningSheet(*doc, L, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        QWidget* p = &sheet.m_groupPage;
        auto* pairs = Control<QAbstractItemView>(p, 1398);
        ASSERT_GE(RowCount(pairs), 1);
        EXPECT_EQ(CellText(pairs, 0, 0), QStringLiteral("1"));
        EXPECT_EQ(CellText(pairs, 0, 1), QStringLiteral("1"));
        EXPECT_EQ(CellText(pairs, 0, 2), QStringLiteral("-50"));
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(p, 1400)), 2); // L, P
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(p, 1399)), 3); // V, W, Y
        // No row is clicked first: the test relies on the value box standing for the pair in row 0
        // when the page opens.
        PasteInto(Control<QLineEdit>(p, 1403), QStringLiteral("-70"));
        Click(d, "ok");
    });
    const QString saved = Save(*doc, QStringLiteral("class.otf"));
    const std::vector<ShapedGlyph> before = Shape(source, QStringLiteral("LV"));
    const std::vector<ShapedGlyph> after = Shape(saved, QStringLiteral("LV"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].ax, doc->GetAdvanceWidth(L) - 70);
    EXPECT_EQ(before[0].ax, doc->GetAdvanceWidth(L) - 50);
    // P and Y are other members of the same two groups, so the one edited value must reach them as
    // well: it covers 2 * 3 = 6 pairs.
    EXPECT_EQ(Shape(saved, QStringLiteral("PY"))[0].ax, doc->GetAdvanceWidth(GlyphOf(*doc, u'P')) - 70);
    EXPECT_EQ(Shape(saved, QStringLiteral("FaFoPa")), Shape(source, QStringLiteral("FaFoPa")));
}

TEST_F(KerningSavedFontTest, OkWithoutEditsKeepsTheShapingOfTheSource)
{
    auto doc = OpenAj1Small();
    const QString source = FixturePath(QStringLiteral("aj1-small.otf"));
    RunKerningSheet(*doc, 0, [&](QWidget* d, CKerningSheet&) {
        // Shows the group page too, so that OK is pressed after both pages have been on screen.
        ShowKerningTab(d, 1);
        Click(d, "ok");
    });
    const QString saved = Save(*doc, QStringLiteral("unchanged.otf"));
    for (const QString& text : {QStringLiteral("LVAWPYFaFoTo"), QStringLiteral("く、て、と。")})
        EXPECT_EQ(Shape(saved, text), Shape(source, text)) << text.toStdString();
    // This comparison sees only pairs listed glyph by glyph; class pairs are covered by the
    // shaping above.
    EXPECT_TRUE(PairDifferences(source, saved).isEmpty());
}

// Writes the collection's first face as a font file of its own. With -c, sys.argv[1] is the first
// argument after the script.
const char kSplitFace[] = "import sys\nfrom fontTools.ttLib import TTCollection\n"
                          "TTCollection(sys.argv[1], lazy=True).fonts[0].save(sys.argv[2])\n";
// The new GPOS goes in as a DefaultTable, which holds raw bytes, so fontTools writes the program's
// table unchanged instead of parsing and compiling it again.
const char kReplaceGpos[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
font = TTFont(sys.argv[1], lazy=True)
table = DefaultTable('GPOS')
table.data = open(sys.argv[2], 'rb').read()
font['GPOS'] = table
font.save(sys.argv[3])
)";

TEST_F(KerningSavedFontTest, OkWithoutEditsKeepsTheShapingOfNotoClassSets)
{
    const QString face = m_dir.filePath(QStringLiteral("noto-jp.otf"));
    RunToEnd(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kSplitFace), kNoto, face});
    auto doc = OpenKerningFont(face);
    // Without class kerning in the face, the comparison at the end would prove nothing about class
    // sets.
    ASSERT_FALSE(doc->m_kernClasses.empty());
    RunKerningSheet(*doc, 0, [&](QWidget* d, CKerningSheet&) {
        ShowKerningTab(d, 1);
        Click(d, "ok");
    });
    ASSERT_TRUE(doc->RebuildGPOSForSave());
    const QString table = m_dir.filePath(QStringLiteral("GPOS.bin"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc->m_GPOSPlanned);
    // Closing flushes the buffered bytes, which the Python process is about to read.
    file.close();
    const QString rebuilt = m_dir.filePath(QStringLiteral("noto-rebuilt.otf"));
    RunToEnd(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReplaceGpos), face, table, rebuilt});
    // The split face is the reference, not the collection, so the two fonts compared differ by the
    // replaced GPOS alone.
    for (const QString& text : {QStringLiteral("AVATAR Toyota LY Wa"), QStringLiteral("「あ」、Ｔｏ")})
        EXPECT_EQ(Shape(rebuilt, text), Shape(face, text)) << text.toStdString();
}

} // namespace
