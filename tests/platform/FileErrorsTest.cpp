/*
 * Follows a file failure from the system to the user: an errno becomes a cause code, the code a
 * cause text, and that text goes with the file's name into the message for the operation that
 * failed. Tables check these steps one by one, and one test opens a file that is not there.
 * Messages are read back from the fixture's recorder, and tests that look into it directly clear
 * it between messages, because they expect exactly one.
 */
#include "platform/FileErrors.h"

#include "platform/DiskFile.h"
#include "platform/StringTable.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

class FileErrors : public RecordedMessagesTest {};

TEST_F(FileErrors, MissingFileShowsTheOpenErrorWithItsCause)
{
    QTemporaryDir dir;
    // The folder is new and empty, so opening fails for want of the file; the name outside ASCII
    // must reach the message unchanged.
    const QString path = dir.filePath(QStringLiteral("なし.otf"));
    try {
        DiskFile file(path, DiskFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (const FileException& error) {
        ShowFileOpenError(error);
    }
    EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：ファイルが見つからない").arg(path)));
}

TEST_F(FileErrors, EachOperationHasItsText)
{
    const FileException error(FileException::sharingViolation, QStringLiteral("a.otf"));
    const struct {
        void (*show)(const FileException&);
        unsigned id;
    } cases[] = {{ShowFileOpenError, 61216}, {ShowFileWriteError, 61217}, {ShowFileReadError, 61218},
                 {ShowFileAccessError, 61219}};
    for (const auto& c : cases) {
        c.show(error);
        // ShownOnce has to use up the message it finds: otherwise the second round would see two,
        // and NothingShown at the end would fail.
        EXPECT_TRUE(ShownOnce(c.id, FormatKvString(c.id, {QStringLiteral("a.otf"), QStringLiteral("他のプログラムで使用中")})));
    }
    EXPECT_EQ(GetFileReadErrorText(error), FormatKvString(61218, {QStringLiteral("a.otf"), QStringLiteral("他のプログラムで使用中")}));
    EXPECT_TRUE(NothingShown());
}

TEST_F(FileErrors, CauseTextsFollowTheCodes)
{
    // The codes from 2 to 14 listed here have their text at 61218 plus the code (5 gives 61223). 0
    // and 1 have theirs at 61233 and 61234, where the same sum would name the read and access
    // messages. Codes outside the table, negative ones too, get the text of 1.
    const struct {
        int cause;
        unsigned id;
    } cases[] = {{0, 61233}, {1, 61234}, {2, 61220}, {5, 61223}, {13, 61231}, {14, 61232}, {99, 61234}, {-1, 61234}};
    for (const auto& c : cases) {
        QString text;
        GetFileExceptionCauseText(c.cause, text);
        EXPECT_EQ(text, LoadKvString(c.id)) << c.cause;
    }
}

// The causes the table has no text for say what they are, each its own.
TEST_F(FileErrors, CausesBeyondTheTableHaveTheirOwnTexts)
{
    const struct {
        int cause;
        const char* text;
    } cases[] = {{FileException::fileTooLarge, "ファイル サイズが許可された上限を超える"},
                 {FileException::isDirectory, "ファイルではなくフォルダー"},
                 {FileException::notRegularFile, "通常のファイルではない (名前付きパイプやデバイスなど)"},
                 {FileException::symbolicLinkLoop, "シンボリック リンクが循環しているか、たどるリンクが多すぎる"},
                 {FileException::systemInfoFile, "通常のファイルではない (/sys や /proc の中の、システムが内容を作るファイル)"},
                 {FileException::noRoomForCopy, "ファイルの写しを置く場所が、一時フォルダーにもメモリにもない"},
                 {FileException::nameTooLong, "ファイル名かパスが長すぎる (ファイル名は通常 255 バイト、日本語でおよそ 85 文字まで)"}};
    for (const auto& c : cases) {
        QString text;
        GetFileExceptionCauseText(c.cause, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.cause;
    }
}

TEST_F(FileErrors, SystemErrorsMapToCauses)
{
    // Two errors may share a cause, as a full disk and a used-up quota do; EPROTO has none of its
    // own and becomes the generic one.
    const struct {
        int osError;
        int cause;
    } cases[] = {{ENOENT, FileException::fileNotFound}, {EACCES, FileException::accessDenied},
                 {ENOSPC, FileException::diskFull},     {EDQUOT, FileException::diskFull},
                 {EFBIG, FileException::fileTooLarge},  {EISDIR, FileException::isDirectory},
                 {EMFILE, FileException::tooManyOpenFiles}, {EIO, FileException::hardIO},
                 {ELOOP, FileException::symbolicLinkLoop}, {ENAMETOOLONG, FileException::nameTooLong},
                 {EPROTO, FileException::genericException}};
    for (const auto& c : cases)
        EXPECT_EQ(FileException::CauseFromErrno(c.osError), c.cause) << c.osError;
}

TEST_F(FileErrors, MessageWrappersPassTypeAndText)
{
    recorder().scriptAnswers({IDNO});
    EXPECT_EQ(MessageBoxText(QStringLiteral("質問"), MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().type, unsigned(MB_YESNO | MB_ICONQUESTION));
    recorder().clear();

    MessageBoxFormat("ファイル %s は他の%sでオープンされています", "a.otf", "Kivrel");
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイル a.otf は他のKivrelでオープンされています")));

    ErrorMessageBox(61234);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().helpId, 61234u);
    EXPECT_EQ(recorder().last().type, unsigned(MB_OK | MB_ICONERROR));
    recorder().clear();

    ShowSystemErrorMessage(QStringLiteral("失敗: "), ENOENT);
    ASSERT_EQ(recorder().messages().size(), 1u);
    // The expected wording is asked for here because it can vary with the locale; the check that
    // it is not empty keeps the prefix alone from passing.
    QString systemText;
    GetSystemErrorText(ENOENT, systemText);
    EXPECT_FALSE(systemText.isEmpty());
    EXPECT_EQ(recorder().last().text, QStringLiteral("失敗: ") + systemText);
    recorder().clear();
}

} // namespace
