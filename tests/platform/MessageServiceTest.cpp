/*
 * Checks what the message recorder keeps and answers in place of a real box, and how string table
 * texts get their placeholders filled.
 */
#include "common/TestSupport.h"
#include "platform/StringTable.h"

namespace {

using MessageBoxes = RecordedMessagesTest;

TEST_F(MessageBoxes, RecorderReceivesTextTypeAndStringId)
{
    EXPECT_EQ(KvMessageBoxId(61220, MB_ICONERROR), IDOK);
    EXPECT_TRUE(ShownOnce(61220, QStringLiteral("ファイルが見つからない")));
}

TEST_F(MessageBoxes, ScriptedAnswersAreGivenInOrderThenTheFirstButton)
{
    recorder().scriptAnswers({IDNO, IDCANCEL});
    EXPECT_EQ(KvMessageBox(QStringLiteral("a"), MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(KvMessageBox(QStringLiteral("b"), MB_YESNOCANCEL), IDCANCEL);
    // Both scripted answers are used up by now, so Yes, the first button of this type, is
    // returned.
    EXPECT_EQ(KvMessageBox(QStringLiteral("c"), MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(recorder().messages().size(), 3u);
}

TEST(StringTable, FormatsPlaceholdersAndKeepsUnknownOnes)
{
    EXPECT_EQ(FormatKvString(61216, {QStringLiteral("a.otf"), QStringLiteral("x")}),
              QStringLiteral("ファイルa.otfのオープンに失敗しました。\n原因：x"));
    // With one argument given, %3 has nothing to stand for it and stays, as does the final %
    // without a digit.
    EXPECT_EQ(FormatKvText(QStringLiteral("%1-%3-100%"), {QStringLiteral("A")}), QStringLiteral("A-%3-100%"));
    EXPECT_TRUE(LoadKvString(1).isEmpty());
}

} // namespace
