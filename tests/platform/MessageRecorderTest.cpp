// The recorder the tests read message boxes from: a test that expected a
// box and got none fails there, and the tests after it still run.

#include "common/MessageRecorder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(MessageRecorderReading, TheLastOfNoBoxIsAFailureNotACrash)
{
    MessageRecorder recorder;
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(recorder.last().text.isEmpty()), "no message box was shown");
    MessageRequest request;
    request.text = QStringLiteral("フォントを選択してください。");
    recorder.show(request);
    request.text = QStringLiteral("保存しますか？");
    recorder.show(request);
    EXPECT_EQ(recorder.last().text, request.text);
    recorder.clear();
    EXPECT_NONFATAL_FAILURE(recorder.last(), "no message box was shown");
}

} // namespace
