// The help map and its opener: every context the program opens has a page
// in the built Help folder, the index lists every page, and the opener shows
// the failure message instead of opening nothing.

#include "platform/AppFolders.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Points the program folder at the built application and replaces the help opener with one that
// notes the path and returns m_openerWorks. No browser starts, and a test can play a refusing one
// by clearing that flag.
class HelpPages : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        // The lambda captures this fixture, so the previous opener has to be put back in TearDown,
        // before the fixture is destroyed.
        m_previousOpener = SetHelpOpenerForTest([this](const QString& path) {
            m_opened << path;
            return m_openerWorks;
        });
    }
    void TearDown() override
    {
        SetHelpOpenerForTest(m_previousOpener);
        AppFolders::setProgramFolderOverride(QString());
    }
    static QString helpFolder() { return QStringLiteral(KIVREL_APP_DIR "/Help"); }

    QStringList m_opened;
    HelpOpener m_previousOpener;
    bool m_openerWorks = true;
};

TEST_F(HelpPages, EveryContextOpensAnExistingPageOfTheBuiltHelpFolder)
{
    for (const HelpTopic& topic : HelpTopics()) {
        SCOPED_TRACE(topic.page);
        // Cleared for each topic, so that the comparison below proves exactly one page was opened
        // for this context.
        m_opened.clear();
        const QString expected = QDir(helpFolder()).filePath(QString::fromUtf8(topic.page));
        EXPECT_TRUE(QFileInfo::exists(expected));
        EXPECT_TRUE(ShowHelp(topic.context));
        EXPECT_EQ(m_opened, QStringList{expected});
    }
    EXPECT_TRUE(NothingShown());
}

TEST_F(HelpPages, ContextsAreUniqueAndTheIndexLinksEveryPage)
{
    std::set<unsigned> contexts;
    QFile index(QDir(helpFolder()).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(index.readAll());
    for (const HelpTopic& topic : HelpTopics()) {
        // insert reports false in second when the context is already in the set, which marks a
        // number used by two topics.
        EXPECT_TRUE(contexts.insert(topic.context).second) << std::hex << topic.context;
        // The contents topic is exempt: the index need not link to it.
        if (topic.context != HelpContext::kContents)
            EXPECT_TRUE(text.contains(QStringLiteral("href=\"%1\"").arg(QString::fromUtf8(topic.page)))) << topic.page;
    }
}

TEST_F(HelpPages, AnUnknownContextOpensTheIndex)
{
    // A number outside the map still counts as success, and no failure is reported to the caller.
    EXPECT_TRUE(ShowHelp(0x2FFFF));
    EXPECT_EQ(m_opened, QStringList{QDir(helpFolder()).filePath(QStringLiteral("index.html"))});
}

TEST_F(HelpPages, AMissingPageOrARefusingBrowserTellsTheUser)
{
    // First failure: the program folder is empty, so the page is missing and the opener must not
    // even be called.
    QTemporaryDir empty;
    AppFolders::setProgramFolderOverride(empty.path());
    EXPECT_FALSE(ShowHelp(HelpContext::kContents));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(ShownOnce(61703, QStringLiteral("ヘルプの起動に失敗しました。")));

    // Second failure: the pages exist again, so only the opener's refusal can make ShowHelp return
    // false. The user gets the same message in both cases.
    AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
    m_openerWorks = false;
    EXPECT_FALSE(ShowHelp(HelpContext::kMainWindow));
    EXPECT_TRUE(ShownOnce(61703, QStringLiteral("ヘルプの起動に失敗しました。")));
}

} // namespace
