// Layout tables that name one Coverage, class matrix or run of bytes from
// many subtables open bounded by their budget: what is shared is read once,
// every record the open keeps is paid for (class matrices included), a
// lookup's later single subtables add nothing for the glyphs an earlier one
// covers (no shaper applies them), and a table past its budget is told by
// its size and saved as read. Small tables made at test time, each past
// the least budget a table has if every name were read and kept anew.

#include "common/MessageRecorder.h"
#include "common/SharedLayoutFonts.h"
#include "common/TestSupport.h"
#include "formats/GposReadBudget.h"
#include "formats/GsubReach.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// The fixture whose 8,000 glyphs the tables below name.
constexpr char kBase[] = "gpos-shared-set.otf";
constexpr int kSharedGlyphs = 2000;

enum class Outcome {
    // Every subtable reads: what a shaper applies is kept whole.
    Whole,
    // Some subtables go past the budget: the feature is told as too large.
    PastBudget,
    // Some subtables lie outside the table.
    Damaged,
};

struct SharedReadCase {
    const char* name;
    std::function<QByteArray()> gpos;
    std::function<QByteArray()> gsub;
    uint32_t feature;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const SharedReadCase& c)
{
    return os << c.name;
}

QByteArray CutShort(QByteArray table, int bytes)
{
    table.chop(bytes);
    return table;
}

// Records the document keeps from GPOS: the single adjustments, each pair
// list once with its entries, and the class sets' glyphs, ranges and values.
uint64_t HeldFromGpos(const CKivrelDoc& doc)
{
    uint64_t held = doc.m_palt.size() + doc.m_vpal.size();
    std::set<const void*> lists;
    for (const auto* store : {&doc.m_kern, &doc.m_vkrn}) {
        for (const GPOS_PairEntry& entry : *store) {
            held += 1;
            if (lists.insert(entry.pairs.Identity()).second)
                held += entry.pairs.size();
        }
    }
    for (const auto* store : {&doc.m_kernClasses, &doc.m_vkrnClasses}) {
        for (const KerningClassPairValues& set : *store)
            held += set.coverage.size() + set.firstClasses.size() + set.secondClasses.size() + set.values.size();
    }
    return held;
}

uint64_t HeldFromGsub(const CKivrelDoc& doc)
{
    uint64_t held = doc.m_vert.size() + doc.m_vrt2.size() + doc.m_aaltSingles.size();
    for (const CLMT_AlternateTrad& set : doc.m_aaltAlternates)
        held += 1 + set.alternates.size();
    return held;
}

// The class cells the kept sets were read from: every set names each glyph
// a class of its own.
uint64_t ClassCellsRead(const CKivrelDoc& doc)
{
    uint64_t cells = 0;
    for (const KerningClassPairValues& set : doc.m_kernClasses)
        cells += uint64_t(set.firstClasses.size()) * set.secondClasses.size();
    return cells;
}

// hb-shape's glyphs and positions for "!" under `options`.
std::string ShapedExclamation(const QString& font, const char* options)
{
    const ProgramRun run = RunProgram(QStringLiteral("hb-shape"), {font, QStringLiteral("--text=!"),
                                                                   QStringLiteral("--no-glyph-names"),
                                                                   QString::fromLatin1(options)});
    return run.output.toStdString();
}

class SharedLayoutRead : public RecordedMessagesTest, public testing::WithParamInterface<SharedReadCase> {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        const SharedReadCase& c = GetParam();
        gpos = c.gpos ? c.gpos() : QByteArray();
        gsub = c.gsub ? c.gsub() : QByteArray();
        ASSERT_FALSE(gpos.isEmpty() && gsub.isEmpty());
        path = dir.filePath(QStringLiteral("shared.otf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FontWithLayout(FixturePath(QString::fromLatin1(kBase)), gpos, gsub));
        file.close();
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(path));
        toldAtOpen = recorder().messages();
        recorder().clear();
    }

    QTemporaryDir dir;
    QString path;
    QByteArray gpos;
    QByteArray gsub;
    CKivrelDoc doc;
    std::vector<MessageRequest> toldAtOpen;
};

TEST_P(SharedLayoutRead, KeepsWhatAShaperAppliesWithinTheBudgetAndSavesTheTablesAsRead)
{
    const SharedReadCase& c = GetParam();
    const uint32_t tag = c.feature;
    if (!gpos.isEmpty()) {
        const ReadBudget budget = GposReadBudget(ByteReader(gpos));
        EXPECT_LE(HeldFromGpos(doc), budget.heldLeft());
        EXPECT_LE(ClassCellsRead(doc), budget.left());
        const LayoutReadDamage& damage = doc.m_GPOSDamage;
        EXPECT_FALSE(damage.lists);
        EXPECT_EQ(damage.pastBudget, (c.outcome == Outcome::PastBudget ? std::vector<uint32_t>{tag} : std::vector<uint32_t>{}));
        EXPECT_EQ(damage.features, (c.outcome == Outcome::Damaged ? std::vector<uint32_t>{tag} : std::vector<uint32_t>{}));
        // Told as the table's size, or as damage, once the kerning is asked for.
        doc.TellGposDamageOnce();
        if (c.outcome == Outcome::Whole) {
            EXPECT_TRUE(recorder().empty());
        } else {
            ASSERT_FALSE(recorder().empty());
            EXPECT_TRUE(recorder().last().text.contains(c.outcome == Outcome::PastBudget
                                                            ? QStringLiteral("テーブルの大きさに見合わないほど大きくなるため")
                                                            : QStringLiteral("壊れていて読めないため")));
        }
    }
    if (!gsub.isEmpty()) {
        const ReadBudget budget = GsubReadBudget(ByteReader(gsub));
        EXPECT_LE(HeldFromGsub(doc), budget.heldLeft());
        const LayoutReadDamage& damage = doc.m_GSUBDamage;
        EXPECT_EQ(damage.pastBudget, (c.outcome == Outcome::PastBudget ? std::vector<uint32_t>{tag} : std::vector<uint32_t>{}));
        EXPECT_EQ(damage.features, (c.outcome == Outcome::Damaged ? std::vector<uint32_t>{tag} : std::vector<uint32_t>{}));
        // Told as the font opens.
        EXPECT_EQ(toldAtOpen.size(), c.outcome == Outcome::Whole ? 0u : 1u);
    }

    // A lookup of single subtables that all name one Coverage: the first
    // covers every glyph, and each keeps its value from it alone, as a
    // shaper applies it to "!" (glyph 2).
    if (c.outcome == Outcome::Whole && c.feature == MakeSfntTag("palt")) {
        ASSERT_EQ(doc.m_palt.size(), size_t(kSharedGlyphs));
        for (int g = 1; g <= kSharedGlyphs; ++g)
            EXPECT_EQ(doc.m_palt[size_t(g - 1)], (GPOS_SingleAdjustment{uint16_t(g), 0, -1})) << g;
        const auto advance = [&](const char* options) {
            const std::string shaped = ShapedExclamation(path, options);
            return std::stoi(shaped.substr(shaped.rfind('+') + 1));
        };
        EXPECT_EQ(advance("--features=palt") - advance("--features=-palt"), -1);
    }
    if (c.outcome == Outcome::Whole && !gsub.isEmpty()) {
        ASSERT_EQ(doc.m_vert.size(), size_t(kSharedGlyphs / 2));
        for (int g = 1; g <= kSharedGlyphs / 2; ++g)
            EXPECT_EQ(doc.m_vert[size_t(g - 1)], (CLMT_vert{uint16_t(g), uint16_t(g + 1)})) << g;
        EXPECT_TRUE(ShapedExclamation(path, "--direction=ttb").starts_with("[3=")) << ShapedExclamation(path, "--direction=ttb");
    }
    // A pair set read once is one list for every first glyph naming it alone.
    if (c.outcome == Outcome::Whole && !doc.m_kern.empty()) {
        EXPECT_EQ(doc.m_kern.size(), 2000u);
        for (const GPOS_PairEntry& entry : doc.m_kern)
            EXPECT_EQ(entry.pairs.Identity(), doc.m_kern.front().pairs.Identity()) << entry.first;
    }
    if (c.outcome != Outcome::Damaged)
        EXPECT_TRUE(Sanitizes(path));

    // Saved after an outline edit, both tables go back byte for byte.
    doc.SetModifiedFlag(true);
    const QString saved = dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    const std::optional<FontFileTables> tables = LoadFontFile(saved);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->table("GPOS"), gpos);
    EXPECT_EQ(tables->table("GSUB"), gsub);
}

SharedLayoutSizes Sizes(int lookups, int subtables, size_t fill = 0)
{
    SharedLayoutSizes sizes;
    sizes.lookups = lookups;
    sizes.subtablesPerLookup = subtables;
    sizes.glyphs = kSharedGlyphs;
    sizes.fill = fill;
    return sizes;
}

// Honest data beside the shared Coverage: a table that may read eight
// records a byte, and so each of the records made, yet keep only one.
constexpr size_t kFill = 200000;

INSTANTIATE_TEST_SUITE_P(
    Tables, SharedLayoutRead,
    testing::Values(
        // 3,000 subtables of one lookup name one Coverage of 2,000 glyphs:
        // six million records read anew for each name.
        SharedReadCase{"SinglesSharingACoverageInOneLookup", [] { return SharedCoverageSinglesGpos(Sizes(1, 3000)); },
                       nullptr, MakeSfntTag("palt"), Outcome::Whole},
        // 600 lookups, each applied on top of the one before: 1.2 million
        // records, past what the table may keep.
        SharedReadCase{"SinglesSharingACoverageAcrossLookups",
                       [] { return SharedCoverageSinglesGpos(Sizes(600, 1, kFill)); },
                       nullptr, MakeSfntTag("palt"), Outcome::PastBudget},
        SharedReadCase{"SubstitutionsSharingACoverageInOneLookup", nullptr,
                       [] { return SharedCoverageSubstitutionsGsub(Sizes(1, 3000)); }, MakeSfntTag("vert"), Outcome::Whole},
        SharedReadCase{"SubstitutionsSharingACoverageAcrossLookups", nullptr,
                       [] { return SharedCoverageSubstitutionsGsub(Sizes(1200, 1, kFill)); }, MakeSfntTag("vert"), Outcome::PastBudget},
        // Class matrices that overlap: ten million cells of 0 in 512 KB.
        SharedReadCase{"OverlappingClassMatricesOfZeros",
                       [] { return OverlappingClassesGpos(Sizes(8, 40), false); }, nullptr, MakeSfntTag("kern"), Outcome::PastBudget},
        // Three million cells that all kern: fewer than the table may read,
        // more than it may keep.
        SharedReadCase{"OverlappingClassMatricesThatKern",
                       [] { return OverlappingClassesGpos(Sizes(8, 12), true); }, nullptr, MakeSfntTag("kern"), Outcome::PastBudget},
        // One pair set of 400 pairs that 100 subtables name, each for 20
        // first glyphs of its own: read and held once.
        SharedReadCase{"APairSetSharedAcrossSubtables",
                       [] {
                           SharedLayoutSizes sizes = Sizes(1, 100);
                           sizes.glyphs = 400;
                           return SharedPairSetGpos(sizes, false);
                       },
                       nullptr, MakeSfntTag("kern"), Outcome::Whole},
        // The same 20 first glyphs in every subtable: each gathers the
        // pairs of all 100 into a list of its own, four million in all.
        SharedReadCase{"APairSetSharedByTheSameFirstGlyphs",
                       [] { return SharedPairSetGpos(Sizes(1, 100, 600000), true); }, nullptr, MakeSfntTag("kern"),
                       Outcome::PastBudget},
        // The shared Coverage cut off the table: every subtable is damaged.
        SharedReadCase{"SinglesSharingACoverageOutsideTheTable",
                       [] { return CutShort(SharedCoverageSinglesGpos(Sizes(1, 3000)), 10); }, nullptr, MakeSfntTag("palt"),
                       Outcome::Damaged},
        SharedReadCase{"SubstitutionsSharingACoverageOutsideTheTable", nullptr,
                       [] { return CutShort(SharedCoverageSubstitutionsGsub(Sizes(1, 3000)), 10); }, MakeSfntTag("vert"),
                       Outcome::Damaged},
        // The last window's class definitions cut off: its subtables are
        // damaged, the others read as far as the budget goes.
        SharedReadCase{"OverlappingClassMatricesCutShort",
                       [] { return CutShort(OverlappingClassesGpos(Sizes(1, 12), true), 8); }, nullptr, MakeSfntTag("kern"),
                       Outcome::Damaged}),
    [](const testing::TestParamInfo<SharedReadCase>& info) { return std::string(info.param.name); });

} // namespace
