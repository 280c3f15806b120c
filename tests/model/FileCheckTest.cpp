// The font-file check: the refusal of unsaved changes, the report's lines for
// wrong bearings and nothing else, a damaged charstring named in the summary,
// the ways a run ends early (a file cut short while the check runs, cancel), bearings of 0
// for glyphs without points, and no false alarm on the drawn glyphs of sound
// real fonts, whose bearings follow the curves' exact extremes.

#include "common/TestSupport.h"
#include "model/DocumentWindows.h"
#include "model/FileCheckReport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/Cp932.h"
#include "platform/DocumentShell.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

const QString kUnsavedMessage = QStringLiteral("修正されています。\nファイルを一旦保存してから再度実行してください。");

// Stands in for the program's windows: the progress window calls back on
// every step.
class CheckWindows : public CDocumentWindows {
public:
    std::function<void(int glyph)> onProgress;
    int steps = 0;
    bool frameFlagWhileRunning = false;

    std::unique_ptr<CFileCheckProgressWindow> OpenFileCheckProgress() override
    {
        struct Window : CFileCheckProgressWindow {
            CheckWindows& owner;
            explicit Window(CheckWindows& o) : owner(o) {}
            void SetProgress(int glyph, int) override
            {
                ++owner.steps;
                owner.frameFlagWhileRunning = KvDocumentShell().state.bFileCheck;
                if (owner.onProgress)
                    owner.onProgress(glyph);
            }
        };
        return std::make_unique<Window>(*this);
    }
};

class FileCheck : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_previous = InstallDocumentWindows(&m_windows);
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    }
    void TearDown() override { InstallDocumentWindows(m_previous); }

    bool Open(CKivrelDoc& doc, const QString& path)
    {
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = QVariant(int32_t(0));
        if (!doc.LoadFontFile(path))
            return false;
        // Collections and old revisions are read-only for users; the check
        // of their files is what is tested here.
        doc.m_bEditable = true;
        recorder().clear();
        return true;
    }

    // A copy of a fixture in the test's own folder.
    QString Copy(const char* fixture)
    {
        const QString target = m_dir.filePath(QString::fromLatin1(fixture));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(FixturePath(QString::fromLatin1(fixture)), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    static QString ReportOf(const CKivrelDoc& doc) { return FileCheckReport::PathFor(doc.m_Names.fullName.japanese); }

    // The report's text; fails when it is not CP932 with CR LF line ends.
    static QString ReadReport(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        const auto text = Cp932::decode(bytes);
        EXPECT_TRUE(text.has_value());
        return text.value_or(QString()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    static QStringList AnomalyLines(const QString& report)
    {
        return report.split(u'\n').filter(QStringLiteral("データが異常です"));
    }

    static QString Summary(const QString& head, const QString& report)
    {
        return head + QStringLiteral("ファイル「 %1 」をご参照ください").arg(report);
    }

    CheckWindows m_windows;
    CDocumentWindows* m_previous = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(FileCheck, UnsavedChangeIsRefusedWithoutReport)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, FixturePath(QStringLiteral("aj1-small.otf"))));
    doc.SetModifiedFlag(true);
    doc.OnFileCheck();
    EXPECT_TRUE(ShownOnce(0, kUnsavedMessage));
    EXPECT_FALSE(QFile::exists(ReportOf(doc)));
    EXPECT_EQ(m_windows.steps, 0);
}

TEST_F(FileCheck, ReportsExactlyTheWrongBearingsOfAVerticalFont)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, FixturePath(QStringLiteral("filecheck-aj1.otf"))));
    doc.OnFileCheck();
    const QString report = ReportOf(doc);
    EXPECT_TRUE(ShownOnce(0, Summary(QStringLiteral("異常が発見されました。\n"), report)));
    EXPECT_TRUE(m_windows.frameFlagWhileRunning);
    EXPECT_FALSE(KvDocumentShell().state.bFileCheck);
    EXPECT_FALSE(doc.m_bFileCheckRunning);

    const QString text = ReadReport(report);
    const QStringList anomalies = AnomalyLines(text);
    ASSERT_EQ(anomalies.size(), 2) << text.left(2000).toStdString();
    EXPECT_TRUE(anomalies[0].startsWith(QStringLiteral("CID=   34 データが異常です 点数=")));
    EXPECT_TRUE(anomalies[0].endsWith(QStringLiteral(" LSB=%1 TSB=%2").arg(doc.GetLeftSideBearing(34)).arg(doc.GetTopSideBearing(34))));
    EXPECT_TRUE(anomalies[1].startsWith(QStringLiteral("CID=  843 データが異常です")));
    // Every other glyph has its own line, the rules frame each anomaly, and
    // with an anomaly the extremes are not written.
    EXPECT_EQ(text.count(QStringLiteral("CID=")), int(doc.m_CharData.size()));
    EXPECT_EQ(text.count(QString(69, u'-') + u'\n'), 4);
    EXPECT_FALSE(text.contains(QStringLiteral("全文字における")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("CID=    0 点数=   0 X最小=   0 Y最小=   0 X最大=   0 Y最大=   0\n")));
}

// Each line names its glyph by the CID the charset gives it: a subset's
// glyphs run 0, 1, 2… under CIDs of their own; a name-keyed font has its
// glyph numbers.
TEST_F(FileCheck, EachLineNamesTheGlyphByItsCharsetsCid)
{
    const struct {
        const char* fixture;
        const char* named; // a CID the report names
        const char* absent; // a glyph number that is no CID of the font
    } cases[] = {
        {"aj1-subset.otf", "CID=  843 ", "CID=    3 "},
        {"aj1-upto999.otf", "CID= 1200 ", "CID= 1000 "},
        {"named-japanese.otf", "CID=   34 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        CKivrelDoc doc;
        ASSERT_TRUE(Open(doc, FixturePath(QString::fromLatin1(c.fixture))));
        doc.OnFileCheck();
        recorder().clear();
        const QString text = ReadReport(ReportOf(doc));
        EXPECT_EQ(text.count(QStringLiteral("CID=")), int(doc.m_CharData.size()));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.named)));
        if (c.absent)
            EXPECT_FALSE(text.contains(QString::fromLatin1(c.absent)));
        QFile::remove(ReportOf(doc));
    }
}

TEST_F(FileCheck, LatinFontIgnoresItsVerticalMetrics)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, FixturePath(QStringLiteral("filecheck-latin.otf"))));
    ASSERT_EQ(doc.m_FontKind, 1);
    doc.OnFileCheck();
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("終了しました。\n全文字における X最小=")));
    EXPECT_TRUE(AnomalyLines(ReadReport(ReportOf(doc))).isEmpty());
}

struct EmptyGlyphCase {
    const char* fixture;
    int16_t leftSideBearing;
    int16_t topSideBearing;
    bool anomaly;
};

TEST_F(FileCheck, AGlyphWithoutPointsMustHaveBearingsOfZero)
{
    // Glyph 0 of both fixtures has no points; its extents are all 0.
    const EmptyGlyphCase cases[] = {
        {"filecheck-aj1.otf", 0, 0, false},
        {"filecheck-aj1.otf", 50, 0, true},
        {"filecheck-aj1.otf", 0, 880, true},
        {"filecheck-latin.otf", 50, 0, true},
        {"filecheck-latin.otf", 0, 880, false}, // Latin fonts ignore vertical metrics
    };
    for (const EmptyGlyphCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " LSB=" << c.leftSideBearing << " TSB=" << c.topSideBearing);
        CKivrelDoc doc;
        ASSERT_TRUE(Open(doc, FixturePath(QString::fromLatin1(c.fixture))));
        // As the file's metrics tables would give them.
        doc.SetLeftSideBearing(0, c.leftSideBearing);
        doc.SetTopSideBearing(0, c.topSideBearing);
        ASSERT_FALSE(doc.IsModified());
        doc.OnFileCheck();
        const QString text = ReadReport(ReportOf(doc));
        ASSERT_TRUE(text.contains(QStringLiteral(" 点数=   0 X最小=   0 Y最小=   0 X最大=   0 Y最大=   0"))) << "glyph 0 has no points";
        const bool reported = !AnomalyLines(text).filter(QRegularExpression(QStringLiteral("^CID=    0 "))).isEmpty();
        EXPECT_EQ(reported, c.anomaly);
        recorder().clear();
    }
}

TEST_F(FileCheck, ADamagedCharstringIsNamedInTheSummaryAndTheRunGoesOn)
{
    const QString path = Copy("aj1-small.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, path));
    // By the time a user can start the check, the open's idle work has read
    // the metrics: a later write over the file no longer reaches them.
    ASSERT_TRUE(doc.BuildLeftInFile());
    uint64_t start = 0, length = 0;
    FontFileView font;
    ASSERT_TRUE(font.Open(path));
    ASSERT_TRUE(doc.GetCharStringRange(font.Reader(), 900, start, length));
    font.Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A number whose bytes are missing in place of the final endchar.
    file.seek(qint64(start + length - 1));
    file.write("\x1C", 1);
    file.close();

    doc.OnFileCheck();
    const auto& shown = recorder().messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("終了しました。\n全文字における")));
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("次の文字のデータは読み込めないため、チェックしていません。\n%1\n")
                                           .arg(doc.GlyphLabel(900))
                                       + QStringLiteral("ファイル「 %1 」をご参照ください").arg(ReportOf(doc))))
        << shown[0].text.toStdString();
    // Every other glyph is measured and reported.
    const QString text = ReadReport(ReportOf(doc));
    EXPECT_EQ(text.count(QStringLiteral("CID=")), int(doc.m_CharData.size()) - 1);
    EXPECT_FALSE(text.contains(QStringLiteral("CID=  900 ")));
}

TEST_F(FileCheck, FileCutShortWhileCheckingEndsInTheAccessError)
{
    const QString path = Copy("aj1-small.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, path));
    m_windows.onProgress = [&](int glyph) {
        if (glyph == 100)
            QFile::resize(path, 4096);
    };
    doc.OnFileCheck();
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(path)) << recorder().last().text.toStdString();
    EXPECT_EQ(recorder().last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_FALSE(doc.m_bFileCheckRunning);
    EXPECT_FALSE(KvDocumentShell().state.bFileCheck);
}

TEST_F(FileCheck, CancelLeavesTheReportAsFarAsWrittenAndNoSummary)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, FixturePath(QStringLiteral("aj1-small.otf"))));
    // The cancel button's request arrives while the check pumps messages.
    m_windows.onProgress = [&](int glyph) {
        if (glyph == 10)
            QTimer::singleShot(0, [&doc] { doc.m_bFileCheckCancel = true; });
    };
    doc.OnFileCheck();
    EXPECT_TRUE(NothingShown());
    const int lines = ReadReport(ReportOf(doc)).count(QStringLiteral("CID="));
    EXPECT_GE(lines, 10);
    EXPECT_LT(lines, int(doc.m_CharData.size()));
    EXPECT_FALSE(doc.m_bFileCheckRunning);

    // The next run starts with the flag cleared.
    m_windows.onProgress = nullptr;
    doc.OnFileCheck();
    EXPECT_EQ(recorder().messages().size(), 1u);
}

TEST_F(FileCheck, ReportNameReplacesCharactersAFileNameCannotHold)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, FixturePath(QStringLiteral("latin-256.otf"))));
    doc.m_Names.fullName.japanese = QStringLiteral("試験/書体:太");
    doc.OnFileCheck();
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                             QStringLiteral("/ファイルチェック結果 試験_書体_太.txt");
    EXPECT_TRUE(QFile::exists(expected));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.endsWith(QStringLiteral("ファイル「 %1 」をご参照ください").arg(expected)));
}

// The extremes line of a clean run: "全文字における X最小=…" with the four values.
QString ExtremesText(int xMin, int yMin, int xMax, int yMax)
{
    FontExtremes extremes;
    extremes.Widen({0, int16_t(xMin), int16_t(yMin), int16_t(xMax), int16_t(yMax)});
    return FileCheckReport::ExtremesLine(extremes);
}

struct SoundFont {
    QString path;
    int xMin, yMin, xMax, yMax;
    // Glyphs without points whose bearings are not 0, as fontTools counts
    // them: the check reports exactly these.
    int emptyWithBearings = 0;
};

// The font-wide extremes over the report's lines of glyphs without anomaly.
QString ExtremesOfGlyphLines(const QString& report)
{
    static const QRegularExpression line(QStringLiteral(
        "^CID=\\s*\\d+ 点数=\\s*\\d+ X最小=\\s*(-?\\d+) Y最小=\\s*(-?\\d+) X最大=\\s*(-?\\d+) Y最大=\\s*(-?\\d+)$"),
        QRegularExpression::MultilineOption);
    FontExtremes extremes;
    for (QRegularExpressionMatchIterator it = line.globalMatch(report); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        extremes.Widen({0, int16_t(m.captured(1).toInt()), int16_t(m.captured(2).toInt()),
                        int16_t(m.captured(3).toInt()), int16_t(m.captured(4).toInt())});
    }
    return FileCheckReport::ExtremesLine(extremes);
}

class FileCheckSoundFonts : public FileCheck {
protected:
    // Sound fonts: no bearing is off but those of glyphs without points that
    // are not 0, and the glyph lines span the control-point extremes.
    void ExpectSound(const SoundFont& font)
    {
        SCOPED_TRACE(font.path.toStdString());
        CKivrelDoc doc;
        ASSERT_TRUE(Open(doc, font.path));
        doc.OnFileCheck();
        ASSERT_EQ(recorder().messages().size(), 1u);
        const QString extremes = ExtremesText(font.xMin, font.yMin, font.xMax, font.yMax);
        const QString head = font.emptyWithBearings == 0 ? QStringLiteral("終了しました。\n") + extremes
                                                         : QStringLiteral("異常が発見されました。\n");
        EXPECT_EQ(recorder().last().text, Summary(head, ReportOf(doc)));
        recorder().clear();
        const QString text = ReadReport(ReportOf(doc));
        const QStringList anomalies = AnomalyLines(text);
        EXPECT_EQ(anomalies.size(), font.emptyWithBearings) << anomalies.mid(0, 5).join(u'\n').toStdString();
        for (const QString& anomaly : anomalies)
            EXPECT_TRUE(anomaly.contains(QStringLiteral(" 点数=   0 X最小=   0 Y最小=   0 X最大=   0 Y最大=   0 ")))
                << anomaly.toStdString();
        EXPECT_EQ(ExtremesOfGlyphLines(text), extremes);
    }
};

TEST_F(FileCheckSoundFonts, NotoCjkFacesReportOnlyTheirEmptyGlyphsBearings)
{
    // Face 0's control-point extremes as fontTools' ControlBoundsPen gives
    // them (tests/data/control_extremes.py); half a minute each in Python,
    // so they are kept here rather than computed on every run. Their empty
    // glyphs (spaces) carry the top side bearing 880.
    const SoundFont fonts[] = {
        {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), -1002, -1048, 2928, 1808, 11},
        {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"), -997, -1049, 2929, 1809, 243},
    };
    for (const SoundFont& font : fonts)
        ExpectSound(font);
}

TEST_F(FileCheckSoundFonts, UrwFontsReportOnlyTheirEmptyGlyphsBearings)
{
    const QStringList paths = QDir(QStringLiteral("/usr/share/fonts/opentype/urw-base35"))
                                  .entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(paths.size(), 35);
    QStringList arguments{TestDataPath(QStringLiteral("control_extremes.py"))};
    for (const QString& name : paths)
        arguments << QStringLiteral("/usr/share/fonts/opentype/urw-base35/") + name;
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QStringList v = lines[i].split(u' ');
        ASSERT_EQ(v.size(), 5);
        ExpectSound({arguments[i + 1], v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt()});
    }
}

} // namespace
