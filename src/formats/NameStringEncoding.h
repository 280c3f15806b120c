#pragma once
// The bytes a name record holds for a string, by its platform and encoding.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Unicode and Windows Unicode records in UTF-16BE; Macintosh Roman and
// Japanese records in their scripts; records of other Macintosh scripts and
// of the ISO platform in ASCII, which those scripts share. nullopt when the
// encoding cannot hold every character exactly (nothing is replaced by a
// look-alike or a question mark) or is one of the legacy Windows multi-byte
// encodings.
std::optional<QByteArray> EncodeNameString(uint16_t platformID, uint16_t encodingID, const QString& text);
