/*
 * Builds a CFF table as separate blocks, which are laid end to end in the order of their indexes.
 * BuildCffBlocks first makes the blocks that hold no table offsets, then writes the Top DICT and,
 * for a CID-keyed font, the FDArray in two passes, because these hold the positions of other
 * blocks. That works because DictWriter gives offsets a fixed width. The charstring data is not
 * part of the blocks: they end with its INDEX header alone, and AppendMergedCharStrings supplies
 * the data. The charset, FDSelect and glyph name functions prepare input for such a build.
 */
#include "formats/CffBuilder.h"

#include "formats/ByteWriter.h"
#include "formats/CharStringData.h"
#include "formats/CffNumbers.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

// First byte of the two-byte DICT operators.
constexpr int kEscape = 12;
// Introduces a DICT integer stored in four bytes, most significant first.
constexpr uint8_t kLongInt = 29;

// Where the blocks after the Top DICT start, relative to the table.
struct CffOffsets {
    uint32_t charset = 0;
    uint32_t fdSelect = 0;
    uint32_t fdArray = 0;
    // Start of the whole run of Private DICTs; the FDArray adds each DICT's own start within that
    // run.
    uint32_t privates = 0;
    uint32_t charStrings = 0;
};

// Collects DICT entries as bytes. In a DICT the operands come before their operator, so calls are
// chained as Number(...).Op(...), and the methods return the writer for that purpose.
class DictWriter {
public:
    DictWriter& Number(int32_t value)
    {
        AppendCffNumber(value, m_bytes);
        return *this;
    }
    // Offsets always take the five-byte form, so that a DICT's length does
    // not depend on the offsets written into it.
    DictWriter& Offset(uint32_t value)
    {
        // 300 becomes 29 0 0 1 44.
        m_bytes.insert(m_bytes.end(), {kLongInt, uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                                       uint8_t(value)});
        return *this;
    }
    // A real number in the nibble form, with the shortest text that reads
    // back as the same number; values that went through single precision
    // are written with the float's shortest text (0.039625, not 0.0396250002).
    DictWriter& Real(double value)
    {
        char text[64];
        // The float's text is used when widening the float gives back the very same double;
        // otherwise digits would be lost.
        const float single = float(value);
        const auto result = double(single) == value ? std::to_chars(text, text + sizeof text, single)
                                                     : std::to_chars(text, text + sizeof text, value);
        std::vector<uint8_t> nibbles;
        // 0.0005 comes out of to_chars as "5e-04" and gives the nibbles 5 C 0 4. The minus after
        // the e turns the B already stored into C, the code for a negative exponent. A plus sign
        // matches no branch and is dropped, since B alone means a positive exponent.
        for (const char* c = text; c < result.ptr; ++c) {
            if (*c >= '0' && *c <= '9')
                nibbles.push_back(uint8_t(*c - '0'));
            else if (*c == '.')
                nibbles.push_back(0xA);
            else if (*c == '-' && c > text && c[-1] == 'e')
                nibbles.back() = 0xC;
            else if (*c == '-')
                nibbles.push_back(0xE);
            else if (*c == 'e')
                nibbles.push_back(0xB);
        }
        // F ends the number, and a second F fills the last byte when the count is odd: 5 C 0 4 F
        // is stored as 5C 04 FF.
        nibbles.push_back(0xF);
        if (nibbles.size() % 2)
            nibbles.push_back(0xF);
        // Introduces a real number operand.
        m_bytes.push_back(30);
        for (size_t i = 0; i < nibbles.size(); i += 2)
            m_bytes.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
        return *this;
    }
    DictWriter& Numbers(const std::vector<int32_t>& values)
    {
        for (int32_t value : values)
            Number(value);
        return *this;
    }
    // Two-byte operators arrive as 1200 plus their second byte, so one int can name either kind:
    // Escaped(7) is 1207 and is written as 12 7.
    DictWriter& Op(int op)
    {
        if (op >= 1200)
            m_bytes.insert(m_bytes.end(), {uint8_t(kEscape), uint8_t(op - 1200)});
        else
            m_bytes.push_back(uint8_t(op));
        return *this;
    }
    size_t size() const { return m_bytes.size(); }
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), qsizetype(m_bytes.size())); }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr int Escaped(int op) { return 1200 + op; }

// The smallest width that holds the last offset. Offsets ascend, so the last one is the largest
// and its width fits the others; 300 needs 2 bytes.
uint8_t OffSizeFor(uint64_t lastOffset)
{
    if (lastOffset <= 0xFF)
        return 1;
    if (lastOffset <= 0xFFFF)
        return 2;
    if (lastOffset <= 0xFFFFFF)
        return 3;
    if (lastOffset <= 0xFFFFFFFFu)
        return 4;
    throw std::length_error("CFF INDEX data beyond 32-bit offsets");
}

// Writes the count, the offset width and the offsets of an INDEX; the caller appends the object
// data. The list holds one entry more than there are objects, because the last entry marks the end
// of the data. Offsets {1, 4, 6} describe two objects of 3 and 2 bytes and give 00 02 01 01 04 06.
void WriteIndexHeader(ByteWriter& out, const std::vector<uint32_t>& offsets)
{
    // An empty INDEX is just a zero count, with neither an offset width nor offsets.
    if (offsets.size() < 2) {
        out.u16(0);
        return;
    }
    // The count field has 16 bits.
    if (offsets.size() - 1 > 0xFFFF)
        throw std::length_error("CFF INDEX with more than 65,535 objects");
    const uint8_t offSize = OffSizeFor(offsets.back());
    out.u16(uint32_t(offsets.size() - 1));
    out.u8(offSize);
    // The offsets of a font's CharStrings run to tens of thousands: they are
    // laid out in one buffer and appended at once.
    std::vector<uint8_t> bytes(offsets.size() * offSize);
    uint8_t* to = bytes.data();
    for (uint32_t offset : offsets) {
        for (int shift = (offSize - 1) * 8; shift >= 0; shift -= 8)
            *to++ = uint8_t((offset >> shift) & 0xFF);
    }
    out.bytes(bytes);
}

// Leaves out a value equal to its default, which a reader then fills in by itself.
template <typename T>
void IntIfSet(DictWriter& dict, T value, T defaultValue, int op)
{
    if (value != defaultValue)
        dict.Number(int32_t(value)).Op(op);
}

// The numbers are written as they stand. Arrays that the format stores as differences, such as
// BlueValues, must therefore already hold differences.
void ArrayIfSet(DictWriter& dict, const std::vector<int32_t>& values, int op)
{
    if (!values.empty())
        dict.Numbers(values).Op(op);
}

void RealIfSet(DictWriter& dict, double value, double defaultValue, int op)
{
    if (value != defaultValue)
        dict.Real(value).Op(op);
}

// Whole numbers, such as the usual zeros, take the integer form, and the others the nibble form.
// All six go before the one operator.
void FontMatrix(DictWriter& dict, const std::array<double, 6>& matrix)
{
    for (double value : matrix) {
        if (value == double(int32_t(value)))
            dict.Number(int32_t(value));
        else
            dict.Real(value);
    }
    dict.Op(Escaped(7));
}

// The Top DICT values the save does not decide itself, each written only when
// it differs from the format's default, so that nothing of the source is lost.
void KeptTopValues(DictWriter& dict, const CFF_TopDICT& top)
{
    // The initial values of a fresh record serve as the format's defaults, so changing them
    // changes which entries are left out.
    static const CFF_TopDICT defaults;
    IntIfSet(dict, top.version, defaults.version, 0);
    IntIfSet(dict, top.Copyright, defaults.Copyright, Escaped(0));
    IntIfSet(dict, top.ItalicAngle, defaults.ItalicAngle, Escaped(2));
    IntIfSet(dict, top.UnderlinePosition, defaults.UnderlinePosition, Escaped(3));
    IntIfSet(dict, top.UnderlineThickness, defaults.UnderlineThickness, Escaped(4));
    IntIfSet(dict, top.PaintType, defaults.PaintType, Escaped(5));
    IntIfSet(dict, top.CharstringType, defaults.CharstringType, Escaped(6));
    if (top.FontMatrix != defaults.FontMatrix)
        FontMatrix(dict, top.FontMatrix);
    IntIfSet(dict, top.UniqueID, defaults.UniqueID, 13);
    IntIfSet(dict, top.StrokeWidth, defaults.StrokeWidth, Escaped(8));
    ArrayIfSet(dict, top.XUID, 14);
    IntIfSet(dict, top.PostScript, defaults.PostScript, Escaped(21));
    IntIfSet(dict, top.BaseFontName, defaults.BaseFontName, Escaped(22));
    ArrayIfSet(dict, top.BaseFontBlend, Escaped(23));
}

// Called for CID-keyed fonts alone. CIDCount is missing here because TopDict writes it in every
// such font.
void KeptCidValues(DictWriter& dict, const CFF_TopDICT& top)
{
    static const CFF_TopDICT defaults;
    RealIfSet(dict, top.CIDFontVersion, defaults.CIDFontVersion, Escaped(31));
    RealIfSet(dict, top.CIDFontRevision, defaults.CIDFontRevision, Escaped(32));
    IntIfSet(dict, top.CIDFontType, defaults.CIDFontType, Escaped(33));
    IntIfSet(dict, top.UIDBase, defaults.UIDBase, Escaped(35));
}

// The hinting values of a Private DICT other than those the save always writes.
void KeptPrivateValues(DictWriter& dict, const CFF_PrivateDICT& priv)
{
    static const CFF_PrivateDICT defaults;
    ArrayIfSet(dict, priv.BlueValues, 6);
    ArrayIfSet(dict, priv.OtherBlues, 7);
    ArrayIfSet(dict, priv.FamilyBlues, 8);
    ArrayIfSet(dict, priv.FamilyOtherBlues, 9);
    RealIfSet(dict, priv.BlueScale, defaults.BlueScale, Escaped(9));
    IntIfSet(dict, priv.BlueShift, defaults.BlueShift, Escaped(10));
    IntIfSet(dict, priv.BlueFuzz, defaults.BlueFuzz, Escaped(11));
    IntIfSet(dict, priv.StdHW, defaults.StdHW, 10);
    IntIfSet(dict, priv.StdVW, defaults.StdVW, 11);
    ArrayIfSet(dict, priv.StemSnapH, Escaped(12));
    ArrayIfSet(dict, priv.StemSnapV, Escaped(13));
    IntIfSet(dict, priv.ForceBold, defaults.ForceBold, Escaped(14));
    RealIfSet(dict, priv.ExpansionFactor, defaults.ExpansionFactor, Escaped(18));
    IntIfSet(dict, priv.initialRandomSeed, defaults.initialRandomSeed, Escaped(19));
}

// These entries are written even when they equal the defaults. The names are string numbers, not
// text; the text of custom ones lies in the String INDEX.
void NameSids(DictWriter& dict, const CFF_TopDICT& top)
{
    dict.Number(top.isFixedPitch).Op(Escaped(1));
    dict.Number(top.Notice).Op(1);
    dict.Number(top.FullName).Op(2);
    dict.Number(top.FamilyName).Op(3);
    dict.Number(top.Weight).Op(4);
    for (int32_t value : top.FontBBox)
        dict.Number(value);
    dict.Op(5);
}

// Runs once per pass with different offsets and must give the same length both times. The numbers
// in variable-length form, including the Private size, are settled before the first pass.
QByteArray TopDict(const CffBuildSource& source, const CffOffsets& at, const std::vector<uint32_t>& privateSizes)
{
    const CFF_TopDICT& top = source.top;
    DictWriter dict;
    // ROS has to be the first entry, as it marks the font as CID-keyed. There is no Private entry
    // in this branch, since the Private DICTs are reached through the FDArray.
    if (source.cidKeyed) {
        dict.Number(top.ROSRegistry).Number(top.ROSOrdering).Number(top.ROSSupplement).Op(Escaped(30));
        NameSids(dict, top);
        KeptTopValues(dict, top);
        KeptCidValues(dict, top);
        dict.Number(top.CIDCount).Op(Escaped(34));
        dict.Offset(at.charset).Op(15);
        dict.Offset(at.charStrings).Op(17);
        dict.Offset(at.fdSelect).Op(Escaped(37));
        dict.Offset(at.fdArray).Op(Escaped(36));
    } else {
        NameSids(dict, top);
        KeptTopValues(dict, top);
        dict.Offset(at.charset).Op(15);
        dict.Offset(at.charStrings).Op(17);
        // Private takes two operands, the size and then the offset. The single Private DICT starts
        // its block, so at.privates needs nothing added.
        dict.Number(int32_t(privateSizes.at(0))).Offset(at.privates).Op(18);
    }
    return dict.bytes();
}

// Room for a Private DICT's values beside its subroutines, when sizing.
constexpr uint64_t kPrivateDictRoom = 256;

// Appends the INDEX of the subroutines (an empty one for none).
void AppendSubrIndex(QByteArray& to, const CFF_Subr* subrs)
{
    // Subroutines still in the font file cannot be written: offsets without
    // their bytes would break every glyph that calls them.
    if (subrs && subrs->Deferred())
        throw std::logic_error("subroutines still in the font file");
    ByteWriter header;
    // Null and empty both give the two zero bytes of an empty INDEX.
    if (!subrs || subrs->Count() == 0) {
        header.u16(0);
        to += header.data();
        return;
    }
    // The stored offsets are written unchanged, so they must start at 1 and match the data
    // appended after them.
    WriteIndexHeader(header, subrs->offsets);
    to += header.data();
    to.append(reinterpret_cast<const char*>(subrs->data.data()), qsizetype(subrs->data.size()));
}

// Appends a Private DICT followed by its local Subrs INDEX and returns the
// DICT's length; the Subrs offset counts from the DICT's start, so it is
// that length.
uint32_t AppendPrivateBlock(QByteArray& to, const CffPrivateSource& source, bool cidKeyed)
{
    // Without subroutines both the Subrs entry and the INDEX are left out, as local subroutines
    // are optional.
    const bool hasSubrs = source.subrs && source.subrs->Count() > 0;
    auto build = [&](uint32_t subrsOffset) {
        DictWriter dict;
        KeptPrivateValues(dict, source.dict);
        if (cidKeyed || source.dict.LanguageGroup != 0)
            dict.Number(source.dict.LanguageGroup).Op(Escaped(17));
        dict.Number(source.dict.defaultWidthX).Op(20);
        dict.Number(source.dict.nominalWidthX).Op(21);
        if (hasSubrs)
            dict.Offset(subrsOffset).Op(19);
        return dict;
    };
    // The first build measures the DICT with a zero offset, and the second writes it with the real
    // one at the same length. For a DICT of 40 bytes the entry says 40, where the INDEX begins.
    const uint32_t dictSize = uint32_t(build(0).size());
    to += build(dictSize).bytes();
    if (hasSubrs)
        AppendSubrIndex(to, source.subrs);
    return dictSize;
}

// Makes one font DICT for each entry of source.privates. Starts and sizes must run parallel to
// that list, which holds for CID-keyed fonts, where BuildCffBlocks handles the full list.
QByteArray FDArray(const CffBuildSource& source, uint32_t privatesStart, const std::vector<uint32_t>& privateStarts,
                   const std::vector<uint32_t>& privateSizes)
{
    std::vector<QByteArray> dicts;
    for (size_t i = 0; i < source.privates.size(); ++i) {
        DictWriter dict;
        if (source.privates[i].fontNameSid != 0)
            dict.Number(source.privates[i].fontNameSid).Op(Escaped(38));
        // A font DICT's matrix is applied on top of the Top DICT's: it is
        // written whenever either differs from the default, so a reader never
        // falls back to another default than the source meant.
        const std::array<double, 6>& matrix = source.privates[i].fontMatrix;
        if (matrix != CFF_TopDICT().FontMatrix || source.top.FontMatrix != CFF_TopDICT().FontMatrix)
            FontMatrix(dict, matrix);
        // With the block at 1000 and this DICT 60 bytes into it, the offset is 1060. Entries that
        // share a Private DICT repeat the same size and offset.
        dict.Number(int32_t(privateSizes[i])).Offset(privatesStart + privateStarts[i]).Op(18);
        dicts.push_back(dict.bytes());
    }
    return BuildCffIndex(dicts);
}

QByteArray Header(const CFF_Header& header)
{
    // The header is always written 4 bytes long, whatever the source's size.
    ByteWriter out;
    // Zero counts as not set and becomes 1; an offSize of zero likewise becomes 4.
    out.u8(header.major ? header.major : 1);
    out.u8(header.minor);
    out.u8(4);
    out.u8(header.offSize ? header.offSize : 4);
    return out.take();
}

QByteArray CharStringsIndexHeader(const std::vector<uint32_t>& offsets)
{
    ByteWriter out;
    WriteIndexHeader(out, offsets);
    return out.take();
}

// The position of a block is the sum of the lengths in front of it. Blocks left empty, such as
// FDSelect in a font that is not CID-keyed, add nothing.
uint64_t LengthBefore(const CffBlocks& blocks, int block)
{
    uint64_t length = 0;
    for (int i = 0; i < block; ++i)
        length += uint64_t(blocks[size_t(i)].size());
    return length;
}

// The limit is 31 bits because the five-byte DICT form holds a signed integer; a larger offset
// would read back as negative.
uint32_t Offset32(uint64_t value)
{
    if (value > 0x7FFFFFFF)
        throw std::length_error("CFF table beyond 32-bit offsets");
    return uint32_t(value);
}

} // namespace

// The objects "ab" and "c" give the offsets 1, 3 and 4, so the INDEX is 00 02 01 01 03 04 followed
// by "abc".
QByteArray BuildCffIndex(const std::vector<QByteArray>& objects)
{
    // INDEX offsets count from the byte before the data, so the first one is 1.
    std::vector<uint32_t> offsets{1};
    uint64_t end = 1;
    for (const QByteArray& object : objects) {
        end += uint64_t(object.size());
        // Tested in 64 bits before narrowing, so that a wrapped offset is not stored.
        if (end > 0xFFFFFFFFu)
            throw std::length_error("CFF INDEX data beyond 32-bit offsets");
        offsets.push_back(uint32_t(end));
    }
    ByteWriter out;
    WriteIndexHeader(out, objects.empty() ? std::vector<uint32_t>() : offsets);
    for (const QByteArray& object : objects)
        out.bytes(object);
    return out.take();
}

// Null gives an empty INDEX rather than no bytes. The global subroutines need this, because the
// format requires their INDEX even when it is empty.
QByteArray BuildSubrIndex(const CFF_Subr* subrs)
{
    QByteArray index;
    AppendSubrIndex(index, subrs);
    return index;
}

CffBlocks BuildCffBlocks(const CffBuildSource& source)
{
    // Non-CID fonts need a Private DICT as well: TopDict takes the size of the first one.
    if (!source.charStringOffsets || source.privates.empty())
        throw std::invalid_argument("CFF build without charstrings or Private DICT");

    CffBlocks blocks;
    blocks[kCffHeader] = Header(source.header);
    blocks[kCffNameIndex] = BuildCffIndex({source.fontName});
    blocks[kCffStringIndex] = BuildCffIndex(source.strings);
    blocks[kCffGlobalSubrIndex] = BuildSubrIndex(source.globalSubrs);
    blocks[kCffCharset] = source.charset;
    if (source.cidKeyed)
        blocks[kCffFDSelect] = source.fdSelect;

    std::vector<uint32_t> privateStarts;
    std::vector<uint32_t> privateSizes;
    // The Private DICTs with their subroutines are most of the block: it is
    // sized once instead of growing by copies.
    uint64_t subrBytes = 0;
    for (const CffPrivateSource& priv : source.privates) {
        // Four bytes is the widest an INDEX offset can be, so this estimate is on the high side
        // for the subroutines. It merely sets the reserve: an estimate that is too low costs a
        // copy, not correctness.
        if (priv.subrs)
            subrBytes += priv.subrs->data.size() + 4 * priv.subrs->offsets.size() + kPrivateDictRoom;
    }
    blocks[kCffPrivateDicts].reserve(qsizetype(std::min<uint64_t>(subrBytes, 0x7FFFFFFF)));
    for (const CffPrivateSource& priv : source.privates) {
        // Sharing works with an earlier entry alone. An entry with sharesWith 0 repeats the start
        // and size of the first and adds no bytes, while one that points to itself or further
        // ahead gets its own copy.
        if (priv.sharesWith >= 0 && size_t(priv.sharesWith) < privateStarts.size()) {
            privateStarts.push_back(privateStarts[size_t(priv.sharesWith)]);
            privateSizes.push_back(privateSizes[size_t(priv.sharesWith)]);
            continue;
        }
        // Taken before the append, while the block's size is still the start of the new DICT.
        privateStarts.push_back(uint32_t(blocks[kCffPrivateDicts].size()));
        privateSizes.push_back(AppendPrivateBlock(blocks[kCffPrivateDicts], priv, source.cidKeyed));
        // A font that is not CID-keyed has one Private DICT, so further entries are not written.
        if (!source.cidKeyed)
            break;
    }
    blocks[kCffCharStringsIndex] = CharStringsIndexHeader(*source.charStringOffsets);

    // Every offset has a fixed-size form, so the blocks are measured with
    // zeros and then written again with the real offsets at the same length.
    CffOffsets at;
    for (int pass = 0; pass < 2; ++pass) {
        blocks[kCffTopDictIndex] = BuildCffIndex({TopDict(source, at, privateSizes)});
        if (source.cidKeyed)
            blocks[kCffFDArrayIndex] = FDArray(source, at.privates, privateStarts, privateSizes);
        // Measured after the DICT blocks are in place, since LengthBefore has to count them. The
        // second pass finds the same positions as the first, because no length has changed.
        at.charset = Offset32(LengthBefore(blocks, kCffCharset));
        at.fdSelect = Offset32(LengthBefore(blocks, kCffFDSelect));
        at.fdArray = Offset32(LengthBefore(blocks, kCffFDArrayIndex));
        at.privates = Offset32(LengthBefore(blocks, kCffPrivateDicts));
        at.charStrings = Offset32(LengthBefore(blocks, kCffCharStringsIndex));
    }
    return blocks;
}

// Counts the CharStrings INDEX header but not the charstring data, which lies outside the blocks.
uint64_t CffBlocksLength(const CffBlocks& blocks) { return LengthBefore(blocks, kCffBlockCount); }

// Lists glyphs as up to two ranges of string numbers: first the standard names from 1, then custom
// ones. With 256 glyphs 255 need a name, 228 standard and 27 custom; with 100 glyphs there are 99
// standard and no second range.
QByteArray LatinCharset(int numGlyphs)
{
    // The Latin templates have 253 or 256 glyphs; a font with fewer names
    // only the glyphs it has, since a charset that runs past the glyph count
    // makes the whole table unreadable.
    constexpr int kStandardNames = 228;
    const bool extended = numGlyphs >= 254;
    // Glyph 0 is .notdef, which a charset leaves out.
    const int named = std::max(numGlyphs - 1, 0);
    const int standard = std::min(named, kStandardNames);
    // The limits 24 and 27 and the threshold of 254 match the list in NonStandardGlyphNames and
    // must change together with it.
    const int custom = std::min(named - standard, extended ? 27 : 24);
    ByteWriter out;
    // Format 1: each range is a 16-bit first number and an 8-bit count of those that follow it, so
    // 228 names are stored as 227.
    out.u8(1);
    if (standard > 0) {
        out.u16(1);
        out.u8(uint8_t(standard - 1));
    }
    if (custom > 0) {
        out.u16(extended ? 394 : kFirstCustomSid);
        out.u8(uint8_t(custom - 1));
    }
    return out.take();
}

// Format 0 stores one number per glyph after glyph 0, so these two entries fit a font of exactly
// three glyphs.
QByteArray SingleCharCharset()
{
    ByteWriter out;
    out.u8(0);
    out.u16(1);
    out.u16(kFirstCustomSid);
    return out.take();
}

// A fixed list in format 1. Each range covers nLeft + 1 numbers, so {633, 2} means 633 to 635.
// Together they name 213 glyphs, which with glyph 0 requires a font of 214.
QByteArray KanaCharset()
{
    struct Range {
        uint16_t first;
        uint8_t nLeft;
    };
    static constexpr Range kRanges[] = {{633, 2}, {651, 3}, {657, 1}, {660, 0}, {842, 168}, {7887, 1},
                                        {7891, 0}, {7918, 21}, {7958, 2}, {8264, 1}, {8313, 3}};
    ByteWriter out;
    out.u8(1);
    for (const Range& range : kRanges) {
        out.u16(range.first);
        out.u8(range.nLeft);
    }
    return out.take();
}

// Gives each glyph its own index as its number. Format 2 has a 16-bit count, so one range is
// enough: 1000 glyphs are stored as first 1 with 998 more, up to 999.
QByteArray IdentityCharset(int numGlyphs)
{
    ByteWriter out;
    // With glyph 0 alone there is nothing to list, and numGlyphs - 2 would be negative; format 0
    // without entries says just that.
    if (numGlyphs < 2) {
        out.u8(0);
        return out.take();
    }
    out.u8(2);
    out.u16(1);
    out.u16(uint32_t(numGlyphs - 2));
    return out.take();
}

QByteArray BuildFDSelect(const std::vector<CFF_FDSelect>& ranges, int numGlyphs, size_t fdCount)
{
    std::vector<CFF_FDSelect> written;
    for (const CFF_FDSelect& range : ranges) {
        // The ranges are expected in ascending order of first glyph, so the first one past the
        // font ends the loop.
        if (int(range.first) >= numGlyphs)
            break;
        // A number without a font DICT falls back to 0, so that no glyph points outside the
        // FDArray.
        const uint8_t fd = range.fd < fdCount ? range.fd : 0;
        written.push_back({range.first, fd});
    }
    // The first range must start at glyph 0.
    if (written.empty() || written.front().first != 0)
        written.insert(written.begin(), CFF_FDSelect{0, written.empty() ? uint8_t(0) : written.front().fd});
    ByteWriter out;
    // Format 3 stores where each range starts; a range ends where the next begins. For 10 glyphs
    // and the one range {5, 1}, a range {0, 1} is put in front, giving 03, 00 02, 00 00 01, 00 05
    // 01, 00 0A.
    out.u8(3);
    out.u16(uint32_t(written.size()));
    for (const CFF_FDSelect& range : written) {
        out.u16(range.first);
        out.u8(range.fd);
    }
    // The glyph count closes the last range.
    out.u16(uint32_t(numGlyphs));
    return out.take();
}

// Holds 24 names, or 27 from 254 glyphs on, the same counts LatinCharset uses for its second
// range.
std::vector<QByteArray> NonStandardGlyphNames(int numGlyphs)
{
    std::vector<QByteArray> names = {"Delta", "Omega", "pi", "Euro", "estimated", "partialdiff", "product",
                                     "summation", "uni2219", "radical", "infinity", "integral", "approxequal",
                                     "notequal", "lessequal", "greaterequal", "lozenge", "uni02C9", "uni00AD",
                                     "uni03A9", "uni00A0", "afii61289", "uni03BC", "uni2215"};
    if (numGlyphs >= 254)
        names.insert(names.end(), {"uniFB00", "uniFB03", "uniFB04"});
    return names;
}

// Works out the offsets as they will be once some charstrings are replaced. With {1, 11, 31} and
// glyph 1 replaced by 5 bytes, the result is {1, 11, 16}.
std::vector<uint32_t> MergedCharStringOffsets(const std::vector<uint32_t>& offsets,
                                              const CharStringReplacements& replacements)
{
    std::vector<uint32_t> merged(offsets.size());
    if (offsets.empty())
        return merged;
    merged[0] = offsets[0];
    auto next = replacements.begin();
    for (size_t glyph = 0; glyph + 1 < offsets.size(); ++glyph) {
        uint64_t length = offsets[glyph + 1] - offsets[glyph];
        // One iterator walks along with the glyphs, so the replacements must ascend by glyph; one
        // that is out of order would block those after it.
        if (next != replacements.end() && next->first == glyph)
            length = uint64_t((next++)->second.size());
        if (merged[glyph] + length > 0xFFFFFFFFu)
            throw std::length_error("CharStrings data beyond 32-bit offsets");
        merged[glyph + 1] = uint32_t(merged[glyph] + length);
    }
    return merged;
}

// The offsets here are those of the source data, not the merged ones.
void AppendMergedCharStrings(QByteArray& out, const QByteArray& data, const std::vector<uint32_t>& offsets,
                             const CharStringReplacements& replacements)
{
    // This is a view of the bytes in data, so out must be a different array: appending may move or
    // change its own buffer.
    const CharStringData source(std::span(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())));
    ForEachMergedCharStringPiece(source, offsets, replacements, [&](std::span<const uint8_t> piece) {
        out.append(reinterpret_cast<const char*>(piece.data()), qsizetype(piece.size()));
    });
}
