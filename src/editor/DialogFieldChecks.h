#pragma once
// The checks every integer field of the editing view's dialogs makes when
// its dialog takes the values: one message per way a text can be wrong, in
// the wording users know from the other dialogs. Used by the transform, print
// settings and guide-line dialogs so that they all answer alike.

#include <QString>

#include <optional>

class QLineEdit;

// The message for a field's text, or an empty text when it is an integer
// from min to max. Unsigned fields refuse a sign with their own message.
QString IntFieldMessage(const QString& text, long long min, long long max, bool unsignedOnly = false);

// Reads an integer field; when the text is refused the user is told, the
// field takes the focus with its text selected, and nullopt is returned.
std::optional<long long> ExchangeIntField(QLineEdit* field, long long min, long long max, bool unsignedOnly = false);
