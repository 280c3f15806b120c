// The batch copy between fonts of every keying a Japanese font comes in: a
// CID typed is the CID each font's charset gives (a subset's glyphs are not
// numbered by CID), a character is a character, and a name-keyed font keeps
// its glyph numbers as its CIDs. Saved fonts are read back with fontTools.

#include "ExternalTools.h"
#include "JobTestSupport.h"
#include "common/TestSupport.h"
#include "exchange/BatchCopyJob.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// One kind of font, in a light design (the source) and a bold one (the
// destination, so that what lands shows).
struct FontKindFixtures {
    const char* name;
    const char* light;
    const char* bold;
};

const FontKindFixtures kKinds[] = {
    {"Adobe-Japan1, glyph = CID", "blend-1.otf", "blend-2.otf"},
    {"Adobe-Japan1 subset", "kinds-aj1-subset.otf", "kinds-aj1-subset-bold.otf"},
    {"name-keyed Japanese", "kinds-named-ja.otf", "kinds-named-ja-bold.otf"},
    {"Adobe-Identity-0", "kinds-identity.otf", "kinds-identity-bold.otf"},
    {"Latin", "kinds-latin.otf", "kinds-latin-bold.otf"},
};

// The outlines fontTools reads under each key of each font: "path|key".
std::map<QString, QString> Outlines(const std::vector<std::pair<QString, QStringList>>& fonts)
{
    // The script names the keys of every font but the first by their font.
    QStringList flat;
    for (size_t i = 0; i < fonts.size(); ++i) {
        flat << (i == 0 ? fonts[i].first : u'@' + fonts[i].first);
        flat << fonts[i].second;
    }
    const ToolRun run = RunDataScript(QStringLiteral("glyph_outlines.py"), flat);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    std::map<QString, QString> outlines;
    const QMap<QString, QString> values = KeyValues(run.output);
    for (auto it = values.begin(); it != values.end(); ++it)
        outlines[it.key().contains(u'|') ? it.key() : fonts.front().first + u'|' + it.key()] = it.value();
    return outlines;
}

class CopyAcrossFontKinds : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        LinkTemplatesBesideProgram();
    }
    QString Copy(const QString& fixture, const QString& name) const
    {
        const QString target = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(FixturePath(fixture), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    static bool Run(const QString& source, const QString& destination, int codeKind, uint32_t code)
    {
        BatchCopyRequest request;
        request.sourcePath = source;
        request.destinationPath = destination;
        request.codeKind = codeKind;
        request.from = request.to = request.firstTarget = code;
        request.sameCode = true;
        request.supplement = 3;
        CBatchCopyJob job(request);
        CountingProgress progress;
        return job.Prepare() && job.Copy(progress) && job.Finish();
    }
    QTemporaryDir dir;
};

// Every source kind into every destination kind, and into a new Std font,
// by a typed CID: the glyph of that CID in the source (by its charset; a
// name-keyed font's glyph of that number) lands on the destination's glyph
// of that CID; where either font has none, nothing changes. 843 is あ in
// Adobe-Japan1, 6 is あ in the name-keyed and Identity fonts.
TEST_F(CopyAcrossFontKinds, ATypedCidIsTheCidOfEachFontsCharset)
{
    const QStringList keys = {QStringLiteral("cid:843"), QStringLiteral("cid:6"), QStringLiteral("uni:3042")};
    for (const uint32_t cid : {843u, 6u}) {
        const QString key = QStringLiteral("cid:%1").arg(cid);
        for (const FontKindFixtures& from : kKinds) {
            const QString source = FixturePath(QString::fromUtf8(from.light));
            std::vector<std::pair<QString, QStringList>> read = {{source, keys}};
            std::vector<QString> destinations;
            for (const FontKindFixtures& to : kKinds) {
                const QString name = QStringLiteral("%1-%2-%3").arg(cid).arg(&from - kKinds).arg(&to - kKinds);
                destinations.push_back(Copy(QString::fromUtf8(to.bold), name + QStringLiteral(".otf")));
                read.push_back({FixturePath(QString::fromUtf8(to.bold)), keys});
            }
            const QString fresh = dir.filePath(QStringLiteral("%1-%2-new.otf").arg(cid).arg(&from - kKinds));
            for (const QString& destination : destinations)
                ASSERT_TRUE(Run(source, destination, CodeKind::Cid, cid)) << from.name;
            ASSERT_TRUE(Run(source, fresh, CodeKind::Cid, cid)) << from.name;
            EXPECT_TRUE(NothingShown()) << from.name;
            for (const QString& destination : destinations)
                read.push_back({destination, keys});
            read.push_back({fresh, keys});
            const std::map<QString, QString> outlines = Outlines(read);
            const QString copied = outlines.at(source + u'|' + key);
            for (size_t i = 0; i < destinations.size(); ++i) {
                const QString before = FixturePath(QString::fromUtf8(kKinds[i].bold));
                const QString after = destinations[i];
                const bool lands = copied != QStringLiteral("none") && copied != QStringLiteral("empty")
                    && outlines.at(before + u'|' + key) != QStringLiteral("none");
                const std::string row = std::string(from.name) + " into " + kKinds[i].name + ", CID " + std::to_string(cid);
                if (lands)
                    EXPECT_EQ(outlines.at(after + u'|' + key), copied) << row;
                // Another key of the glyph that took the copy (an Adobe-Japan1
                // font's あ is both CID 843 and U+3042) changes with it.
                for (const QString& other : keys)
                    if (!lands || outlines.at(before + u'|' + other) != outlines.at(before + u'|' + key))
                        EXPECT_EQ(outlines.at(after + u'|' + other), outlines.at(before + u'|' + other))
                            << row << ", " << other.toStdString();
            }
            // A new Std font numbers its glyphs by CID: the source's glyph of
            // the CID lands there, and nowhere else.
            const std::string row = std::string(from.name) + " into a new font, CID " + std::to_string(cid);
            if (copied != QStringLiteral("none") && copied != QStringLiteral("empty"))
                EXPECT_EQ(outlines.at(fresh + u'|' + key), copied) << row;
            if (cid != 843 && outlines.at(source + QStringLiteral("|uni:3042")) != QStringLiteral("none"))
                EXPECT_NE(outlines.at(fresh + QStringLiteral("|cid:843")), outlines.at(source + QStringLiteral("|uni:3042")))
                    << row;
        }
    }
}

// A character crosses as itself whatever the keying, by every code kind
// that names it: Unicode, Shift-JIS and JIS.
TEST_F(CopyAcrossFontKinds, ACharacterLandsOnTheDestinationsGlyphOfThatCharacter)
{
    struct Code {
        int kind;
        uint32_t code;
    } const codes[] = {{CodeKind::Unicode, 0x3042}, {CodeKind::ShiftJis, 0x82A0}, {CodeKind::Jis, 0x2422}};
    const QStringList keys = {QStringLiteral("uni:3042"), QStringLiteral("uni:41")};
    for (const Code& code : codes) {
        for (const FontKindFixtures& from : kKinds) {
            const QString source = FixturePath(QString::fromUtf8(from.light));
            std::vector<std::pair<QString, QStringList>> read = {{source, keys}};
            std::vector<QString> destinations;
            for (const FontKindFixtures& to : kKinds) {
                const QString name = QStringLiteral("%1-%2-%3.otf").arg(code.kind).arg(&from - kKinds).arg(&to - kKinds);
                destinations.push_back(Copy(QString::fromUtf8(to.bold), name));
                read.push_back({FixturePath(QString::fromUtf8(to.bold)), keys});
                ASSERT_TRUE(Run(source, destinations.back(), code.kind, code.code)) << from.name;
            }
            EXPECT_TRUE(NothingShown()) << from.name;
            for (const QString& destination : destinations)
                read.push_back({destination, keys});
            const std::map<QString, QString> outlines = Outlines(read);
            const QString copied = outlines.at(source + QStringLiteral("|uni:3042"));
            for (size_t i = 0; i < destinations.size(); ++i) {
                const QString before = FixturePath(QString::fromUtf8(kKinds[i].bold));
                const std::string row = std::string(from.name) + " into " + kKinds[i].name + ", kind "
                    + std::to_string(code.kind);
                const bool lands =
                    copied != QStringLiteral("none") && outlines.at(before + QStringLiteral("|uni:3042")) != QStringLiteral("none");
                EXPECT_EQ(outlines.at(destinations[i] + QStringLiteral("|uni:3042")),
                          lands ? copied : outlines.at(before + QStringLiteral("|uni:3042")))
                    << row;
                EXPECT_EQ(outlines.at(destinations[i] + QStringLiteral("|uni:41")), outlines.at(before + QStringLiteral("|uni:41")))
                    << row;
            }
        }
    }
}

// A copied glyph's kerning pairs land on the destination's glyph of each
// second character, whatever the keying and glyph order of either font: A-V
// -40, か-き -33 and か-く -22 in each kerned kind (a font keyed by name
// has no CIDs, so two of them share no glyph numbers), with no pair left
// out. HarfBuzz shapes the pairs in the saved destination.
TEST_F(CopyAcrossFontKinds, PairsLandOnTheDestinationsGlyphsOfTheirCharacters)
{
    const QStringList pairs = {QStringLiteral("AV"), QStringLiteral("かき"), QStringLiteral("かく")};
    const auto kerning = [&pairs](const QString& font) {
        return KeyValues(RunDataScript(QStringLiteral("pair_kerning.py"), QStringList{font} + pairs).output);
    };
    const QMap<QString, QString> kerned = {
        {QStringLiteral("AV"), QStringLiteral("-40")}, {QStringLiteral("かき"), QStringLiteral("-33")},
        {QStringLiteral("かく"), QStringLiteral("-22")}};
    for (const FontKindFixtures& from : kKinds) {
        const QString source = FixturePath(QString::fromUtf8(from.light));
        const QMap<QString, QString> given = kerning(source);
        if (given.value(QStringLiteral("AV")) != QStringLiteral("-40"))
            continue; // a kind the fixtures do not kern
        const bool kana = given.value(QStringLiteral("かき")) != QStringLiteral("missing");
        for (const FontKindFixtures& to : kKinds) {
            const std::string row = std::string(from.name) + " into " + to.name;
            recorder().clear();
            const QString before = FixturePath(QString::fromUtf8(to.bold));
            const QMap<QString, QString> held = kerning(before);
            if (held.value(QStringLiteral("AV")) != QStringLiteral("-40"))
                continue;
            const QString destination = Copy(QString::fromUtf8(to.bold),
                                             QStringLiteral("pairs-%1-%2.otf").arg(&from - kKinds).arg(&to - kKinds));
            ASSERT_TRUE(Run(source, destination, CodeKind::Unicode, 'A')) << row;
            if (kana)
                ASSERT_TRUE(Run(source, destination, CodeKind::Unicode, 0x304B)) << row;
            EXPECT_TRUE(NothingShown()) << row;
            const QMap<QString, QString> after = kerning(destination);
            for (const QString& pair : pairs) {
                const bool copied = pair == u"AV" || (kana && held.value(pair) != QStringLiteral("missing"));
                EXPECT_EQ(after.value(pair), copied ? kerned.value(pair) : held.value(pair)) << row << ", " << pair.toStdString();
            }
        }
    }
}

// すべての文字コード by CID from a subset puts each of its glyphs at its own
// CID of a new font, and nothing at the CIDs its glyph numbers would name.
TEST_F(CopyAcrossFontKinds, EveryGlyphOfASubsetGoesToItsOwnCid)
{
    const QString source = FixturePath(QStringLiteral("kinds-aj1-subset.otf"));
    const QString destination = dir.filePath(QStringLiteral("all.otf"));
    BatchCopyRequest request;
    request.sourcePath = source;
    request.destinationPath = destination;
    request.codeKind = CodeKind::Cid;
    request.allCodes = true;
    request.sameCode = true;
    request.supplement = 3;
    CBatchCopyJob job(request);
    CountingProgress progress;
    ASSERT_TRUE(job.Prepare() && job.Copy(progress) && job.Finish());
    EXPECT_TRUE(NothingShown());
    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {destination});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();

    QStringList own, numbers;
    for (const int cid : {34, 55, 843, 845, 852, 854, 856, 1200})
        own << QStringLiteral("cid:%1").arg(cid);
    for (int glyph = 1; glyph <= 8; ++glyph)
        numbers << QStringLiteral("cid:%1").arg(glyph);
    const std::map<QString, QString> outlines = Outlines({{source, own}, {destination, own + numbers}});
    for (const QString& key : own) {
        EXPECT_NE(outlines.at(source + u'|' + key), QStringLiteral("none")) << key.toStdString();
        EXPECT_EQ(outlines.at(destination + u'|' + key), outlines.at(source + u'|' + key)) << key.toStdString();
    }
    for (const QString& key : numbers)
        EXPECT_EQ(outlines.at(destination + u'|' + key), QStringLiteral("empty")) << key.toStdString();
}

} // namespace
