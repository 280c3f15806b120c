#pragma once
// The Type 1 font reader: PFB (binary segments), PFA (hexadecimal eexec part)
// and the POST resources of a Macintosh font file. It recognises the
// conventional layout of a Type 1 font program rather than executing it, and
// fills one CType1Font. The parser never fails: a malformed entry ends the
// section being read. Every count and length is checked against the bytes
// left before anything is allocated for it.

#include "formats/Type1Font.h"
#include "formats/Type1Tokenizer.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class CType1File {
public:
    enum class ReadResult { ok, notPfb, unknownPfbLayout, notPfa, truncated };

    // A file read as PFB when `pfb`, else as PFA. Clears the eexec flag first.
    ReadResult Read(Type1Text file, bool pfb);
    ReadResult ReadPFB(Type1Text file);
    ReadResult ReadPFA(Type1Text file);
    // The POST resources at `offsets` within `data`, in that order; false when
    // one lies outside the data.
    bool ReadPOSTResources(Type1Text data, const std::vector<uint32_t>& offsets);
    // Parses one part of the font program into the font; returns and keeps
    // whether the text ends with "currentfile eexec".
    bool ParseFontProgram(Type1Text text);

    // The code 0..255 of a glyph name, or -1: by the Latin code table when the
    // font uses StandardEncoding, else the first Encoding entry naming it.
    int GetGlyphCode(const QByteArray& name) const;

    const CType1Font& Font() const { return m_Font; }
    CType1Font& Font() { return m_Font; }
    bool Eexec() const { return m_bEexec; }

private:
    friend class Type1Parser;
    // The eexec part: decrypted, its first four bytes dropped, then parsed.
    void ParseEncrypted(QByteArray bytes);

    CType1Font m_Font;
    bool m_bEexec = false;
    // The top-level keys already acted upon.
    std::vector<QByteArray> m_SeenKeys;
};

// The Latin code table: the code of a glyph name, -1 when it has none.
int LatinGlyphCode(const QByteArray& name);
// The Adobe StandardEncoding name of a code; empty when it has none.
QByteArray StandardEncodingName(int code);
