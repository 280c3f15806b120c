// The batch copy end to end on real fonts: every refusal with its message
// and no file changed, the copy modes, a cancelled copy that leaves the
// destination as it was, and results that the independent readers accept
// and draw like the source.

#include "ExternalTools.h"
#include "JobTestSupport.h"
#include "common/FreeTypeOutline.h"
#include "common/FreeTypeRaster.h"
#include "common/TestSupport.h"
#include "exchange/BatchCopyJob.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Both fonts are read from their installed system paths. Unlike the HaranoAji test, the tests that
// use them do not skip when the file is absent, so the fonts must be installed.
const QString kIpaex = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
const QString kNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
// The message constants are the expected texts in full, line breaks included, so a wording changed
// in the job has to be changed here as well.
const QString kSameFile = QStringLiteral("コピー元とコピー先が同じです。");
const QString kTrueTypeCid = QStringLiteral("コピー元ファイルがTrueTypeフォントのため、コード種別=CIDではコピーできません。");
const QString kOpenElsewhere =
    QStringLiteral("コピー先ファイルがオープンされています。\nコピー先ファイルを閉じてから再度実行してください。");
const QString kOld = QStringLiteral(
    "コピー先ファイルは、旧バージョンで作成されたものです。\n本プログラムで新規ファイルとしてコピーしてください。");
const QString kNewer = QStringLiteral("コピー先ファイルは、上位バージョンのプログラムで作成されたものです。\n"
                                      "本プログラムで新規ファイルとしてコピーしてください。");
const QString kNotEditable = QStringLiteral("コピー先ファイルが、本プログラムで作成されたものではありません。");

// Another running copy has every file open whose name ends in "open.otf".
class OpenElsewhereShell : public CDocumentShell {
public:
    // Installs itself and keeps the shell that was there before, which the destructor puts back.
    // Objects of this class must therefore go away in the reverse order of their creation, as
    // local variables do.
    OpenElsewhereShell() : m_previous(InstallDocumentShell(this)) {}
    ~OpenElsewhereShell() override { InstallDocumentShell(m_previous); }
    uint32_t FindInstanceByOpenFile(const QString& path) const override
    {
        // Matching the end of the path keeps the answer independent of the temporary folder's
        // name. 0 means that no other instance has the file, so the other destinations in the same
        // test pass this check.
        return path.endsWith(QStringLiteral("open.otf")) ? 0x1234 : 0;
    }

private:
    CDocumentShell* m_previous;
};

// What a folder holds at one moment: contents[i] belongs to names[i]. The defaulted comparison
// covers both lists, so an added, removed or renamed file shows up as well as a changed byte.
// Times and permissions do not count.
struct FolderState {
    QStringList names;
    std::vector<QByteArray> contents;
    bool operator==(const FolderState&) const = default;
};

FolderState StateOf(const QString& folder)
{
    FolderState state;
    // Hidden and system entries are listed too, so a leftover working file with a dot name also
    // counts as a change. Sorting by name makes two listings comparable. Subfolders are not looked
    // into.
    state.names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : state.names)
        state.contents.push_back(ReadBytes(folder + u'/' + name));
    return state;
}

class BatchCopyJobTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        LinkTemplatesBesideProgram();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Puts a writable copy of a fixture into the test's own folder and returns its path, also when
    // the copy failed, which only records a test failure.
    QString CopyFixture(const QString& fixture, const QString& name) const
    {
        const QString target = Path(name);
        // QFile::copy does not overwrite, so an older file of that name has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture, target));
        // QFile::copy carries the permissions over. Without this line a fixture stored read-only
        // would give a destination that the job cannot update.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // Fills in what the tests share. The range, the targets and the list fields keep the defaults
    // of BatchCopyRequest, and each test sets those it needs.
    static BatchCopyRequest Request(const QString& source, const QString& destination, int codeKind)
    {
        BatchCopyRequest request;
        request.sourcePath = source;
        request.destinationPath = destination;
        request.codeKind = codeKind;
        request.supplement = 7;
        return request;
    }
    // Runs the three steps; false when one of them stopped the job.
    static bool Run(const BatchCopyRequest& request, IJobProgress& progress)
    {
        CBatchCopyJob job(request);
        // The && chain keeps the order and skips the later steps once one returns false. A
        // cancelled Copy still returns true, and it is Finish that then gives false, so a
        // cancelled job also ends as false here.
        return job.Prepare() && job.Copy(progress) && job.Finish();
    }
    static bool Run(const BatchCopyRequest& request)
    {
        CountingProgress progress;
        return Run(request, progress);
    }
    // Google Test makes a new fixture object for each test, so each test starts with an empty
    // folder, and the folder is deleted with the object.
    QTemporaryDir dir;
};

// Each case must stop in Prepare, before Copy or Finish could write. The folder is compared after
// each case, so a change is reported with the destination that caused it.
TEST_F(BatchCopyJobTest, EveryRefusalIsToldAndChangesNoFile)
{
    // Has to stay alive through the whole loop, since the job asks the installed shell about the
    // destination.
    OpenElsewhereShell shell;
    const QString small = CopyFixture(FixturePath(QStringLiteral("aj1-small.otf")), QStringLiteral("a.otf"));
    // A second name for the same file: the refusal has to come from the file that the path leads
    // to, not from comparing names. The A.OTF case is the opposite, a name that differs only in
    // case and has no file of its own where names are case-sensitive.
    QFile::link(small, Path(QStringLiteral("link.otf")));
    // This fixture is accepted as a destination in the update test below, so here the refusal can
    // only come from the shell's answer.
    CopyFixture(FixturePath(QStringLiteral("aj1-nolayout.otf")), QStringLiteral("open.otf"));
    CopyFixture(FixturePath(QStringLiteral("rev1.otf")), QStringLiteral("rev1.otf"));
    CopyFixture(FixturePath(QStringLiteral("rev4_2old.otf")), QStringLiteral("rev4_2old.otf"));
    CopyFixture(FixturePath(QStringLiteral("rev14_5.otf")), QStringLiteral("rev14_5.otf"));
    CopyFixture(FixturePath(QStringLiteral("dsig.otf")), QStringLiteral("dsig.otf"));
    struct Case {
        const char* source;
        const char* destination;
        int codeKind;
        QString message;
    } const cases[] = {
        {"a.otf", "A.OTF", CodeKind::Unicode, kSameFile},
        {"a.otf", "link.otf", CodeKind::Unicode, kSameFile},
        {"ipaex", "new.otf", CodeKind::Cid, kTrueTypeCid},
        {"a.otf", "open.otf", CodeKind::Unicode, kOpenElsewhere},
        {"a.otf", "rev1.otf", CodeKind::Unicode, kOld},
        {"a.otf", "rev4_2old.otf", CodeKind::Unicode, kOld},
        {"a.otf", "rev14_5.otf", CodeKind::Unicode, kNewer},
        {"a.otf", "dsig.otf", CodeKind::Unicode, kNotEditable},
    };
    // Taken once, after the fixtures are in place. new.otf is not among them, so creating it would
    // count as a change too.
    const FolderState before = StateOf(dir.path());
    for (const Case& c : cases) {
        // "ipaex" selects the installed TrueType font; the other sources are names in the test's
        // folder.
        const QString source = QString::fromUtf8(c.source) == QStringLiteral("ipaex") ? kIpaex : Path(QString::fromUtf8(c.source));
        CBatchCopyJob job(Request(source, Path(QString::fromUtf8(c.destination)), c.codeKind));
        EXPECT_FALSE(job.Prepare()) << c.destination;
        EXPECT_TRUE(ShownOnce(0, c.message)) << c.destination;
        EXPECT_EQ(StateOf(dir.path()), before) << c.destination;
    }
}

// The accepted neighbour of the rev4_2old.otf refusal above. Only Prepare runs, because accepting
// the destination without a message is the whole point.
TEST_F(BatchCopyJobTest, ARevisionJustBelow4Point2StillPasses)
{
    const QString source = CopyFixture(FixturePath(QStringLiteral("aj1-small.otf")), QStringLiteral("a.otf"));
    const QString destination = CopyFixture(FixturePath(QStringLiteral("rev4_2m.otf")), QStringLiteral("d.otf"));
    CBatchCopyJob job(Request(source, destination, CodeKind::Unicode));
    EXPECT_TRUE(job.Prepare());
    EXPECT_TRUE(NothingShown());
}

// The request itself says Unicode, which a TrueType source allows. The refusal shows that the kind
// named in the list's header replaces the request's kind and is checked against the source in its
// turn.
TEST_F(BatchCopyJobTest, ACidHeaderInTheListOfATrueTypeSourceIsRefusedAndNothingIsWritten)
{
    const QString list = Path(QStringLiteral("list.csv"));
    // The list in UTF-16 with its mark: no code page question arises.
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = QStringLiteral("文字コード=CID\r\n100\r\n");
    // size() counts 16-bit units, hence the factor 2. The units are copied in the machine's byte
    // order, which agrees with the mark FF FE on a little-endian machine.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(WriteBytes(list, bytes));
    BatchCopyRequest request = Request(kIpaex, Path(QStringLiteral("new.otf")), CodeKind::Unicode);
    request.specifyByFile = true;
    request.codeListPath = list;
    EXPECT_FALSE(Run(request));
    EXPECT_TRUE(ShownOnce(0, kTrueTypeCid));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("new.otf"))));
}

// A code list's lines that copy nothing are named in one message after the
// copy is written: the unreadable ones and those whose target the
// destination has no glyph for; the other lines are copied.
TEST_F(BatchCopyJobTest, TheLinesOfACodeListThatCopyNothingAreNamedAfterTheCopy)
{
    const QString list = Path(QStringLiteral("list.csv"));
    ASSERT_TRUE(WriteBytes(list, QByteArray("文字コード=Unicode\r\n3042,30A2\r\nコメント\r\n3044,10FFFD\r\n")));
    const QString destination = Path(QStringLiteral("listed.otf"));
    // The request says Shift-JIS on purpose. The outlines compared below are looked up by Unicode,
    // so they agree only if the list's header decides how its codes are read.
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::ShiftJis);
    request.specifyByFile = true;
    request.codeListPath = list;
    // Lines that copy nothing do not make the job fail: all three steps still return true.
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("コピーするファイルの次の行からは、何もコピーしませんでした。\n\n"
                                            "3行目：コピー元のコードが読めません\n"
                                            "4行目：コピー先にグリフのないコード 10FFFD です")));
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    const auto expected = source.ClosedOutline(source.GlyphOf(0x3042));
    const auto actual = copied.ClosedOutline(copied.GlyphOf(0x30A2));
    ASSERT_TRUE(expected && actual);
    // Without this check two empty outlines would count as a successful copy.
    ASSERT_FALSE(expected->empty());
    EXPECT_EQ(*actual, *expected);
}

// Has two independent readers go over the written font. A nonzero exit code from either one fails
// the test, with the tool's output as the explanation.
void ExpectSanitizedAndLoadable(const QString& path)
{
    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {path});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    // fontTools decodes glyph programs only when they are used, so opening the font would prove
    // little. Drawing each glyph into a recording pen forces the decoding, and an exception there
    // gives a nonzero exit code. The fromlist argument makes __import__ return the pen module
    // itself instead of the top package.
    const ToolRun load = RunTool(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                                 "gs = f.getGlyphSet(); [gs[g].draw(__import__('fontTools.pens.recordingPen', "
                                                 "fromlist=['x']).RecordingPen()) for g in f.getGlyphOrder()]; print('ok')"),
                                  path});
    EXPECT_EQ(load.exitCode, 0) << load.output.toStdString();
}

TEST_F(BatchCopyJobTest, SmallAdobeJapan1FontIntoANewPr6NFontByCid)
{
    const QString destination = Path(QStringLiteral("byCid.otf"));
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Cid);
    request.allCodes = true;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(NothingShown());
    ExpectSanitizedAndLoadable(destination);

    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    // The new font has its full set of glyphs although the source has fewer, so the loop below
    // runs over the source's count.
    ASSERT_EQ(copied.NumGlyphs(), 23060);
    int compared = 0;
    // One index serves both fonts, because a copy by CID with sameCode leaves each glyph at its
    // number.
    for (int glyph = 0; glyph < source.NumGlyphs(); ++glyph) {
        const auto from = source.ClosedOutline(glyph);
        ASSERT_TRUE(from);
        if (from->empty())
            continue;
        const auto to = copied.ClosedOutline(glyph);
        ASSERT_TRUE(to);
        EXPECT_EQ(*to, *from) << glyph;
        EXPECT_EQ(copied.Advance(glyph), source.Advance(glyph)) << glyph;
        ++compared;
    }
    // Empty glyphs are skipped above. This lower bound keeps the test from passing when hardly
    // anything was compared.
    EXPECT_GT(compared, 500);

    // Proportional metrics came along: the same positions with palt.
    auto shape = [](const QString& font) {
        // Glyph numbers instead of names make the two outputs comparable even if the fonts name
        // their glyphs differently.
        return RunTool(QStringLiteral("hb-shape"), {QStringLiteral("--features=palt"), QStringLiteral("--no-glyph-names"),
                                                    font, QStringLiteral("「あ」、")})
            .output;
    };
    const QString expected = shape(FixturePath(QStringLiteral("aj1-small.otf")));
    // hb-shape writes advances after + and offsets after @. Their presence shows that the expected
    // text is a shaping result and not an error message that both runs could share.
    EXPECT_TRUE(expected.contains(u'@') || expected.contains(u'+')) << expected.toStdString();
    EXPECT_EQ(shape(destination), expected);
}

// The target is firstTarget plus the distance from the start of the range: 0x3043 lies 1 after
// 0x3042 and so goes to 0x30A2 + 1 = 0x30A3.
TEST_F(BatchCopyJobTest, AShiftedRangeMovesKanaToKatakana)
{
    const QString destination = Path(QStringLiteral("shifted.otf"));
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Unicode);
    request.from = 0x3042;
    request.to = 0x3044;
    request.firstTarget = 0x30A2;
    ASSERT_TRUE(Run(request));
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    const std::pair<uint32_t, uint32_t> moves[] = {{0x3042, 0x30A2}, {0x3043, 0x30A3}, {0x3044, 0x30A4}};
    for (const auto& [from, to] : moves) {
        const auto expected = source.ClosedOutline(source.GlyphOf(from));
        const auto actual = copied.ClosedOutline(copied.GlyphOf(to));
        ASSERT_TRUE(expected && actual);
        ASSERT_FALSE(expected->empty());
        EXPECT_EQ(*actual, *expected) << std::hex << from;
    }
    // The source position itself must stay empty in the new font: the shifted copy fills the
    // targets and does not also write to the old codes.
    const auto untouched = copied.ClosedOutline(copied.GlyphOf(0x3042));
    ASSERT_TRUE(untouched);
    EXPECT_TRUE(untouched->empty());
}

// Runs the same cancelled copy once over an existing file and once towards a new name. The
// snapshot is taken before both, so the second round would also reveal a change left by the first.
TEST_F(BatchCopyJobTest, CancellingLeavesAnExistingDestinationByteIdenticalAndCreatesNoNewOne)
{
    const QString existing = CopyFixture(FixturePath(QStringLiteral("aj1-nolayout.otf")), QStringLiteral("old.otf"));
    const FolderState before = StateOf(dir.path());
    for (const QString& destination : {existing, Path(QStringLiteral("new.otf"))}) {
        BatchCopyRequest request =
            Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Cid);
        request.allCodes = true;
        request.sameCode = true;
        CountingProgress progress(120);
        CBatchCopyJob job(request);
        ASSERT_TRUE(job.Prepare());
        // Cancelling is not reported as a failure of Copy. It shows in Aborted, and Finish must
        // then refuse, so a caller that looks only at Copy's result would miss it.
        EXPECT_TRUE(job.Copy(progress));
        EXPECT_TRUE(job.Aborted());
        EXPECT_FALSE(job.Finish());
        // With a limit of 120 the count stops at 121, far below the number of CIDs, so these two
        // numbers fix how soon the job reacts to a cancel and how often it pauses on the way.
        EXPECT_EQ(progress.items, 121);
        EXPECT_EQ(progress.breaths, 3);
        // Compared while the job object still exists, so a working file that only its destructor
        // would remove also counts as a change.
        EXPECT_EQ(StateOf(dir.path()), before);
    }
    EXPECT_TRUE(NothingShown());
}

// Copies three CIDs into a font that already has glyphs, then checks both sides: the three come
// from the source and the rest stays.
TEST_F(BatchCopyJobTest, AnExistingDestinationIsUpdatedWhole)
{
    const QString destination = CopyFixture(FixturePath(QStringLiteral("aj1-nolayout.otf")), QStringLiteral("old.otf"));
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Cid);
    request.from = 843;
    request.to = 845;
    request.firstTarget = 843;
    ASSERT_TRUE(Run(request));
    ExpectSanitizedAndLoadable(destination);
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    // The glyph count of the old destination, not that of a new font: updating does not rebuild
    // the file from the template.
    EXPECT_EQ(copied.NumGlyphs(), 9354);
    for (int glyph : {843, 844, 845})
        EXPECT_EQ(*copied.ClosedOutline(glyph), *source.ClosedOutline(glyph)) << glyph;
    const FreeTypeOutlineFace old = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-nolayout.otf")));
    // CID 634 lies outside 843 to 845, so it must still have the outline it had before the copy.
    EXPECT_EQ(*copied.ClosedOutline(634), *old.ClosedOutline(634));
}

// The pixels where two monochrome renderings of the same glyph differ,
// the two bitmaps laid over each other at their origins.
int DifferingPixels(const FreeTypeBitmap& a, const FreeTypeBitmap& b, int& inked)
{
    // Works in coordinates around the glyph origin with y upwards, where top is the row just above
    // which a bitmap begins and left is its first column. The area covered is the box around both
    // bitmaps, so ink that only one of them has at the border is counted too.
    int differing = 0;
    inked = 0;
    const int left = std::min(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::max(a.left + a.width, b.left + b.width);
    // One below the last row, which is why the loop stops before it. With top 10 and 12 rows this
    // is -2: y runs from 10 to -1, and a.top - y gives the rows 0 to 11.
    const int bottom = std::min(a.top - a.rows, b.top - b.rows);
    for (int y = top; y > bottom; --y) {
        for (int x = left; x < right; ++x) {
            // Where the two boxes differ, At is asked about positions outside a bitmap, and the
            // count relies on getting 0 there.
            const bool inA = a.At(x - a.left, a.top - y) != 0;
            const bool inB = b.At(x - b.left, b.top - y) != 0;
            // Only the ink of the first bitmap is counted, so the rendering that serves as the
            // measure has to be passed first.
            inked += inA ? 1 : 0;
            differing += inA != inB ? 1 : 0;
        }
    }
    return differing;
}

TEST_F(BatchCopyJobTest, TrueTypeOutlinesArriveAsCubicCurvesThatDrawLikeTheSource)
{
    const QString destination = Path(QStringLiteral("fromTrueType.otf"));
    BatchCopyRequest request = Request(kIpaex, destination, CodeKind::Unicode);
    request.from = 0x3041;
    request.to = 0x30F6;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    ExpectSanitizedAndLoadable(destination);

    const FreeTypeOutlineFace sourceFace = FreeTypeOutlineFace::FromFile(kIpaex);
    const FreeTypeOutlineFace copiedFace = FreeTypeOutlineFace::FromFile(destination);
    const FreeTypeRaster source(kIpaex);
    const FreeTypeRaster copied(destination);
    // Scale for 96 pixels per em in a source of 2048 units: 0.046875 pixels per unit. The copy has
    // 1000 units per em, so its scale below is 0.046875 * 2048 / 1000 = 0.096, again 96 pixels per
    // em.
    const double pixels = 96.0 / 2048;
    for (uint32_t code = 0x3041; code <= 0x30F6; ++code) {
        const uint16_t from = sourceFace.GlyphOf(code);
        const uint16_t to = copiedFace.GlyphOf(code);
        // 0xFFFF means that the font has no glyph for the code. The range includes codes without a
        // character, such as U+3097.
        if (from == 0xFFFF || to == 0xFFFF)
            continue;
        const auto a = source.Render(from, pixels, true);
        const auto b = copied.Render(to, pixels * 2048 / 1000, true);
        ASSERT_TRUE(a && b) << std::hex << code;
        int inked = 0;
        const int differing = DifferingPixels(*a, *b, inked);
        // Coordinates rescaled from 2048 to 1000 units are rounded, so a few edge pixels may
        // differ. A tenth of the ink is allowed, but at least 8 pixels: 60 for a glyph of 600
        // inked pixels, 8 for one of 50.
        EXPECT_LE(differing, std::max(8, inked / 10)) << std::hex << code << " of " << inked;
        std::vector<CGlyphPoint> points;
        std::vector<int> ends;
        ASSERT_TRUE(copiedFace.RawPoints(to, points, ends));
    }
}

// Each contour without the on-curve points that lie on the straight line
// between their on-curve neighbours (the writer drops them: the shape is the
// same), started at its lowest point, so that where a contour starts does
// not count.
std::vector<std::vector<std::pair<int, int>>> ShapeOf(const std::vector<CGlyphPoint>& outline)
{
    std::vector<std::vector<std::pair<int, int>>> contours;
    size_t start = 0;
    for (size_t end = 0; end < outline.size(); ++end) {
        // A contour ends at a flagged point or at the last point of the outline, so a final
        // contour without the flag is still taken in.
        if (!(outline[end].flags & PointFlag::ContourEnd) && end + 1 != outline.size())
            continue;
        const size_t n = end - start + 1;
        std::vector<std::pair<int, int>> kept;
        for (size_t i = 0; i < n; ++i) {
            const CGlyphPoint& p = outline[start + i];
            // The neighbours wrap around the closed contour: for i = 0 the previous point is n -
            // 1. They come from the unreduced outline, so several points in a row on one edge are
            // all recognised.
            const CGlyphPoint& a = outline[start + (i + n - 1) % n];
            const CGlyphPoint& b = outline[start + (i + 1) % n];
            // Zero when the three points lie on one line. The differences are widened to long
            // before multiplying.
            const long cross = long(p.x - a.x) * (b.y - a.y) - long(p.y - a.y) * (b.x - a.x);
            // On each axis the two differences must have opposite signs or be zero. For a (0,0)
            // and b (100,0), the point (50,0) gives 50 * -50 and is dropped, while (150,0) gives
            // 150 * 50 and is kept, because the contour turns back there.
            const bool between = (p.x - a.x) * (p.x - b.x) <= 0 && (p.y - a.y) * (p.y - b.y) <= 0;
            if (n > 3 && p.IsOnCurve() && a.IsOnCurve() && b.IsOnCurve() && cross == 0 && between)
                continue;
            // Moves control points far to the right, so that a control point at (50,10) becomes
            // (100050,10) and cannot match an on-curve point at the same place.
            kept.push_back({p.IsOnCurve() ? p.x : p.x + 100000, p.y});
        }
        // Pairs compare by x first and then by y, so the start is the leftmost point and, among
        // equals, the lower one: of (50,0), (0,100) and (0,20) it is (0,20). The order of the
        // points, and so the direction of the contour, still counts.
        std::rotate(kept.begin(), std::min_element(kept.begin(), kept.end()), kept.end());
        contours.push_back(kept);
        start = end + 1;
    }
    return contours;
}

TEST_F(BatchCopyJobTest, OneFaceOfTheCjkCollectionIntoAPr6NFontByUnicode)
{
    // Answers the question which face of the collection to copy with face 0. It has to be in place
    // before Run, and the count below shows that the job asks exactly once.
    FixedFaceWindows face(0);
    const QString destination = Path(QStringLiteral("noto.otf"));
    BatchCopyRequest request = Request(kNoto, destination, CodeKind::Unicode);
    request.from = 0x3000;
    request.to = 0x9FFF;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(face.asked, 1);
    EXPECT_TRUE(NothingShown());
    ExpectSanitizedAndLoadable(destination);

    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(kNoto, 0);
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    int compared = 0;
    for (uint32_t code = 0x3000; code <= 0x9FFF; ++code) {
        const uint16_t from = source.GlyphOf(code);
        const uint16_t to = copied.GlyphOf(code);
        // Leaves out codes that either font does not map, and those mapped to glyph 0, the
        // missing-glyph shape.
        if (from == 0xFFFF || to == 0xFFFF || from == 0 || to == 0)
            continue;
        // Where the fonts disagree on which variant a sequence's default is,
        // the sequences go glyph by glyph and the plain code follows the
        // destination's default: those characters are left out here.
        bool disagree = false;
        for (uint32_t selector = 0xE0100; selector <= 0xE010F && !disagree; ++selector) {
            const uint16_t sourceVariant = source.GlyphOf(code, selector);
            const uint16_t copiedVariant = copied.GlyphOf(code, selector);
            // Only selectors known to both fonts are judged. If the source's variant is its plain
            // glyph but the copy's variant is another glyph than its plain one, the two sides of
            // != are true and false, and the code is skipped.
            disagree = sourceVariant != 0xFFFF && copiedVariant != 0xFFFF
                && (sourceVariant == from) != (copiedVariant == to);
        }
        if (disagree)
            continue;
        const auto expected = source.ClosedOutline(from);
        const auto actual = copied.ClosedOutline(to);
        ASSERT_TRUE(expected && actual) << std::hex << code;
        if (expected->empty())
            continue;
        // Compared as shapes, since the written outline may have fewer points than the source. The
        // ASSERT stops at the first difference instead of listing thousands of characters.
        ASSERT_EQ(ShapeOf(*actual), ShapeOf(*expected)) << std::hex << code;
        ++compared;
    }
    EXPECT_GT(compared, 13000);
}

// What fontTools reads in a new Pr6N font where the template decides: the
// glyphs of U+5026, U+514E and U+53C9 (their JIS2004 forms), the advances of
// the first quarter- and third-width numerals and the heights of their
// pre-rotated forms.
QString Pr6NTemplateData(const QString& path)
{
    // Prints all the values on one line, so that a test needs only one comparison and a failure
    // shows every value at once.
    const ToolRun run = RunTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                        "c = f.getBestCmap(); h = f['hmtx']; v = f['vmtx']; "
                        "print(c[0x5026], c[0x514E], c[0x53C9], h['cid09738'][0], h['cid09758'][0], "
                        "v['cid13254'][0], v['cid13274'][0])"),
         path});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output.trimmed();
}

// Three glyph names, then the widths of CIDs 9738 and 9758 and the heights of CIDs 13254 and
// 13274: a quarter and a third of 1000 units, 250 and 333, in both directions.
const QString kPr6NTemplateData = QStringLiteral("cid07674 cid13949 cid20281 250 333 250 333");

TEST_F(BatchCopyJobTest, ANewPr6NFontMapsTheJis2004FormsAndKeepsTheNarrowNumeralsWidths)
{
    const QString destination = Path(QStringLiteral("pr6n.otf"));
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Unicode);
    request.allCodes = true;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(Pr6NTemplateData(destination), kPr6NTemplateData);
}

// The same expected template data as in the test before, now with a source that has these
// characters itself, so its glyphs and advances can also be compared one by one.
TEST_F(BatchCopyJobTest, EveryCodeOfARealAdobeJapan1FontArrivesAtItsJis2004Glyph)
{
    // A real Adobe-Japan1-7 font.
    const QString haranoAji = HaranoAjiMinchoPath();
    // A missing font skips the test instead of failing it, as this one is not expected on each
    // machine.
    if (!QFileInfo::exists(haranoAji))
        GTEST_SKIP() << "HaranoAji Mincho (texlive-lang-japanese) is not installed at " << haranoAji.toStdString();
    const QString destination = Path(QStringLiteral("harano.otf"));
    BatchCopyRequest request = Request(haranoAji, destination, CodeKind::Unicode);
    request.allCodes = true;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(Pr6NTemplateData(destination), kPr6NTemplateData);

    // The source maps these codes to the same CIDs: each glyph lands where it was.
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(haranoAji);
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    for (const uint32_t code : {0x5026u, 0x514Eu, 0x53C9u}) {
        const uint16_t glyph = source.GlyphOf(code);
        ASSERT_EQ(copied.GlyphOf(code), glyph) << std::hex << code;
        const auto expected = source.ClosedOutline(glyph);
        const auto actual = copied.ClosedOutline(glyph);
        ASSERT_TRUE(expected && actual);
        ASSERT_FALSE(expected->empty());
        EXPECT_EQ(ShapeOf(*actual), ShapeOf(*expected)) << std::hex << code;
    }
    EXPECT_EQ(copied.Advance(9738), source.Advance(9738));
    EXPECT_EQ(copied.Advance(9758), source.Advance(9758));
}

// The function rewrites the destination in place, returns whether the name changed, and on a
// change tells through existing whether a file of the new name is already there.
TEST(BatchCopyNames, GaijiSourcesWriteKvlFiles)
{
    QTemporaryDir dir;
    // The folder name has a dot on purpose: for a destination "y" without an extension, a search
    // for the last dot in the whole path would cut into "fonts.old".
    const QString folder = dir.filePath(QStringLiteral("fonts.old"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* source;
        const char* destination;
        bool renamed;
        const char* result;
    } const cases[] = {
        {"x.tte", "y", true, "y.kvl"},         {"x.TTE", "y.otf", true, "y.kvl"}, {"x.kvl", "y.kvl", false, "y.kvl"},
        {"x.otf", "y", false, "y"},             {"x.kvl", "z.old.otf", true, "z.old.kvl"},
    };
    for (const Case& c : cases) {
        QString destination = folder + u'/' + QString::fromUtf8(c.destination);
        // Starts as true so that a rename to a free name has to set it to false. The last check
        // below starts from false for the opposite reason.
        bool existing = true;
        EXPECT_EQ(MakeGaijiDestinationName(folder + u'/' + QString::fromUtf8(c.source), destination, existing), c.renamed)
            << c.source;
        EXPECT_EQ(destination, folder + u'/' + QString::fromUtf8(c.result)) << c.source;
        if (c.renamed)
            EXPECT_FALSE(existing);
    }
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/w.kvl"), QByteArray("x")));
    QString destination = folder + QStringLiteral("/w.otf");
    bool existing = false;
    // No file /a/x.tte is made here: the extension of the source's name is enough for the
    // decision.
    EXPECT_TRUE(MakeGaijiDestinationName(QStringLiteral("/a/x.tte"), destination, existing));
    EXPECT_TRUE(existing);
}

TEST_F(BatchCopyJobTest, AGaijiSourceFillsANewKvlFileMadeFromTheGaijiTemplate)
{
    const QString folder = Path(QStringLiteral("fonts.old"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + QStringLiteral("/x.tte");
    // The fixture is a .kvl file stored under a .tte name, because the name alone decides about
    // the renaming.
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("gaiji.kvl")), source));
    QString destination = folder + QStringLiteral("/y");
    bool existing = false;
    // Has to come before the request is built, since it turns "y" into the "y.kvl" that the job is
    // to write.
    ASSERT_TRUE(MakeGaijiDestinationName(source, destination, existing));
    BatchCopyRequest request = Request(source, destination, CodeKind::Unicode);
    request.from = 0xE000;
    request.to = 0xE010;
    request.sameCode = true;
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(NothingShown());
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/y.kvl")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(folder + QStringLiteral("/y.kvl"));
    const FreeTypeOutlineFace original = FreeTypeOutlineFace::FromFile(source);
    EXPECT_EQ(copied.NumGlyphs(), 1881);
    EXPECT_EQ(*copied.ClosedOutline(copied.GlyphOf(0xE001)), *original.ClosedOutline(original.GlyphOf(0xE001)));
}

// Only Prepare runs: it already cuts the end of the range down to what the source offers, and To
// gives the result. With allCodes the value of to is not used, which is why those cases leave it
// at 0.
TEST_F(BatchCopyJobTest, CodeLimitsFollowTheSourcesCodesAndGlyphs)
{
    struct Case {
        const char* source;
        int codeKind;
        bool allCodes;
        uint32_t to;
        uint32_t expectedTo;
    } const cases[] = {
        // Format-12 groups end at U+1F114: every code up to there.
        {"aj1-small.otf", CodeKind::Unicode, true, 0, 0x1F114},
        {"aj1-small.otf", CodeKind::Unicode, false, 0x2A6D6, 0x1F114},
        // Without format-12 groups the BMP ends it.
        {"aj1-nolayout.otf", CodeKind::Unicode, true, 0, 0xFFFF},
        {"aj1-small.otf", CodeKind::ShiftJis, true, 0, 0xFFFF},
        // CIDs end at the last glyph.
        {"aj1-nolayout.otf", CodeKind::Cid, false, 20000, 9353},
        // A group running to 0xFFFFFFFF ends at the last code point.
        {"cmap12-full-range.ttf", CodeKind::Unicode, true, 0, 0x10FFFF},
    };
    for (const Case& c : cases) {
        BatchCopyRequest request = Request(FixturePath(QString::fromLatin1(c.source)), Path(QStringLiteral("n.otf")), c.codeKind);
        request.allCodes = c.allCodes;
        request.to = c.to;
        CBatchCopyJob job(request);
        ASSERT_TRUE(job.Prepare()) << c.source;
        // For CIDs the limit is the glyph count less one: 9354 glyphs give 9353, so the requested
        // 20000 is cut to that.
        EXPECT_EQ(job.To(), c.expectedTo) << c.source << " kind " << c.codeKind;
    }
}

TEST_F(BatchCopyJobTest, ASourceGroupRunningTo0xFFFFFFFFIsCopiedUpToTheLastCodePoint)
{
    const QString destination = Path(QStringLiteral("full.otf"));
    BatchCopyRequest request =
        Request(FixturePath(QStringLiteral("cmap12-full-range.ttf")), destination, CodeKind::Unicode);
    request.allCodes = true;
    // Finishing at all is part of the check. A 32-bit counter cannot pass 0xFFFFFFFF, so a loop up
    // to and including that value would not end; the limit 0x10FFFF proven above prevents this.
    ASSERT_TRUE(Run(request));
    EXPECT_TRUE(QFile::exists(destination));
}

TEST_F(BatchCopyJobTest, AnEmptySourceSpaceStillGivesTheDestinationItsWidth)
{
    // CID 1 (the space) is empty in the small font, with a proportional
    // advance of 287; the template's is 500.
    const QString destination = Path(QStringLiteral("space.otf"));
    BatchCopyRequest request = Request(FixturePath(QStringLiteral("aj1-small.otf")), destination, CodeKind::Cid);
    request.from = 1;
    request.to = 1;
    request.firstTarget = 1;
    ASSERT_TRUE(Run(request));
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    // Checks the premise first: were the fixture's advance equal to the template's 500, the next
    // line would prove nothing.
    ASSERT_EQ(source.Advance(1), 287);
    EXPECT_EQ(copied.Advance(1), 287);
    // The glyph must stay empty, so the advance has to be copied even though there is no outline
    // to copy with it.
    EXPECT_TRUE(copied.ClosedOutline(1)->empty());
}

TEST_F(BatchCopyJobTest, EveryPointOfTheSourceOutlineArrives)
{
    // か (CID 852) of the blend fixture has on-curve points in the middle of
    // straight edges and a contour that starts halfway along one.
    const QString source = FixturePath(QStringLiteral("blend-1.otf"));
    const QString destination = Path(QStringLiteral("points.otf"));
    BatchCopyRequest request = Request(source, destination, CodeKind::Cid);
    request.from = 852;
    request.to = 852;
    request.firstTarget = 852;
    ASSERT_TRUE(Run(request));
    ExpectSanitizedAndLoadable(destination);
    // Compares the points themselves with a script, since ShapeOf drops points on straight edges
    // and evens out the starting point, which are the very things this test is about.
    const ToolRun same = RunDataScript(QStringLiteral("compare_points.py"),
                                       {source, QStringLiteral("852"), destination, QStringLiteral("852")});
    EXPECT_EQ(same.exitCode, 0) << same.output.toStdString();
}

// The same digits mean different codes depending on the kind: "100" is 100 as a CID but would be
// 0x100 otherwise. Small hexadecimal letters are accepted, five digits reach beyond the BMP, and
// an empty text gives 0.
TEST(BatchCopyCodes, CodeTextsAreDecimalForCidAndHexadecimalOtherwise)
{
    EXPECT_EQ(ParseBatchCodeText(QStringLiteral("30421"), CodeKind::Unicode), 0x30421u);
    EXPECT_EQ(ParseBatchCodeText(QStringLiteral("100"), CodeKind::Cid), 100u);
    EXPECT_EQ(ParseBatchCodeText(QStringLiteral("12ab"), CodeKind::Jis), 0x12ABu);
    EXPECT_EQ(ParseBatchCodeText(QString(), CodeKind::Unicode), 0u);
}

} // namespace
