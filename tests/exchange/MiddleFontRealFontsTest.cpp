// The intermediate-weight font of Noto Sans CJK JP Regular and Bold (faces
// split from the packaged collections) at 50 %, checked against independent
// readers: the sanitizer and fontTools take the output, FreeType draws every
// glyph blended in its stored order as the point-wise blend of FreeType's
// outlines of the two sources, and the log names exactly the glyphs whose
// point counts differ.

#include "ExternalTools.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "exchange/MiddleFontJob.h"
#include "exchange/OutlineBlend.h"
#include "formats/Type2Encoder.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace {

// Runs the middle-font job on two large real fonts and judges the result with tools that share no
// code with the job. Python cuts one face out of each collection into a temporary folder,
// FixedHost answers the job's question for an output path, and RunMiddleFontJob leaves a font and
// a log in that folder. ReadLog turns the log into a map, and the glyph loop uses it to decide
// what the output outline must look like. The output is read only after the job has reported
// Finished.
const QString kRegular = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString kBold = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");

bool SplitFirstFace(const QString& collection, const QString& target)
{
    // The two paths go in as separate arguments after the script text, so they arrive as
    // sys.argv[1] and sys.argv[2] and need no quoting. With lazy=True fontTools loads tables on
    // demand instead of parsing the whole collection first.
    const ToolRun run = RunTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys; from fontTools.ttLib import TTCollection; "
                                                "TTCollection(sys.argv[1], lazy=True).fonts[0].save(sys.argv[2])"),
                                 collection, target});
    // An uncaught Python exception ends the interpreter with exit code 1, so an absent collection
    // or an absent fontTools module gives false here and stops the test at its ASSERT.
    return run.exitCode == 0;
}

// Stands in for the user interface of the job: the path is the same whatever the job proposes, and
// the caller owns the progress object it gets.
class FixedHost : public MiddleFontJobHost {
public:
    explicit FixedHost(QString path) : m_path(std::move(path)) {}
    QString AskOutputPath(const QString&, bool) override { return m_path; }
    std::unique_ptr<IJobProgress> StartProgress() override { return std::make_unique<NullJobProgress>(); }

private:
    QString m_path;
};

// CID -> reason of each log line.
std::map<int, QString> ReadLog(const QString& path)
{
    QFile file(path);
    std::map<int, QString> lines;
    // A log that cannot be opened gives an empty map; the first glyph with differing point counts
    // then fails the lookup in the test.
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // The first two bytes are skipped, where a UTF-16 file has its byte order mark. The rest is
    // taken as code units in the host's byte order, hence half the byte count.
    const QByteArray bytes = file.readAll().mid(2);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // Group 1 is the number and group 2 the reason after the tab; a parenthesised part between
    // them is accepted but not captured, so "CID=12(x)\treason" gives 12 and "reason".
    static const QRegularExpression line(QStringLiteral("^CID=(\\d+)(?:\\(.+\\))?\\t(.+)$"));
    for (const QString& each : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(each);
        EXPECT_TRUE(match.hasMatch()) << each.toStdString();
        lines[match.captured(1).toInt()] = match.captured(2);
    }
    return lines;
}

// The four-iterator form of std::equal gives false for different lengths instead of reading past
// the shorter outline. Coordinates are ignored.
bool FlagsCorrespond(const std::vector<CGlyphPoint>& a, const std::vector<CGlyphPoint>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CGlyphPoint& p, const CGlyphPoint& q) { return p.flags == q.flags; });
}

TEST(MiddleFontRealFonts, NotoRegularAndBoldAtHalfway)
{
    QTemporaryDir folder;
    const QString regular = folder.filePath(QStringLiteral("NotoSansCJKjp-Regular.otf"));
    const QString bold = folder.filePath(QStringLiteral("NotoSansCJKjp-Bold.otf"));
    ASSERT_TRUE(SplitFirstFace(kRegular, regular));
    ASSERT_TRUE(SplitFirstFace(kBold, bold));
    const QString output = folder.filePath(QStringLiteral("NotoSansCJKjp-Regular_P50.otf"));
    FixedHost host(output);
    MiddleFileSettings values;
    values.font1Path = regular;
    values.font2Path = bold;
    values.rate = 50;
    // Emptied first, so that the count of one message below belongs to this run.
    MessageRecorder::instance().clear();
    AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
    const MiddleFontJobEnd end = RunMiddleFontJob(values, host);
    ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
    EXPECT_TRUE(MessageRecorder::instance().last().text.startsWith(QStringLiteral("エラーが発生した文字があります。")));
    AppFolders::setProgramFolderOverride(QString());
    ASSERT_EQ(end, MiddleFontJobEnd::Finished);
    MessageRecorder::instance().clear();

    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {output});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    // Counting the CharStrings makes fontTools parse the CFF table; opening the font alone would
    // leave that table unread.
    const ToolRun fontTools = RunTool(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral("-c"),
                                       QStringLiteral("import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                                      "print(len(f['CFF '].cff[0].CharStrings))"),
                                       output});
    EXPECT_EQ(fontTools.exitCode, 0) << fontTools.output.toStdString();

    const std::map<int, QString> log = ReadLog(folder.filePath(QString::fromUtf8(kMiddleFontLogName)));
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(output);
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(regular);
    const FreeTypeOutlineFace two = FreeTypeOutlineFace::FromFile(bold);
    // The same index addresses a glyph in the three fonts and, in the lookup below, a CID in the
    // log, so the test relies on CID and glyph index being equal in these faces.
    ASSERT_EQ(out.NumGlyphs(), one.NumGlyphs());
    int blendedInStoredOrder = 0, differentCounts = 0;
    for (int glyph = 0; glyph < one.NumGlyphs(); ++glyph) {
        const auto p1 = one.ClosedOutline(glyph), p2 = two.ClosedOutline(glyph), o = out.ClosedOutline(glyph);
        ASSERT_TRUE(p1 && p2 && o) << glyph;
        const auto logged = log.find(glyph);
        if (p1->size() != p2->size()) {
            ++differentCounts;
            ASSERT_NE(logged, log.end()) << glyph;
            EXPECT_EQ(logged->second, QStringLiteral("制御点数が異なる。")) << glyph;
            EXPECT_EQ(*o, *p1) << glyph; // font 1's outline stays
            continue;
        }
        EXPECT_TRUE(logged == log.end() || logged->second == QStringLiteral("制御点の種別が異なる。")) << glyph;
        // Pairs that correspond only after reordering, or not at all, are left out: the expected
        // points below are built in stored order.
        if (!FlagsCorrespond(*p1, *p2))
            continue;
        EXPECT_EQ(logged, log.end()) << glyph;
        // The writer drops only points a charstring cannot tell apart
        // (repeated points): the blend is compared as the writer stores it.
        std::vector<CGlyphPoint> expected = BlendPoints({BlendPairStatus::Chosen, *p1, *p2}, 50, 1.0);
        CleanOutlineForEncoding(expected);
        ASSERT_EQ(o->size(), expected.size()) << glyph;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ((*o)[i].x, expected[i].x) << glyph << ":" << i;
            ASSERT_EQ((*o)[i].y, expected[i].y) << glyph << ":" << i;
        }
        ++blendedInStoredOrder;
    }
    // Without these lower bounds the loop could pass by skipping its comparisons through the two
    // `continue` paths.
    EXPECT_GT(blendedInStoredOrder, 10000);
    EXPECT_GT(differentCounts, 0);
}

} // namespace
