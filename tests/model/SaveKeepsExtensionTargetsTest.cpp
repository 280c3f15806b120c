// An edited GPOS that cannot be written with the font's table copied whole
// (a lookup written anew would lie out of its offsets' reach) leaves out the
// bytes no lookup reaches and moves the rest up: every Extension subtable
// kept as read must then point at the subtable it stood for, wherever that
// moved. Checked with fontTools, ots-sanitize and hb-shape.

#include "common/SharedLayoutFonts.h"
#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture whose glyphs (Adobe-Japan1 CIDs 0-7999) the tables name.
constexpr char kExtensionBase[] = "gpos-shared-set.otf";
// More than a 16-bit offset reaches: the table cannot be copied whole.
constexpr int kUnusedBytes = 70000;

struct ExtensionCase {
    const char* name;
    // The unused bytes lie before the Extension targets, or between them.
    bool gapBetweenTargets;
    // Both Extension lookups stand for one subtable.
    bool sharedTarget;
};

std::ostream& operator<<(std::ostream& os, const ExtensionCase& c)
{
    return os << c.name;
}

struct KanaGlyphs {
    uint16_t a, i, u, e;
};

KanaGlyphs ExtensionGlyphsOf(CKivrelDoc& doc)
{
    const auto glyph = [&](char16_t c) { return uint16_t(doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0)); };
    return {glyph(u'あ'), glyph(u'い'), glyph(u'う'), glyph(u'え')};
}

// 'kern' (lookup 0: あ-い -50, a pair subtable) and 'palt' and 'halt'
// (lookups 1 and 2, Extension lookups: あ and い moved), with unused bytes
// before or between the Extension targets.
QByteArray ExtensionTargetsGpos(const KanaGlyphs& g, const ExtensionCase& c)
{
    ByteWriter body;
    const size_t pair = body.size();
    for (int word : {1, 12, 0x0004, 0, 1, 18, 1, 1, int(g.a), 1, int(g.i), -50})
        body.u16(uint32_t(word) & 0xFFFF);
    const auto single = [&](uint16_t glyph, int placement, int advance) {
        const size_t at = body.size();
        for (int word : {1, 10, 0x0005, placement, advance, 1, 1, int(glyph)})
            body.u16(uint32_t(word) & 0xFFFF);
        return at;
    };
    if (!c.gapBetweenTargets)
        body.zeros(kUnusedBytes);
    const size_t palt = single(g.a, -30, -60);
    if (c.gapBetweenTargets)
        body.zeros(kUnusedBytes);
    const size_t halt = c.sharedTarget ? palt : single(g.i, -100, -200);
    LayoutTablePlan plan;
    plan.features = {{"halt", {2}}, {"kern", {0}}, {"palt", {1}}};
    plan.lookups = {{2, false, {pair}}, {1, true, {palt}}, {1, true, {halt}}};
    plan.body = body.take();
    return AssembleLayoutTable(plan);
}

// What fontTools reads behind each Extension subtable of the font's GPOS,
// lookup by lookup.
std::string ExtensionTargetsRead(const QString& font)
{
    const std::optional<QByteArray> read = RunFontTools(QStringLiteral(R"(
import io, sys
from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gpos = font["GPOS"].table
for index, lookup in enumerate(gpos.LookupList.Lookup):
    if lookup.LookupType != 9:
        continue
    for subtable in lookup.SubTable:
        out = io.BytesIO()
        writer = XMLWriter(out, newlinestr="\n")
        subtable.ExtSubTable.toXML(writer, font)
        print(index, out.getvalue().decode())
)"),
                                                          {font});
    return read ? read->toStdString() : std::string("fontTools could not read the font");
}

class SaveKeepsExtensionTargets : public RecordedMessagesTest, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(SaveKeepsExtensionTargets, EachPointsAtTheSubtableItStoodFor)
{
    const ExtensionCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.otf"));
    {
        CKivrelDoc base;
        base.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(base.LoadFontFile(FixturePath(QString::fromLatin1(kExtensionBase))));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FontWithLayout(FixturePath(QString::fromLatin1(kExtensionBase)),
                                  ExtensionTargetsGpos(ExtensionGlyphsOf(base), c), QByteArray()));
    }
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    const KanaGlyphs g = ExtensionGlyphsOf(doc);
    ASSERT_EQ(doc.m_palt, (std::vector<GPOS_palt>{{g.a, -30, -60}}));
    // A pair of a new first glyph: the pair lookup is written anew.
    doc.SetKernPairs(g.u, {{g.e, -40}});
    doc.SetModifiedFlag(true);
    const QString saved = dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    // The unused bytes were left out.
    ASSERT_LT(LoadFontFile(saved)->table("GPOS").size(), kUnusedBytes);

    EXPECT_TRUE(Sanitizes(saved));
    EXPECT_EQ(ExtensionTargetsRead(saved), ExtensionTargetsRead(source));
    CKivrelDoc reopened;
    reopened.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(reopened.LoadFontFile(saved));
    EXPECT_EQ(reopened.m_palt, doc.m_palt);
    const QStringList shapes = {QStringLiteral("--text=あい --features=palt"), QStringLiteral("--text=あい --features=halt"),
                                QStringLiteral("--text=あいうえ")};
    for (const QString& shape : shapes) {
        const QStringList arguments = shape.split(u' ') + QStringList{QStringLiteral("--no-glyph-names")};
        const ProgramRun before = RunProgram(QStringLiteral("hb-shape"), QStringList{source} + arguments);
        const ProgramRun after = RunProgram(QStringLiteral("hb-shape"), QStringList{saved} + arguments);
        ASSERT_EQ(before.exitCode, 0) << before.output.toStdString();
        if (shape.contains(QStringLiteral("うえ")))
            EXPECT_NE(after.output, before.output) << "the new pair kerns";
        else
            EXPECT_EQ(after.output, before.output) << shape.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, SaveKeepsExtensionTargets,
                         testing::Values(ExtensionCase{"UnusedBytesBeforeTheTargets", false, false},
                                         ExtensionCase{"UnusedBytesBetweenTheTargets", true, false},
                                         ExtensionCase{"UnusedBytesBeforeATargetTwoExtensionsShare", false, true}),
                         [](const testing::TestParamInfo<ExtensionCase>& info) { return std::string(info.param.name); });

} // namespace
