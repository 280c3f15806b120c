#pragma once
// The folder import's rules: which glyph a file's base name names, and the
// report the import ends with.
//
//   "あ", "U"      one character: that character (UTF-16 unit)
//   "U3042"        "U" and hexadecimal digits: a Unicode code
//   "S82A0"        "S" and hexadecimal digits: a Shift-JIS code (low 16 bits)
//   "C1234"        "C" and decimal digits: a CID (low 16 bits), the glyph
//                  the font's charset gives it
//   "U30G2", "C12x"  a file-name error
//   anything else  skipped without a word (lower-case letters included)

#include <QString>

#include <cstdint>

struct FolderImportTarget {
    enum class Kind { Skip, NameError, Unicode, GlyphIndex };
    Kind kind = Kind::Skip;
    uint32_t code = 0; // the Unicode code, or the CID
};

FolderImportTarget ParseFolderImportName(const QString& baseName);

// The report's error lines, at most 99 of them; later errors are counted only.
class FolderImportReport {
public:
    void AddNameError(const QString& baseName);
    // A file whose glyph the font cannot have: named with the code its name
    // gives, of whatever kind.
    void AddCannotCreate(const QString& fileName, const FolderImportTarget& target);
    // A file that brought nothing: named with the reason its import gave,
    // or as unreadable when it gave none.
    void AddRefusal(const QString& fileName, const QString& reason);
    void CountImported() { ++m_imported; }

    int ErrorCount() const { return m_errors; }
    int ImportedCount() const { return m_imported; }
    // The errors when there were any; else "終了しました。" after an import;
    // else the no-files text.
    QString Message() const;

private:
    void AddLine(const QString& line);

    QString m_text;
    int m_errors = 0;
    int m_imported = 0;
};
