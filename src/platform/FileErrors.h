#pragma once
// How every part of the program tells the user about a failed file operation,
// and the other shared message-box wrappers. Boxes go through the message
// service, so tests record them instead of showing them.

#include "platform/FileException.h"
#include "platform/MessageService.h"

#include <QString>

// Error boxes (error icon, OK) naming the file and the cause of a failed
// open, write, read or other access.
void ShowFileOpenError(const FileException& error);
void ShowFileWriteError(const FileException& error);
void ShowFileReadError(const FileException& error);
void ShowFileAccessError(const FileException& error);
// The open and read error boxes as requests, for a caller that shows them
// later or lists their texts; and whether a request is such a read error.
MessageRequest FileOpenErrorRequest(const FileException& error);
MessageRequest FileReadErrorRequest(const FileException& error);
bool IsFileReadErrorRequest(const MessageRequest& request);
// The open-error text for the exception, without showing it.
QString GetFileOpenErrorText(const FileException& error);
// The read-error text for the exception, without showing it.
QString GetFileReadErrorText(const FileException& error);
// The cause text of a cause code; codes outside the table give the text of
// an undefined error.
void GetFileExceptionCauseText(int cause, QString& text);

// Error box (error icon, OK) with a string-table text; its help context is the id.
int ErrorMessageBox(unsigned stringId);
// Message box with a string-table text; returns the button chosen.
int MessageBoxId(unsigned stringId, unsigned type, unsigned helpId = 0);
// Message box with a given text; returns the button chosen.
int MessageBoxText(const QString& text, unsigned type, unsigned helpId = 0);
// printf-style (UTF-8 format and %s arguments), at most 511 bytes, plain OK box.
int MessageBoxFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Error box: the prefix immediately followed by the system's text for the error number.
void ShowSystemErrorMessage(const QString& prefix, int osError);
// The system's text for an error number.
void GetSystemErrorText(int osError, QString& text);
