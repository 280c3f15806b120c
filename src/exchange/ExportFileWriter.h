#pragma once
// Writing a whole output file of an export: the bytes go to a private file
// beside the target, which replaces the target only once everything was
// written, so that a failure leaves neither a partial file nor a damaged
// earlier one.

#include "platform/OverwriteQuestion.h"

#include <QByteArray>
#include <QString>

// False after the file-open or file-write message.
bool WriteExportFile(const QString& path, const QByteArray& bytes);
