#pragma once
// The files that name what a batch copy copies. Both are read whole into
// memory and decoded there as every user text file is (platform/UserText.h),
// so no work file is ever made.
//
// A code list (any extension but ".txt") holds one pair a line, source and
// target separated by a comma, in the code kind that an optional first line
// ("文字コード=SJIS", "=JIS", "=Unicode", "=CID") names. A character list
// (".txt") copies every character written in it to itself, by Unicode.

#include "model/CharCode.h"
#include "platform/UserTextRowReport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One pair of the copy list, in the order of copying.
struct CopyCodeFile_CopyInfo {
    uint32_t sourceCode = 0;
    uint32_t sourceSelector = 0; // variation selector (Unicode only), 0 = none
    uint32_t targetCode = 0;
    uint32_t targetSelector = 0;

    bool operator==(const CopyCodeFile_CopyInfo&) const = default;
};

// Where the pairs of a code list came from, and the lines that gave none.
struct CodeListOrigins {
    // The line of each pair appended, counted from 1.
    std::vector<int> pairLines;
    // Lines with bytes that could not be decoded, and lines that are not
    // blank but whose source cannot be read (comments among them).
    UserTextRowReport passedOver;
};

class CCopyCodeFile {
public:
    // Reads the code list at `path`, appending its pairs; a header line
    // replaces `codeKind`. A line with bytes that could not be decoded gives
    // no pair. False after the open or read message. `origins`, when given,
    // learns where each pair came from and which lines gave none.
    static bool LoadCodeList(const QString& path, int& codeKind, std::vector<CopyCodeFile_CopyInfo>& pairs,
                             CodeListOrigins* origins = nullptr);
    // The same over the file's bytes. False for a file without a line.
    static bool ParseCodeList(const QByteArray& bytes, int& codeKind, std::vector<CopyCodeFile_CopyInfo>& pairs,
                              CodeListOrigins* origins = nullptr);
    // The code kind a header line selects, 0 when the line is not a header.
    // Blanks, the case of Latin letters, half-width katakana, a combining
    // voiced sound mark and a full-width equals sign are forgiven.
    static int HeaderCodeKind(const QString& line);
    // One data line in that code kind; false when its source is missing,
    // unreadable or zero (the line is then dropped).
    static bool ParseDataLine(const QString& line, int codeKind, CopyCodeFile_CopyInfo& pair);
};

// The characters and variation sequences of a character list, sorted by code
// and selector, once each. False without a message for a file shorter than
// two bytes; false after a message when nothing could be decoded.
bool ParseCharacterListFile(const QByteArray& bytes, std::vector<CCharCode>& codes);
// Opens and reads the list; false after the open or read message too.
bool ParseCharacterListFile(const QString& path, std::vector<CCharCode>& codes);
