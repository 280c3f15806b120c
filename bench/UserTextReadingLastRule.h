#pragma once
// The reader's earlier choice of encoding for files without a byte-order
// mark, measured beside the current one by the reading benchmark.

#include <QByteArray>
#include <QString>

namespace user_text_last_rule {
QString Decode(const QByteArray& bytes);
}
