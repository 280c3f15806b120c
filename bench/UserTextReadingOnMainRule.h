#pragma once
// The reader's choice of encoding as it stood before UTF-8 came first: both
// readings weighed, by the letters and symbols beside each other, for every
// text holding a character code page 932 cannot encode. Measured by the
// reading benchmark beside the current rule and the one before it.

#include <QByteArray>
#include <QString>

namespace user_text_on_main_rule {
QString Decode(const QByteArray& bytes);
}
