#pragma once
// Small sfnt files built in tests, real fonts read whole, and the reading
// sequence the tests share.

#include "model/KivrelDoc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct FixtureTable {
    const char* tag;
    QByteArray bytes;
};

// An "OTTO" font with these tables in this order, each 4-byte aligned, with
// their checksums in the directory.
QByteArray BuildSfnt(const std::vector<FixtureTable>& tables);

// The bytes of a file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// The container and every table this layer reads, of the face of a collection
// or of a single font.
void ReadFontTables(CKivrelDoc& doc, const QByteArray& file, uint32_t face = 0);

// The tables the document writes back in place.
extern const std::vector<SfntTag> kRewrittenTables;
void WriteFontTables(const CKivrelDoc& doc, QByteArray& image);

// Runs /usr/bin/python3 with the script and arguments; its standard output,
// trimmed. Fails the test when the script fails.
QString RunPython(const QString& script, const QStringList& args = {});

extern const char kNotoCjk[];
extern const char kUrwRoman[];
