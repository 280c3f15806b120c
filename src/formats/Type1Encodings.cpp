// The two code tables of Type 1 mode: the Latin table that gives a glyph name
// its one-byte code (ASCII, the upper half of code page 1252, and a few names
// at control codes), and Adobe's StandardEncoding that seac accents name.

#include "formats/Type1File.h"

#include <cstring>

namespace {

// One sparse entry of a code table. The lookups scan these tables from the front, so the entries
// need not be sorted and codes may have gaps.
struct NamedCode {
    // Spelt without a slash and compared byte for byte, so case counts: "Lslash" is 28 and
    // "lslash" is 29.
    const char* name;
    int code;
};

// Codes 32..126.
const char* const kAscii[] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle", "parenleft",
    "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question", "at", "A",
    "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d",
    "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde"};

// The Latin codes below 32 and from 128 to 191. Codes such as 129 and 141 are missing here, so no
// glyph name maps to them.
const NamedCode kLatinExtras[] = {
    {"breve", 5}, {"dotaccent", 6}, {"ring", 8}, {"hungarumlaut", 10}, {"ogonek", 11}, {"caron", 12},
    {"dotlessi", 13}, {"fraction", 25}, {"fi", 26}, {"fl", 27}, {"Lslash", 28}, {"lslash", 29}, {"Zcaron", 30},
    {"zcaron", 31}, {"Euro", 128}, {"quotesinglbase", 130}, {"florin", 131}, {"quotedblbase", 132},
    {"ellipsis", 133}, {"dagger", 134}, {"daggerdbl", 135}, {"circumflex", 136}, {"perthousand", 137},
    {"Scaron", 138}, {"guilsinglleft", 139}, {"OE", 140}, {"quoteleft", 145}, {"quoteright", 146},
    {"quotedblleft", 147}, {"quotedblright", 148}, {"bullet", 149}, {"endash", 150}, {"emdash", 151},
    {"tilde", 152}, {"trademark", 153}, {"scaron", 154}, {"guilsinglright", 155}, {"oe", 156},
    {"Ydieresis", 159}, {"uni00A0", 160}, {"exclamdown", 161}, {"cent", 162}, {"sterling", 163},
    {"currency", 164}, {"yen", 165}, {"brokenbar", 166}, {"section", 167}, {"dieresis", 168},
    {"copyright", 169}, {"ordfeminine", 170}, {"guillemotleft", 171}, {"logicalnot", 172}, {"minus", 173},
    {"registered", 174}, {"macron", 175}, {"degree", 176}, {"plusminus", 177}, {"twosuperior", 178},
    {"threesuperior", 179}, {"acute", 180}, {"mu", 181}, {"paragraph", 182}, {"periodcentered", 183},
    {"cedilla", 184}, {"onesuperior", 185}, {"ordmasculine", 186}, {"guillemotright", 187},
    {"onequarter", 188}, {"onehalf", 189}, {"threequarters", 190}, {"questiondown", 191},
};

// Codes 192..255.
const char* const kLatin1Letters[] = {
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla", "Egrave", "Eacute",
    "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve",
    "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex",
    "Udieresis", "Yacute", "Thorn", "germandbls", "agrave", "aacute", "acircumflex", "atilde", "adieresis",
    "aring", "ae", "ccedilla", "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex",
    "idieresis", "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide", "oslash",
    "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis"};

// StandardEncoding above the ASCII range, where it differs from it.
const NamedCode kStandardUpper[] = {
    {"exclamdown", 161}, {"cent", 162}, {"sterling", 163}, {"fraction", 164}, {"yen", 165}, {"florin", 166},
    {"section", 167}, {"currency", 168}, {"quotesingle", 169}, {"quotedblleft", 170}, {"guillemotleft", 171},
    {"guilsinglleft", 172}, {"guilsinglright", 173}, {"fi", 174}, {"fl", 175}, {"endash", 177}, {"dagger", 178},
    {"daggerdbl", 179}, {"periodcentered", 180}, {"paragraph", 182}, {"bullet", 183}, {"quotesinglbase", 184},
    {"quotedblbase", 185}, {"quotedblright", 186}, {"guillemotright", 187}, {"ellipsis", 188},
    {"perthousand", 189}, {"questiondown", 191}, {"grave", 193}, {"acute", 194}, {"circumflex", 195},
    {"tilde", 196}, {"macron", 197}, {"breve", 198}, {"dotaccent", 199}, {"dieresis", 200}, {"ring", 202},
    {"cedilla", 203}, {"hungarumlaut", 205}, {"ogonek", 206}, {"caron", 207}, {"emdash", 208}, {"AE", 225},
    {"ordfeminine", 227}, {"Lslash", 232}, {"Oslash", 233}, {"OE", 234}, {"ordmasculine", 235}, {"ae", 241},
    {"dotlessi", 245}, {"lslash", 248}, {"oslash", 249}, {"oe", 250}, {"germandbls", 251},
};

} // namespace

// Searches the three tables in turn and takes the first match. The name must come without its
// slash, as CType1CharStrings keeps it; "/A" would match nothing. This is not the inverse of
// StandardEncodingName: code 39 gives "quoteright" there, and "quoteright" gives 146 here.
int LatinGlyphCode(const QByteArray& name)
{
    // The position is the code less 32: "A" is entry 33 and gives 65. Adding or dropping a name
    // would shift the code of each name after it.
    for (int i = 0; i < int(std::size(kAscii)); ++i) {
        if (name == kAscii[i])
            return 32 + i;
    }
    // These entries carry their own code, so "Euro" gives 128 wherever it stands in the table.
    for (const NamedCode& entry : kLatinExtras) {
        if (name == entry.name)
            return entry.code;
    }
    // Positional again, from 192: "germandbls" is entry 31 and gives 223.
    for (int i = 0; i < int(std::size(kLatin1Letters)); ++i) {
        if (name == kLatin1Letters[i])
            return 192 + i;
    }
    // The tables hold no negative code, so -1 cannot be mistaken for a result.
    return -1;
}

// Accepts any int. A code outside both ranges, negative ones included, falls through to the empty
// name.
QByteArray StandardEncodingName(int code)
{
    // The range check also guards the array index: 126 reads entry 94, "asciitilde", the last one.
    if (code >= 32 && code <= 126) {
        // StandardEncoding has the typographic quotes where ASCII has the straight ones.
        if (code == 39)
            return "quoteright";
        // The accent "grave" moves to 193 in the upper table, just as "quotesingle" moves to 169.
        if (code == 96)
            return "quoteleft";
        // Apart from the two quotes, the encoding agrees with ASCII here, so the Latin table
        // serves both.
        return kAscii[code - 32];
    }
    // Searched by code this time. Gaps such as 176 and 181 match no entry.
    for (const NamedCode& entry : kStandardUpper) {
        if (entry.code == code)
            return entry.name;
    }
    // An empty array, which callers must tell apart from a glyph name.
    return {};
}
