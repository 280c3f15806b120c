// The intermediate-weight font from two fixture fonts whose outlines
// correspond except where they are made not to: what the output holds (read
// back by FreeType, fontTools and the sanitizer), the log a user reads, the
// refusals, cancelling, and an existing output file.

#include "ExternalTools.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "exchange/MiddleFontJob.h"
#include "exchange/OutlineBlend.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string_view>

namespace {

const QString kLogName = QString::fromUtf8(kMiddleFontLogName);

class MiddleFontCountingProgress : public IJobProgress {
public:
    explicit MiddleFontCountingProgress(int abortAfter, int* asked) : m_abortAfter(abortAfter), m_asked(asked) {}
    void SetText(const QString&) override {}
    void SetPercent(int) override {}
    bool Aborted() override { return m_abortAfter >= 0 && ++*m_asked > m_abortAfter; }

private:
    int m_abortAfter;
    int* m_asked;
};

class TestHost : public MiddleFontJobHost {
public:
    QString outputPath;
    QString proposedName;
    int abortAfter = -1; // never
    int asked = 0;
    bool progressStarted = false;
    QString AskOutputPath(const QString& proposed, bool) override
    {
        proposedName = proposed;
        return outputPath;
    }
    std::unique_ptr<IJobProgress> StartProgress() override
    {
        progressStarted = true;
        return std::make_unique<MiddleFontCountingProgress>(abortAfter, &asked);
    }
};

class MiddleFontJob : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        // Font 1 is copied so that the log lands in the test's own folder.
        m_font1 = Copy(QStringLiteral("blend-1.otf"));
        m_host.outputPath = m_dir.filePath(QStringLiteral("out.otf"));
    }
    void TearDown() override { AppFolders::setProgramFolderOverride(QString()); }

    QString Copy(const QString& fixture)
    {
        const QString path = m_dir.filePath(fixture);
        QFile::copy(FixturePath(fixture), path);
        return path;
    }
    MiddleFontJobEnd Run(double rate, bool fixOrder = false, const QString& font2 = FixturePath("blend-2.otf"))
    {
        MiddleFileSettings values;
        values.font1Path = m_font1;
        values.font2Path = font2;
        values.rate = rate;
        values.rateText = QString::number(rate);
        values.fixOrder = fixOrder;
        return RunMiddleFontJob(values, m_host);
    }
    QString LogPath() const { return m_dir.filePath(kLogName); }
    QString LogText() const
    {
        QFile file(LogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 2 || bytes.left(2) != QByteArray("\xFF\xFE", 2))
            return QStringLiteral("(no mark)");
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }
    static std::vector<CGlyphPoint> Outline(const FreeTypeOutlineFace& face, int glyph)
    {
        return face.ClosedOutline(glyph).value_or(std::vector<CGlyphPoint>{});
    }

    QTemporaryDir m_dir;
    QString m_font1;
    TestHost m_host;
};

TEST_F(MiddleFontJob, HalfwayBlendWithTheRejectedGlyphsInTheLog)
{
    ASSERT_EQ(Run(50), MiddleFontJobEnd::Finished);
    EXPECT_EQ(m_host.proposedName, QStringLiteral("blend-1_P50.otf"));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("エラーが発生した文字があります。\nファイル「%1」の内容をご覧ください。")
                                 .arg(LogPath())));
    EXPECT_EQ(LogText(), QStringLiteral("CID=845(い)\t制御点数が異なる。\r\nCID=847(う)\t制御点の種別が異なる。\r\n"));

    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath("blend-1.otf"));
    const FreeTypeOutlineFace two = FreeTypeOutlineFace::FromFile(FixturePath("blend-2.otf"));
    ASSERT_TRUE(out.IsOpen());
    // Built on the template of font 1's Adobe-Japan1 supplement (7).
    EXPECT_EQ(out.NumGlyphs(), FreeTypeOutlineFace::FromFile(QStringLiteral(KIVREL_APP_DIR "/System/JapPr6N_2.bin")).NumGlyphs());
    const std::vector<CGlyphPoint> a = Outline(out, 843);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front().x, 120);
    EXPECT_EQ(a.front().y, 695);
    // Every other glyph is the point-wise mean of the two sources, and takes
    // font 1's advance (font 2's is 100 wider).
    for (const int glyph : {2, 34, 95, 842, 900, 1200}) {
        const std::vector<CGlyphPoint> blended = Outline(out, glyph), p1 = Outline(one, glyph), p2 = Outline(two, glyph);
        ASSERT_EQ(blended.size(), p1.size()) << glyph;
        ASSERT_EQ(p2.size(), p1.size()) << glyph;
        for (size_t i = 0; i < p1.size(); ++i) {
            EXPECT_EQ(blended[i].x, BlendCoordinate(p1[i].x, p2[i].x, 50, 1.0)) << glyph << ":" << i;
            EXPECT_EQ(blended[i].y, BlendCoordinate(p1[i].y, p2[i].y, 50, 1.0)) << glyph << ":" << i;
        }
        EXPECT_EQ(out.Advance(glyph), one.Advance(glyph)) << glyph;
    }
    // The rejected glyphs keep the template's (empty) outlines.
    EXPECT_TRUE(Outline(out, 845).empty());
    EXPECT_TRUE(Outline(out, 847).empty());
}

TEST_F(MiddleFontJob, BlendKeepsPointsOnStraightEdgesAndMidEdgeStarts)
{
    // か (CID 852): points in the middle of straight edges and a contour that
    // starts halfway along one; halfway, every point moves by half font 2's
    // shift (+40, -10).
    ASSERT_EQ(Run(50), MiddleFontJobEnd::Finished);
    const ToolRun same = RunDataScript(QStringLiteral("compare_points.py"),
                                       {FixturePath("blend-1.otf"), QStringLiteral("852"), m_host.outputPath,
                                        QStringLiteral("852"), QStringLiteral("20"), QStringLiteral("-5")});
    EXPECT_EQ(same.exitCode, 0) << same.output.toStdString();
}

TEST_F(MiddleFontJob, OutputPassesTheIndependentReaders)
{
    ASSERT_EQ(Run(-25), MiddleFontJobEnd::Finished);
    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {m_host.outputPath});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    const ToolRun fontTools = RunTool(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral("-c"),
                                       QStringLiteral("import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                                      "f['CFF '].cff[0].CharStrings; print(f['name'].getDebugName(1), "
                                                      "f['head'].unitsPerEm)"),
                                       m_host.outputPath});
    EXPECT_EQ(fontTools.exitCode, 0) << fontTools.output.toStdString();
    EXPECT_TRUE(fontTools.output.startsWith(QStringLiteral("KivrelTest Blend Light 1000"))) << fontTools.output.toStdString();
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
    const std::vector<CGlyphPoint> a = Outline(out, 843);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front().x, 90);
    EXPECT_EQ(a.front().y, 703);
}

TEST_F(MiddleFontJob, RateZeroReproducesFontOne)
{
    ASSERT_EQ(Run(0), MiddleFontJobEnd::Finished);
    EXPECT_EQ(m_host.proposedName, QStringLiteral("blend-1_P0.otf"));
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath("blend-1.otf"));
    int compared = 0;
    for (int glyph = 0; glyph < one.NumGlyphs(); ++glyph) {
        // い and う are rejected; お corresponds only in the normal form,
        // whose contour order is blended (the same points, sorted contours).
        if (glyph == 845 || glyph == 847 || glyph == 851)
            continue;
        EXPECT_EQ(Outline(out, glyph), Outline(one, glyph)) << glyph;
        compared += Outline(one, glyph).empty() ? 0 : 1;
    }
    EXPECT_GT(compared, 250);
    auto sorted = [](std::vector<CGlyphPoint> points) {
        std::vector<std::pair<int, int>> xy;
        for (const CGlyphPoint& p : points)
            xy.emplace_back(p.x, p.y);
        std::sort(xy.begin(), xy.end());
        return xy;
    };
    EXPECT_EQ(sorted(Outline(out, 851)), sorted(Outline(one, 851)));
}

TEST_F(MiddleFontJob, FixOrderPairsContoursStartedElsewhere)
{
    // え (CID 849): font 2's box starts at the opposite corner.
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath("blend-1.otf"));
    const std::vector<CGlyphPoint> p1 = Outline(one, 849);
    ASSERT_EQ(Run(100, false), MiddleFontJobEnd::Finished);
    const std::vector<CGlyphPoint> stored = Outline(FreeTypeOutlineFace::FromFile(m_host.outputPath), 849);
    recorder().clear();
    ASSERT_EQ(Run(100, true), MiddleFontJobEnd::Finished);
    const std::vector<CGlyphPoint> fixed = Outline(FreeTypeOutlineFace::FromFile(m_host.outputPath), 849);
    ASSERT_EQ(stored.size(), p1.size());
    ASSERT_EQ(fixed.size(), p1.size());
    // In the stored order font 1's first corner is moved to font 2's first
    // point, the opposite corner; in the normal form every point moves by
    // font 2's shift (+40, -10).
    EXPECT_NE(stored.front(), CGlyphPoint(p1.front().x + 40, p1.front().y - 10, stored.front().flags));
    std::vector<std::pair<int, int>> expected, got;
    for (const CGlyphPoint& p : p1)
        expected.emplace_back(p.x + 40, p.y - 10);
    for (const CGlyphPoint& p : fixed)
        got.emplace_back(p.x, p.y);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(MiddleFontJob, CleanRunDeletesTheLog)
{
    ASSERT_EQ(Run(30, false, FixturePath("blend-1.otf")), MiddleFontJobEnd::Finished);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("正常に終了しました。")));
    EXPECT_FALSE(QFile::exists(LogPath()));
    EXPECT_TRUE(QFile::exists(m_host.outputPath));
}

TEST_F(MiddleFontJob, CancelWritesNothingAndKeepsTheLog)
{
    m_host.abortAfter = 846; // the glyphs up to い have been blended
    ASSERT_EQ(Run(50), MiddleFontJobEnd::Aborted);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(QFile::exists(m_host.outputPath));
    EXPECT_EQ(LogText(), QStringLiteral("CID=845(い)\t制御点数が異なる。\r\n"));
}

TEST_F(MiddleFontJob, AnExistingOutputIsReplacedWhole)
{
    QFile old(m_host.outputPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's older file");
    old.close();
    ASSERT_EQ(Run(50), MiddleFontJobEnd::Finished);
    EXPECT_TRUE(FreeTypeOutlineFace::FromFile(m_host.outputPath).IsOpen());
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("out*")}, QDir::Files), QStringList{QStringLiteral("out.otf")});
}

TEST_F(MiddleFontJob, AFailedWriteLeavesWhatWasThere)
{
    // The target cannot be replaced (a folder of that name holds the
    // user's files): nothing of it changes and the log stays.
    QDir(m_dir.path()).mkdir(QStringLiteral("out.otf"));
    QFile kept(QDir(m_host.outputPath).filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    EXPECT_EQ(Run(50), MiddleFontJobEnd::Failed);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_NE(recorder().last().type & MB_ICONERROR, 0u);
    EXPECT_TRUE(QFileInfo(m_host.outputPath).isDir());
    EXPECT_TRUE(QFile::exists(kept.fileName()));
    EXPECT_TRUE(QFile::exists(LogPath()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("blend-1.otf"), kLogName}));
}

TEST_F(MiddleFontJob, RefusalsShowTheirMessageAndWriteNothing)
{
    struct Case {
        const char* font1;
        const char* font2;
        const char* message;
    } const cases[] = {
        {"truetype.ttf", "blend-2.otf", "フォント1はTrueTypeフォントです。"},
        {"blend-1.otf", "truetype.ttf", "フォント2はTrueTypeフォントです。"},
        {"cff2.otf", "blend-2.otf", "フォント1はOpenTypeフォントではありません。"},
        {"latin-256.otf", "latin-2048.otf", "フォント1とフォント2の仮想ボディサイズが異なります。"},
    };
    for (const Case& c : cases) {
        m_font1 = Copy(QString::fromUtf8(c.font1));
        EXPECT_EQ(Run(50, false, FixturePath(QString::fromUtf8(c.font2))), MiddleFontJobEnd::Stopped) << c.message;
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message))) << c.message;
        EXPECT_TRUE(m_host.proposedName.isEmpty()) << c.message;
        EXPECT_FALSE(m_host.progressStarted);
        EXPECT_FALSE(QFile::exists(m_host.outputPath));
        EXPECT_FALSE(QFile::exists(LogPath()));
    }
}

TEST_F(MiddleFontJob, GlyphsBeyondFontTwoKeepTheTemplatesOutlines)
{
    m_font1 = Copy(QStringLiteral("aj1-small.otf"));
    ASSERT_EQ(Run(50, false, FixturePath("aj1-nolayout.otf")), MiddleFontJobEnd::Finished);
    recorder().clear();
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
    const FreeTypeOutlineFace base = FreeTypeOutlineFace::FromFile(QStringLiteral(KIVREL_APP_DIR "/System/JapPr6N_2.bin"));
    const FreeTypeOutlineFace small = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(out.IsOpen() && base.IsOpen());
    for (const int glyph : {10004, 12269, 15976, 15982}) {
        ASSERT_FALSE(Outline(small, glyph).empty()) << glyph;
        EXPECT_EQ(Outline(out, glyph), Outline(base, glyph)) << glyph;
        EXPECT_NE(Outline(out, glyph), Outline(small, glyph)) << glyph;
    }
    // Below 9354 both fonts draw the same shapes: font 1 comes through.
    EXPECT_EQ(Outline(out, 843), Outline(small, 843));

    // Font 1's advances, proportional metrics and kerning of the blended
    // range, as the output file holds them.
    auto read = [](const QString& path, CKivrelDoc& doc) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && doc.ReadFontFile(file.readAll(), path);
    };
    CKivrelDoc written, source;
    ASSERT_TRUE(read(m_host.outputPath, written) && read(m_font1, source));
    int palts = 0, kernings = 0;
    for (uint16_t glyph = 0; glyph < 9354; ++glyph) {
        EXPECT_EQ(written.GetAdvanceWidth(glyph), source.GetAdvanceWidth(glyph)) << glyph;
        GPOS_palt a, b;
        if (source.GetPalt(glyph, a) && written.CanHavePalt(glyph)) {
            ASSERT_TRUE(written.GetPalt(glyph, b)) << glyph;
            EXPECT_EQ(a, b) << glyph;
            ++palts;
        }
        std::vector<GPOS_PairValue> kerned, kept;
        if (source.GetKernPairs(glyph, kerned)) {
            ASSERT_TRUE(written.GetKernPairs(glyph, kept)) << glyph;
            EXPECT_EQ(kept, kerned) << glyph;
            ++kernings;
        }
    }
    EXPECT_GT(palts, 0);
    EXPECT_GT(kernings, 0);
}

TEST_F(MiddleFontJob, AFontInItsOwnGlyphOrderIsBuiltOnACopyOfItself)
{
    // An Adobe-Identity font blended into an Adobe-Japan1 template would put
    // every outline under another character.
    m_font1 = Copy(QStringLiteral("identity.otf"));
    ASSERT_EQ(Run(50, false, FixturePath("identity.otf")), MiddleFontJobEnd::Finished);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("正常に終了しました。")));
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath("identity.otf"));
    ASSERT_EQ(out.NumGlyphs(), one.NumGlyphs());
    for (int glyph = 0; glyph < one.NumGlyphs(); ++glyph)
        EXPECT_EQ(Outline(out, glyph), Outline(one, glyph)) << glyph;
    EXPECT_EQ(out.GlyphOf(0x3042), one.GlyphOf(0x3042));
}

// う of deep-subrs.otf is drawn through subroutine calls nested 12 deep,
// past the decoder's limit; deep-subrs-tall.otf draws the same glyphs taller
// and its う plainly. Whichever font holds the glyph that cannot be decoded,
// う is not blended but logged, in the job's own words, and the output,
// built on a copy of font 1, keeps font 1's う as that file holds it; every
// other glyph is blended.
TEST_F(MiddleFontJob, AGlyphThatCannotBeDecodedIsLoggedAndFontOnesIsKeptWhileTheOthersBlend)
{
    struct Case {
        const char* font1;
        const char* font2;
        const char* logged;
    };
    const Case cases[] = {
        {"deep-subrs.otf", "deep-subrs-tall.otf",
         "CID=3(う)\tフォント1の文字データが読み込めないため、フォント1の文字をそのまま残した。\r\n"},
        {"deep-subrs-tall.otf", "deep-subrs.otf",
         "CID=3(う)\tフォント2の文字データが読み込めないため、フォント1の文字をそのまま残した。\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font1);
        QFile::remove(LogPath());
        recorder().clear();
        m_font1 = Copy(QString::fromUtf8(c.font1));
        ASSERT_EQ(Run(50, false, FixturePath(c.font2)), MiddleFontJobEnd::Finished);
        // Only the job's own words: the log, and the message that points to it.
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("エラーが発生した文字があります。\nファイル「%1」の内容をご覧ください。")
                                     .arg(LogPath())));
        EXPECT_EQ(LogText(), QString::fromUtf8(c.logged));

        const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
        const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath(c.font1));
        const FreeTypeOutlineFace two = FreeTypeOutlineFace::FromFile(FixturePath(c.font2));
        ASSERT_EQ(out.NumGlyphs(), one.NumGlyphs());
        EXPECT_FALSE(Outline(one, 3).empty());
        EXPECT_EQ(Outline(out, 3), Outline(one, 3));
        for (const int glyph : {1, 2, 4, 5}) {
            const std::vector<CGlyphPoint> blended = Outline(out, glyph), p1 = Outline(one, glyph), p2 = Outline(two, glyph);
            ASSERT_EQ(p1.size(), p2.size()) << glyph;
            ASSERT_EQ(blended.size(), p1.size()) << glyph;
            EXPECT_NE(p1, p2) << glyph;
            for (size_t i = 0; i < p1.size(); ++i) {
                EXPECT_EQ(blended[i].x, BlendCoordinate(p1[i].x, p2[i].x, 50, 1.0)) << glyph << ":" << i;
                EXPECT_EQ(blended[i].y, BlendCoordinate(p1[i].y, p2[i].y, 50, 1.0)) << glyph << ":" << i;
            }
        }
    }
}

// Font 2 of every keying beside a full Adobe-Japan1 font 1: each glyph of
// font 1 blends with font 2's glyph of the same CID (a subset of the same
// collection) or of the same character (any other font), never with the
// glyph that happens to have its number. What font 2 lacks keeps the
// template's outline, unlogged; い, whose font-2 outline has a point more,
// is the one line of the log wherever font 2 has い.
TEST_F(MiddleFontJob, FontTwosGlyphIsTheOneThatMeansTheSame)
{
    struct Case {
        const char* font2;
        bool hasKana;
    } const cases[] = {
        {"kinds-aj1-subset-bold.otf", true},
        {"kinds-named-ja-bold.otf", true},
        {"kinds-identity-bold.otf", true},
        {"kinds-latin-bold.otf", false},
    };
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath("blend-1.otf"));
    for (const Case& c : cases) {
        recorder().clear();
        QFile::remove(m_host.outputPath);
        ASSERT_EQ(Run(50, false, FixturePath(QString::fromUtf8(c.font2))), MiddleFontJobEnd::Finished) << c.font2;
        if (c.hasKana)
            EXPECT_EQ(LogText(), QStringLiteral("CID=845(い)\t制御点数が異なる。\r\n")) << c.font2;
        else
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("正常に終了しました。"))) << c.font2;
        QFile::remove(LogPath());
        const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
        ASSERT_TRUE(out.IsOpen()) << c.font2;
        // A and あ, where font 2 has them, move by half font 2's shift (+40, -10).
        for (const int glyph : {34, 843}) {
            const std::vector<CGlyphPoint> blended = Outline(out, glyph), p1 = Outline(one, glyph);
            if (glyph == 843 && !c.hasKana) {
                EXPECT_TRUE(blended.empty()) << c.font2;
                continue;
            }
            ASSERT_EQ(blended.size(), p1.size()) << c.font2 << " " << glyph;
            for (size_t i = 0; i < p1.size(); ++i)
                EXPECT_EQ(std::pair(int(blended[i].x), int(blended[i].y)), std::pair(p1[i].x + 20, p1[i].y - 5))
                    << c.font2 << " " << glyph << ":" << i;
        }
        // The glyphs numbered like font 2's are other characters: untouched.
        for (const int glyph : {2, 3, 4, 5, 6})
            EXPECT_TRUE(Outline(out, glyph).empty()) << c.font2 << " " << glyph;
    }
}

// Font 1 keyed by name, in its own glyph order (一くきかいあVA): each glyph
// blends with font 2's glyph of its character, whatever font 2's keying and
// glyph count; only a font 2 that gives every glyph number the same
// character (kinds-named-ja-bold, kinds-identity-bold) is in the same order,
// and one of the same glyph count in another order (kinds-aj1-subset-bold)
// is not. The output, built on a copy of font 1, keeps font 1's glyph where
// font 2 lacks the character or its outline does not correspond (い).
TEST_F(MiddleFontJob, ANameKeyedFontOneBlendsEachGlyphWithFontTwosGlyphOfItsCharacter)
{
    m_font1 = Copy(QStringLiteral("kinds-named-ja.otf"));
    const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(m_font1);
    for (const char* font2 : {"kinds-named-ja-bold.otf", "kinds-identity-bold.otf", "kinds-aj1-subset-bold.otf",
                              "kinds-latin-bold.otf"}) {
        SCOPED_TRACE(font2);
        QFile::remove(m_host.outputPath);
        QFile::remove(LogPath());
        recorder().clear();
        ASSERT_EQ(Run(50, false, FixturePath(font2)), MiddleFontJobEnd::Finished);
        const FreeTypeOutlineFace two = FreeTypeOutlineFace::FromFile(FixturePath(font2));
        const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(m_host.outputPath);
        ASSERT_EQ(out.NumGlyphs(), one.NumGlyphs());
        for (const char32_t character : std::u32string_view(U"AVあいかきく一")) {
            SCOPED_TRACE(QString::fromUcs4(&character, 1).toStdString());
            const int glyph = int(one.GlyphOf(character));
            ASSERT_NE(glyph, 0);
            const std::vector<CGlyphPoint> p1 = Outline(one, glyph);
            const unsigned glyph2 = two.GlyphOf(character);
            const std::vector<CGlyphPoint> p2 = glyph2 == 0 ? std::vector<CGlyphPoint>() : Outline(two, int(glyph2));
            std::vector<CGlyphPoint> expected = p1;
            if (character != U'い' && !p2.empty()) {
                ASSERT_EQ(p2.size(), p1.size());
                for (size_t i = 0; i < p1.size(); ++i) {
                    expected[i].x = int16_t(BlendCoordinate(p1[i].x, p2[i].x, 50, 1.0));
                    expected[i].y = int16_t(BlendCoordinate(p1[i].y, p2[i].y, 50, 1.0));
                }
                EXPECT_NE(expected, p1);
            }
            EXPECT_EQ(Outline(out, glyph), expected);
        }
    }
}

} // namespace
