#pragma once
// Small sfnt files built in tests, real fonts read whole, and the reading
// sequence the tests share.

#include "common/SfntBuild.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

// The container and every table this layer reads, of the face of a collection
// or of a single font.
void ReadFontTables(CKivrelDoc& doc, const QByteArray& file, uint32_t face = 0);

// The tables the document writes back in place.
extern const std::vector<SfntTag> kRewrittenTables;
void WriteFontTables(const CKivrelDoc& doc, QByteArray& image);

// A program run to its end: the exit code (-1 when it did not finish
// normally or in time) and its standard output and error merged, trimmed.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};
ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

// Changes head's modified time in the single font's file without fixing the
// checksum its table record gives, as a tool that edits head alone does.
::testing::AssertionResult MakeHeadChecksumStale(const QString& path);

// ots-sanitize accepts the font file.
::testing::AssertionResult Sanitizes(const QString& path);

extern const char kNotoCjk[];
extern const char kUrwRoman[];
