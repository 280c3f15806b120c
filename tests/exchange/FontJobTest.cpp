// The shared steps of the font-building jobs: the final write through a new
// file that replaces the target (an old file never keeps a tail, a failed
// write changes nothing), and a new output made from a template that takes
// its source's names and passes the independent checkers.

#include "ExternalTools.h"
#include "JobTestSupport.h"
#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "exchange/FontJob.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace {


class FontJobWrite : public RecordedMessagesTest {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A font image as a job builds it.
    const QByteArray font = ReadBytes(FixturePath("aj1-small.otf"));
};

TEST_F(FontJobWrite, ReplacesALongerFileWholeWithoutItsTail)
{
    const QString target = Path("dest.otf");
    ASSERT_TRUE(WriteBytes(target, QByteArray(font.size() + 4096, 'o')));
    ASSERT_TRUE(WriteFontReplacing(target, font));
    EXPECT_EQ(ReadBytes(target), font);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(NothingShown());
}

TEST_F(FontJobWrite, WritesThroughASymbolicLinkIntoTheLinkedFile)
{
    const QString real = Path("real.otf");
    const QString link = Path("link.otf");
    ASSERT_TRUE(WriteBytes(real, QByteArray("old")));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WriteFontReplacing(link, font));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), font);
}

TEST_F(FontJobWrite, AnImageWhoseDirectoryMisstatesItsTablesIsNeverWritten)
{
    const QString target = Path("dest.otf");
    ASSERT_TRUE(WriteBytes(target, QByteArray("old")));
    QByteArray broken = font;
    broken.append(QByteArray(64, '\0')); // bytes no table accounts for
    EXPECT_FALSE(WriteFontReplacing(target, broken));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("テーブルの長さが書き込んだデータと一致しません。")));
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    recorder().clear();
}

TEST_F(FontJobWrite, AFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    const QString target = Path("dest.otf");
    ASSERT_TRUE(WriteBytes(target, QByteArray("old")));
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(WriteFontReplacing(target, font));
    }
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    recorder().clear();
}

TEST_F(FontJobWrite, AFailedWriteChangesNothingAndLeavesNoFileBehind)
{
    // The rename over a folder of that name fails after the new file was
    // written: the folder keeps its content and the new file goes.
    const QString blocked = Path("blocked.otf");
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(WriteBytes(blocked + QStringLiteral("/keep"), QByteArray("kept")));
    EXPECT_FALSE(WriteFontReplacing(blocked, font));
    EXPECT_EQ(ReadBytes(blocked + QStringLiteral("/keep")), QByteArray("kept"));
    // A folder that does not exist: nothing can be created.
    EXPECT_FALSE(WriteFontReplacing(Path("missing/new.otf"), font));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("blocked.otf")});
    EXPECT_EQ(recorder().messages().size(), 2u);
    recorder().clear();
}

TEST(FontJobTemplate, KindsFollowTheSourceAndTheOutput)
{
    EXPECT_EQ(TemplateKindFor(FontKind::Identity, false), FontKind::Japanese);
    EXPECT_EQ(TemplateKindFor(FontKind::Gaiji, false), FontKind::Japanese);
    EXPECT_EQ(TemplateKindFor(FontKind::Gaiji, true), FontKind::Gaiji);
    EXPECT_EQ(TemplateKindFor(FontKind::Latin, false), FontKind::Latin);
}

TEST_F(FontJobWrite, NewOutputFromTheTemplateTakesTheSourceNamesAndPassesTheCheckers)
{
    LinkTemplatesBesideProgram();
    QByteArray sourceBytes = ReadBytes(FixturePath(QStringLiteral("aj1-small.otf")));
    CKivrelDoc source;
    ASSERT_TRUE(source.ReadFontFile(sourceBytes, FixturePath(QStringLiteral("aj1-small.otf"))));

    const QString target = Path("made.otf");
    CKivrelDoc output;
    QByteArray image;
    ASSERT_TRUE(MakeOutputFromTemplate(output, image, FontKind::Japanese, 7, target));
    EXPECT_EQ(output.m_maxp.numGlyphs, 23060);
    CopyNames(source, output);
    StampDates(output, true);
    ASSERT_TRUE(BuildOutputImage(output, image));
    ASSERT_TRUE(WriteFontReplacing(target, image));
    EXPECT_TRUE(NothingShown());

    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {target});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    CKivrelDoc reread;
    QByteArray written = ReadBytes(target);
    ASSERT_TRUE(reread.ReadFontFile(written, target));
    EXPECT_EQ(reread.m_Names.family, source.m_Names.family);
    EXPECT_EQ(reread.m_Names.postScriptName, source.m_Names.postScriptName);
    EXPECT_EQ(reread.m_Names.fullName.english, source.m_Names.postScriptName);
    EXPECT_EQ(reread.m_head.created, output.m_head.created);
}

} // namespace

namespace {

// A job's guard on an output whose GPOS reads past what its size allows:
// every glyph's new kerning goes back, and the log and the message name the
// table's size, not a full table.
TEST(FontJobGposGuard, AnOutputPastItsBudgetKeepsNoNewKerningAndSaysWhy)
{
    CKivrelDoc output;
    output.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(output.LoadFontFile(FixturePath("lookups-unaffordable.otf")));
    const GposStoreSnapshot before = output.CurrentGposStores();
    const uint16_t ka = output.GetGlyphIndex(u'か', 0, CodeKind::Unicode, 0);
    const uint16_t ki = output.GetGlyphIndex(u'き', 0, CodeKind::Unicode, 0);
    output.SetKernPairs(ka, {{ki, -11}});
    output.SetKernPairs(ki, {{ka, -7}});
    const std::vector<uint16_t> left = output.KeepGposChangesThatFit(before);
    EXPECT_EQ(left, (std::vector<uint16_t>{std::min(ka, ki), std::max(ka, ki)}));
    EXPECT_TRUE(output.CurrentGposStores() == before);
    const QString text = GposLeftOutText(output, left);
    EXPECT_TRUE(text.contains(QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("格納容量"))) << text.toStdString();
}

} // namespace
