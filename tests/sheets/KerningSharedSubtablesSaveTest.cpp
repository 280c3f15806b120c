// A pair typed on the kerning sheet and saved keeps every other subtable
// of the font that reads, however many subtables share one Coverage, class
// definitions or even their records: the save's check of the table counts
// each shared structure once, and tells of no damage where there is none.
// fontTools reads every other lookup back as the font held it, and HarfBuzz
// shapes the saved font as the source under every script the font has.

#include "KerningShaping.h"
#include "KerningSheetDriver.h"

#include <QTemporaryDir>

namespace {

class KerningSharedSubtablesSave : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
    }
    // Types A-W -50 on the per-character page, then OK.
    static void TypeNewPair(CKivrelDoc& doc)
    {
        RunKerningSheet(doc, GlyphOf(doc, u'A'), [&](QWidget* d, CKerningSheet& sheet) {
            QWidget* p = &sheet.m_charPage;
            PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("AW"));
            PasteInto(Control<QLineEdit>(p, 1372), QStringLiteral("-50"));
            Click(d, "ok");
        });
    }
    // check_kept_lookups.py's findings: every lookup but kern's kept, GSUB
    // untouched, and the shaping of `texts` with every positioning feature
    // the same under DFLT (asked as Greek, which the font lacks), kana and latn.
    static QString KeptLookupDifferences(const QString& source, const QString& saved, const QStringList& texts)
    {
        QStringList arguments{TestDataPath(QStringLiteral("check_kept_lookups.py")), source, saved,
                              QStringLiteral("kern")};
        for (const char* script : {"grek", "kana", "latn"}) {
            for (const QString& text : texts)
                arguments << QStringLiteral("--same")
                          << QStringLiteral("--script=%1 --features=halt,palt,dist,kern --text=%2")
                                 .arg(QString::fromLatin1(script), text);
        }
        return RunToEnd(QStringLiteral("/usr/bin/python3"), arguments);
    }
    QTemporaryDir m_dir;
};

TEST_F(KerningSharedSubtablesSave, TypedPairKeepsEverySubtableThatReads)
{
    struct Case {
        const char* font;
        const char* shares;
    } const cases[] = {
        {"keep-shared-cover-lookups.otf", "one Coverage of every glyph, 200 halt lookups' single adjustments"},
        {"keep-shared-cover-subtables.otf", "one Coverage of every glyph, 200 single adjustments of one lookup"},
        {"keep-shared-cover-classes.otf", "one Coverage and class definitions, 200 dist lookups' class subtables"},
        {"keep-overlapping-classes.otf", "780 dist class subtables each lying over the next one's head"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + ": " + c.shares);
        const QString source = FixturePath(QString::fromLatin1(c.font));
        auto doc = OpenKerningFont(source);
        const uint16_t A = GlyphOf(*doc, u'A');
        TypeNewPair(*doc);
        const QString saved = m_dir.filePath(QString::fromLatin1(c.font));
        EXPECT_TRUE(doc->WriteFontFile(saved));
        // Neither the pair nor the save told of anything: no part called damaged.
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(KeptLookupDifferences(source, saved, {QStringLiteral("あいうあA"), QStringLiteral("AVAう")}),
                  QString());
        EXPECT_EQ(Shape(source, QStringLiteral("AW"))[0].ax, doc->GetAdvanceWidth(A));
        EXPECT_EQ(Shape(saved, QStringLiteral("AW"))[0].ax, doc->GetAdvanceWidth(A) - 50);
    }
}

// The pair subtables of the font's 'dist' as the bytes say: for each, its
// Coverage's glyphs and each pair set's bytes with the device tables its
// records name; each distinct pair set read once (fontTools would expand
// it once per subtable naming it).
const char kDistPairSets[] = R"(
import hashlib, struct, sys
from fontTools.ttLib import TTFont
gpos = TTFont(sys.argv[1]).reader['GPOS']
u16 = lambda at: struct.unpack_from('>H', gpos, at)[0]
features, lookups = u16(6), u16(8)
indexes = []
for f in range(u16(features)):
    if gpos[features + 2 + 6 * f:features + 6 + 6 * f] == b'dist':
        table = features + u16(features + 6 + 6 * f)
        indexes += [u16(table + 4 + 2 * i) for i in range(u16(table + 2))]
seen = {}
def pair_set(at, size):
    if at not in seen:
        count = u16(at)
        devices = [gpos[at + u16(at + 2 + size * r + size - 2):][:8] for r in range(count)]
        seen[at] = hashlib.sha1(bytes(gpos[at:at + 2 + size * count]) + b''.join(devices)).hexdigest()[:12]
    return seen[at]
for index in indexes:
    lookup = lookups + u16(lookups + 2 + 2 * index)
    for s in range(u16(lookup + 4)):
        at = lookup + u16(lookup + 6 + 2 * s)
        coverage = at + u16(at + 2)
        glyphs = [u16(coverage + 4 + 2 * g) for g in range(u16(coverage + 2))]
        sets = [pair_set(at + u16(at + 10 + 2 * k), 6) for k in range(u16(at + 8))]
        print(u16(at), u16(at + 4), glyphs, sets)
)";

// One pair set of device records that 2,000 pair subtables name: checked
// once, it is affordable, and every subtable reads. HarfBuzz checks it once
// per name and takes no GPOS of the font, and fontTools would expand it per
// name, so the bytes and the program's own reading judge the save.
TEST_F(KerningSharedSubtablesSave, PairBesideSubtablesSharingAPairSetOfDeviceRecordsIsSaved)
{
    const QString source = FixturePath(QStringLiteral("keep-shared-device-set.otf"));
    auto doc = OpenKerningFont(source);
    TypeNewPair(*doc);
    const QString saved = m_dir.filePath(QStringLiteral("shared-device-set.otf"));
    EXPECT_TRUE(doc->WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    const auto distOf = [](const QString& font) {
        return RunToEnd(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kDistPairSets), font});
    };
    const QString dist = distOf(source);
    EXPECT_EQ(dist.split(u'\n', Qt::SkipEmptyParts).size(), 2000);
    EXPECT_EQ(distOf(saved), dist);
    auto reopened = OpenKerningFont(saved);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(reopened->GetKernPairs(GlyphOf(*reopened, u'A'), pairs));
    const GPOS_kern2 typed{GlyphOf(*reopened, u'W'), -50};
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), typed), pairs.end());
}

// A table whose check would read more than a table of its size may hold
// (2,000 class subtables, each lying over the heads of the next ones, their
// records device offsets): the check cannot tell which subtables read, so
// the pair is refused as it is typed, and nothing of the font's GPOS is
// called damaged or left out of the save: it goes back byte for byte.
TEST_F(KerningSharedSubtablesSave, PairOnATableTooCostlyToCheckIsRefusedAndTheTableKept)
{
    const QString source = FixturePath(QStringLiteral("keep-unaffordable-classes.otf"));
    auto doc = OpenKerningFont(source);
    TypeNewPair(*doc);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("確かめられません")))
        << recorder().last().text.toStdString();
    EXPECT_FALSE(recorder().last().text.contains(QStringLiteral("壊れていて読めない")));
    recorder().clear();
    doc->SetModifiedFlag(true);
    const QString saved = m_dir.filePath(QStringLiteral("unaffordable.otf"));
    EXPECT_TRUE(doc->WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    static const char kSameGpos[] = "import sys\nfrom fontTools.ttLib import TTFont\n"
                                    "print(TTFont(sys.argv[1]).reader['GPOS'] == TTFont(sys.argv[2]).reader['GPOS'])\n";
    EXPECT_EQ(RunToEnd(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kSameGpos), source, saved}),
              QStringLiteral("True"));
}

} // namespace
