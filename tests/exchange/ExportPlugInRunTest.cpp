// Export plug-ins run from File > Export on the real frame: the recording
// plug-in writes what it receives (header, information block, points) and
// when it is loaded and unloaded; a library without "Export" does nothing.

#include "app/ExportPlugIns.h"
#include "exchange/ExportPlugInRunner.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "common/MainWindowFixture.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ExportPlugInRun : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_log = m_dir.filePath(QStringLiteral("plugin.log"));
        setenv("KIVREL_PLUGIN_LOG", m_log.toLocal8Bit().constData(), 1);
        // The list as the application makes it at start-up, before the menus.
        m_app->m_ExportMenuDefs = LoadExportPlugIns(programFolder());
        for (const ExportMenuDef& plugIn : m_app->m_ExportMenuDefs)
            state().exportCommandIds.push_back(unsigned(plugIn.commandId));
        m_doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(view(), nullptr);
        // Listing loaded and unloaded each library once; the runs start here.
        QFile::remove(m_log);
    }
    void TearDown() override
    {
        unsetenv("KIVREL_PLUGIN_LOG");
        MainWindowTest::TearDown();
    }
    // The folder whose Export folder the program lists.
    virtual QString programFolder() { return QStringLiteral(KIVREL_PLUGIN_HOME); }
    // File > エクスポート(E) > the plug-in's item.
    void choose(const QString& menuText)
    {
        QAction* item = nullptr;
        for (QAction* top : main().menuBar()->actions()) {
            if (!top->menu() || top->text() != QStringLiteral("ファイル(&F)"))
                continue;
            for (QAction* sub : top->menu()->actions()) {
                if (!sub->menu() || sub->text() != QStringLiteral("エクスポート(&E)"))
                    continue;
                for (QAction* action : sub->menu()->actions())
                    if (action->text() == menuText)
                        item = action;
            }
        }
        ASSERT_NE(item, nullptr) << menuText.toStdString();
        item->trigger();
        settle();
    }
    QStringList log()
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString m_log;
    CKivrelDoc* m_doc = nullptr;
};

TEST_F(ExportPlugInRun, TheGlyphReachesThePlugInWhichIsLoadedAndUnloadedEachRun)
{
    ASSERT_EQ(m_app->m_ExportMenuDefs.size(), 2u);
    const uint16_t glyph = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, glyph}));
    // A selected contour start, a selected on-curve end, and a contour that
    // starts off the curve.
    m_doc->m_CharData[glyph].m_Outline = {{10, 20, 0x0501}, {30, -40, 0x0001}, {50, 60, 0x0601},
                                          {1, 2, 0x0100},   {3, 4, 0x0001},    {5, 6, 0x0201}};
    choose(QStringLiteral("Recorder"));
    choose(QStringLiteral("Recorder"));

    const QString header = QStringLiteral("header %1 %2 %3 %4 %5 %6 %7")
                               .arg(sizeof(KvExportPlugInHeader))
                               .arg(m_doc->m_head.unitsPerEm)
                               .arg(m_doc->m_Ascent)
                               .arg(m_doc->m_Descent)
                               .arg(m_doc->GetAdvanceWidth(glyph))
                               .arg(0x3042)
                               .arg(glyph);
    const QStringList once {QStringLiteral("load"),         header,
                            QStringLiteral("info Kivrel [] 0 14.0.0"), QStringLiteral("count 6 buffer"),
                            QStringLiteral("point 10 20 11"), QStringLiteral("point 30 -40 1"),
                            QStringLiteral("point 50 60 13"), QStringLiteral("point 1 2 3"),
                            QStringLiteral("point 3 4 1"),   QStringLiteral("point 5 6 5"),
                            QStringLiteral("unload")};
    EXPECT_EQ(log(), once + once);
    EXPECT_TRUE(NothingShown());
}

TEST_F(ExportPlugInRun, AnUnencodedEmptyGlyphPassesUnicode0AndAnEmptyBuffer)
{
    uint16_t unencoded = 0xFFFF;
    for (uint16_t g = 1; g < m_doc->m_CharData.size() && unencoded == 0xFFFF; ++g)
        if (m_doc->GlyphToUnicode(g) == 0)
            unencoded = g;
    ASSERT_NE(unencoded, 0xFFFF) << "the fixture has a glyph without a Unicode code";
    ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, unencoded}));
    m_doc->m_CharData[unencoded].m_Outline.clear();
    choose(QStringLiteral("Recorder"));
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 0 %1").arg(unencoded))) << lines[1].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("count 0 buffer"));
}

TEST_F(ExportPlugInRun, ALibraryWithoutExportDoesNothing)
{
    choose(QStringLiteral("No entry"));
    EXPECT_EQ(log(), (QStringList {QStringLiteral("load"), QStringLiteral("unload")}));
    EXPECT_TRUE(NothingShown());
}

// A program folder of its own, whose plug-ins a test may delete.
class ExportPlugInCopies : public ExportPlugInRun {
protected:
    QString programFolder() override
    {
        const QString program = m_dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Export"));
        QFile::copy(QStringLiteral(KIVREL_PLUGIN_HOME "/Export/recording_export.so"), recorderCopy());
        return program;
    }
    QString recorderCopy() const { return m_dir.filePath(QStringLiteral("program/Export/recording_export.so")); }
};

// The plug-in's file deleted while the program runs: its menu item is still
// there, and choosing it says that the file is missing.
TEST_F(ExportPlugInCopies, APlugInDeletedSinceStartUpIsToldMissing)
{
    ASSERT_EQ(m_app->m_ExportMenuDefs.size(), 1u);
    ASSERT_TRUE(QFile::remove(recorderCopy()));
    recorder().clear();
    choose(QStringLiteral("Recorder"));
    EXPECT_TRUE(log().isEmpty());
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text,
              QStringLiteral("プラグイン「recording_export.so」のファイルが見つからないため、実行できません。\n"
                             "削除または移動された可能性があります。"));
}

TEST(ExportPlugInFlags, FlagsFollowTheirBuildingOrder)
{
    struct Case {
        uint16_t pointFlags;
        uint16_t expected;
    };
    const Case cases[] = {
        {0x0000, 0}, {0x0001, 1}, {0x0100, 3}, {0x0101, 3}, {0x0201, 5}, {0x0601, 13},
        {0x0501, 11}, {0x0701, 15}, {0x2001, 1}, {0x0801, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportPlugInFlags(c.pointFlags), c.expected) << std::hex << c.pointFlags;
}

} // namespace
