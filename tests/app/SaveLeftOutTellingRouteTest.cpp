// What an edited save leaves out of a damaged GPOS (here an Extension lookup
// whose subtable lies past the table) is told only by a save that wrote.
// With the font marked read-only, Ctrl+S, 名前を付けて保存 and the save
// that ファイル > 閉じる offers each ask for a file name and are given one in
// a folder that does not exist: each fails to write, says so, and tells
// nothing of what it would have left out. 名前を付けて保存 to a folder that
// exists then writes and tells it once.

#include "KerningRouteSteps.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Every message of what a save left out of the font's GPOS ends so.
const QString kLeftOut = QStringLiteral("保存したフォントには含まれていません");

class SaveLeftOutTelling : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-bad-extension.otf"; }
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        KerningRouteStepsTest::TearDown();
    }
    // The file dialog of the save answered with `path`; `asked` counts it.
    void AnswerSaveWith(const QString& path, int& asked)
    {
        ModalRunner<CFilePrompt>::Install([path, &asked](CFilePrompt& prompt) {
            ++asked;
            prompt.chosenPath = path;
            return int(IDOK);
        });
    }
    int LeftOutMessages()
    {
        int count = 0;
        for (const auto& message : recorder().messages())
            count += message.text.contains(kLeftOut) ? 1 : 0;
        return count;
    }
};

TEST_F(SaveLeftOutTelling, OnlyASaveThatWroteTellsIt)
{
    const QString path = m_doc->GetPathName();
    m_doc->ShowGlyph({0, 0, 0, 0, G(u'ん')});
    settle();
    InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-9")); });
    ASSERT_TRUE(m_doc->IsModified());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString nowhere = m_dir.filePath(QStringLiteral("no such folder/saved.otf"));
    const struct {
        const char* name;
        std::function<void()> route;
    } routes[] = {
        {"Ctrl+S", [&] { pressOnView(Qt::Key_S, Qt::ControlModifier); }},
        {"名前を付けて保存",
         [&] { ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")})); }},
        {"閉じる, はい to the save",
         [&] {
             recorder().scriptAnswers({IDYES});
             ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        recorder().clear();
        int asked = 0;
        AnswerSaveWith(nowhere, asked);
        route.route();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(QFile::exists(nowhere));
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_FALSE(recorder().messages().empty()) << "the failed save says nothing";
        EXPECT_EQ(LeftOutMessages(), 0) << recorder().last().text.toStdString();
    }
    recorder().clear();
    const QString written = m_dir.filePath(QStringLiteral("saved.otf"));
    int asked = 0;
    AnswerSaveWith(written, asked);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(LeftOutMessages(), 1);
}

} // namespace
