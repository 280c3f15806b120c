// The file prompt: its filter as Qt's dialogs take it, and the runner that
// answers for the user in tests.

#include "platform/FilePrompt.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePrompt, FiltersBecomeQtFilters)
{
    struct Case {
        const char* filter;
        const char* qt;
    };
    const Case cases[] = {
        {"補助線ファイル (*.guide)|*.guide|すべてのファイル (*.*)|*.*||",
         "補助線ファイル (*.guide);;すべてのファイル (*)"},
        {"Fonts|*.otf;*.ttf||", "Fonts (*.otf *.ttf)"},
        // The document's own type names its pattern without a space.
        {"OpenTypeフォントファイル(*.otf)|*.otf|すべてのファイル|*.*||", "OpenTypeフォントファイル (*.otf);;すべてのファイル (*)"},
        {"テキスト(UTF-8)|*.txt||", "テキスト(UTF-8) (*.txt)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFilePrompt::QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

TEST(FilePrompt, AnInstalledRunnerAnswersForTheUser)
{
    auto previous = ModalRunner<CFilePrompt>::Install([](CFilePrompt& prompt) {
        EXPECT_EQ(prompt.kind, CFilePrompt::Kind::Save);
        prompt.chosenPath = QStringLiteral("/tmp/chosen.guide");
        return int(IDOK);
    });
    CFilePrompt prompt;
    prompt.kind = CFilePrompt::Kind::Save;
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(prompt.chosenPath, QStringLiteral("/tmp/chosen.guide"));
    ModalRunner<CFilePrompt>::Install([](CFilePrompt&) { return int(IDCANCEL); });
    CFilePrompt cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.chosenPath.isEmpty());
    ModalRunner<CFilePrompt>::Install(previous);
}

} // namespace
