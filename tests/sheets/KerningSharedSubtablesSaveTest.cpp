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
