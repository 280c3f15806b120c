#pragma once
// A Type 1 font program as the reader picks it out of the file: the entries
// of the font dictionary the program uses, the Private dictionary's
// subroutines and the charstrings, each decrypted and stripped of its lenIV
// leading bytes. Glyph id = position in `charStrings`.

#include <QByteArray>

#include <array>
#include <vector>

struct CType1FontInfo {
    QByteArray version;
    QByteArray Notice;
    QByteArray FullName;
    QByteArray FamilyName;
    QByteArray Weight;
    double ItalicAngle = 0;
    bool isFixedPitch = false;
    double UnderlinePosition = 0;
    double UnderlineThickness = 0;
};

struct CType1Private {
    // Leading random bytes of each charstring; -1: charstrings not encrypted.
    int lenIV = 4;
    // Indexed by subroutine number; an empty entry has no subroutine.
    std::vector<QByteArray> Subrs;
};

struct CType1CharStrings {
    QByteArray name; // without the slash
    QByteArray data;
};

struct CType1Font {
    CType1FontInfo fontInfo;
    CType1Private privateDict;
    std::vector<CType1CharStrings> charStrings;
    QByteArray FontName; // as read, with its slash or parentheses
    bool standardEncoding = false;
    // Glyph-name tokens by code, with their slash; empty where none.
    std::array<QByteArray, 256> Encoding;
    int PaintType = 0;
    int FontType = 0;
    std::array<double, 6> FontMatrix{};
    std::array<double, 4> FontBBox{};
    int UniqueID = 0;
};
