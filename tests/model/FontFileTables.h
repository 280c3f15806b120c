#pragma once
// Reads a table of a font file (or of one face of a collection) for tests
// that feed the document's table readers with real fonts, and runs fontTools
// for independent expected values.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

struct FontFileTables {
    QByteArray file;
    // Offset of the face's offset table in the file.
    uint32_t faceOffset = 0;

    // The directory entry of the tag: (offset, length) in the file, or
    // nullopt; throws ByteReadError on a directory outside the file.
    std::optional<std::pair<uint32_t, uint32_t>> entry(const char* tag) const;
    // Empty when the face has no such table; throws ByteReadError on a
    // directory or table outside the file.
    QByteArray table(const char* tag) const;
    bool has(const char* tag) const;
    uint16_t numGlyphs() const;
};

class CKivrelDoc;

// Opens the face's cmap in a document, with the decisions the load sequence takes.
void OpenCmap(CKivrelDoc& doc, const FontFileTables& font);

// nullopt when the file cannot be read.
std::optional<FontFileTables> LoadFontFile(const QString& path, int face = 0);

// Runs Debian's Python with fontTools on a script and its arguments; the
// standard output, or nullopt when the run failed.
std::optional<QByteArray> RunFontTools(const QString& script, const QStringList& arguments);
