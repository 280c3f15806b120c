/*
 * Turns file exceptions and system error numbers into message texts and shows them. The file
 * errors share one path: a string id picks the sentence, the cause is looked up separately, and
 * both meet in fileErrorText. From there a caller can take the bare text, a request to show later,
 * or have the message shown at once. The remaining functions are thin wrappers over the message
 * service with fixed icons or help ids.
 */
#include "platform/FileErrors.h"

#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kOpenErrorId = 61216;
constexpr unsigned kWriteErrorId = 61217;
constexpr unsigned kReadErrorId = 61218;
constexpr unsigned kAccessErrorId = 61219;
constexpr unsigned kNoErrorId = 61233;
constexpr unsigned kUndefinedErrorId = 61234;

// The causes the string table has no text for.
const char* extraCauseText(int cause)
{
    // A cause listed here takes precedence over the string table. Null sends
    // GetFileExceptionCauseText on to causeTextId, so a new cause without a table entry needs a
    // case here or it is reported as undefined.
    switch (cause) {
    case FileException::fileTooLarge: return "ファイル サイズが許可された上限を超える";
    case FileException::isDirectory: return "ファイルではなくフォルダー";
    case FileException::notRegularFile: return "通常のファイルではない (名前付きパイプやデバイスなど)";
    case FileException::symbolicLinkLoop: return "シンボリック リンクが循環しているか、たどるリンクが多すぎる";
    case FileException::systemInfoFile: return "通常のファイルではない (/sys や /proc の中の、システムが内容を作るファイル)";
    case FileException::noRoomForCopy: return "ファイルの写しを置く場所が、一時フォルダーにもメモリにもない";
    case FileException::nameTooLong:
        return "ファイル名かパスが長すぎる (ファイル名は通常 255 バイト、日本語でおよそ 85 文字まで)";
    default: return nullptr;
    }
}

unsigned causeTextId(int cause)
{
    // Tested ahead of the range, because the id for no error lies outside the consecutive block.
    if (cause == FileException::none)
        return kNoErrorId;
    // Causes 2..14 have their texts at 61220..61232 in order.
    if (cause >= FileException::fileNotFound && cause <= FileException::endOfFile)
        return 61220u + static_cast<unsigned>(cause - FileException::fileNotFound);
    return kUndefinedErrorId;
}

QString fileErrorText(unsigned id, const FileException& error)
{
    QString cause;
    GetFileExceptionCauseText(error.m_cause, cause);
    // The order matters to the stored sentences: file name first, cause second. The name goes
    // through FileNameForDisplay, so the text is for reading and not for opening the file again.
    return FormatKvString(id, {FileNameForDisplay(error.m_strFileName), cause});
}

MessageRequest fileErrorRequest(unsigned id, const FileException& error)
{
    MessageRequest request;
    request.text = fileErrorText(id, error);
    request.type = MB_OK | MB_ICONERROR;
    // IsFileReadErrorRequest recognises a read error by this id alone, so it must stay set even
    // though the text is already complete.
    request.stringId = id;
    return request;
}

void showFileError(unsigned id, const FileException& error)
{
    MessageService::current().show(fileErrorRequest(id, error));
}

} // namespace

MessageRequest FileOpenErrorRequest(const FileException& error)
{
    return fileErrorRequest(kOpenErrorId, error);
}

MessageRequest FileReadErrorRequest(const FileException& error)
{
    return fileErrorRequest(kReadErrorId, error);
}

bool IsFileReadErrorRequest(const MessageRequest& request)
{
    return request.stringId == kReadErrorId;
}

void GetFileExceptionCauseText(int cause, QString& text)
{
    if (const char* extra = extraCauseText(cause))
        text = QString::fromUtf8(extra);
    else
        text = LoadKvString(causeTextId(cause));
}

void ShowFileOpenError(const FileException& error)
{
    showFileError(kOpenErrorId, error);
}

void ShowFileWriteError(const FileException& error)
{
    showFileError(kWriteErrorId, error);
}

void ShowFileReadError(const FileException& error)
{
    showFileError(kReadErrorId, error);
}

void ShowFileAccessError(const FileException& error)
{
    showFileError(kAccessErrorId, error);
}

QString GetFileOpenErrorText(const FileException& error)
{
    return fileErrorText(kOpenErrorId, error);
}

QString GetFileReadErrorText(const FileException& error)
{
    return fileErrorText(kReadErrorId, error);
}

int ErrorMessageBox(unsigned stringId)
{
    // The string id doubles as the help id.
    return KvMessageBoxId(stringId, MB_OK | MB_ICONERROR, stringId);
}

int MessageBoxId(unsigned stringId, unsigned type, unsigned helpId)
{
    return KvMessageBoxId(stringId, type, helpId);
}

int MessageBoxText(const QString& text, unsigned type, unsigned helpId)
{
    return KvMessageBox(text, type, helpId);
}

int MessageBoxFormat(const char* format, ...)
{
    // vsnprintf stops at the buffer size, so at most 511 bytes of the result are shown. The format
    // and its string arguments have to be UTF-8, and the arguments must match the format, as with
    // printf.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return KvMessageBox(QString::fromUtf8(text), MB_OK);
}

void GetSystemErrorText(int osError, QString& text)
{
    // Only scratch space for strerror_r; the returned pointer is what counts, and it is converted
    // before the buffer goes out of scope.
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    text = QString::fromLocal8Bit(strerror_r(osError, buffer, sizeof buffer));
}

// Takes the error number as an argument instead of reading errno, so the caller has to save it
// before another call overwrites it. The prefix is joined directly, so any separator must be part
// of it.
void ShowSystemErrorMessage(const QString& prefix, int osError)
{
    QString text;
    GetSystemErrorText(osError, text);
    KvMessageBox(prefix + text, MB_OK | MB_ICONERROR);
}
