/*
 * Reads the bytes of Top and Private DICTs into their structs. ScanDict walks the bytes, gathers
 * the operands that precede each operator and hands both to the parser's lambda, which decodes
 * them as the target field requires. A parser assigns only the fields whose operators occur, so
 * the struct must hold the wanted defaults beforehand, either freshly constructed or through the
 * matching Set function. Where an operator is repeated, the later one overwrites the earlier
 * values it supplies.
 */
#include "formats/CffDicts.h"

#include "formats/CffNumbers.h"

#include <algorithm>
#include <utility>

namespace {

// The byte that announces a two-byte operator: 12 followed by 7 becomes 1207. The offset of 1200
// keeps these apart from the one-byte operators, which stay below 22.
constexpr int kEscape = 12;
// Two-byte operators are numbered 1200 + their second byte.
constexpr int Escaped(int op) { return 1200 + op; }

// The byte count of the operand that starts with b0 at bytes[pos], or 0 when
// b0 starts no operand or the operand runs past the end.
size_t OperandLength(std::span<const uint8_t> bytes, size_t pos)
{
    // Needs pos to lie inside bytes; the caller's loop condition sees to that.
    const uint8_t b0 = bytes[pos];
    size_t length = 0;
    if (b0 >= 32 && b0 <= 246)
        length = 1;
    else if (b0 >= 247 && b0 <= 254)
        length = 2;
    else if (b0 == 28)
        length = 3;
    else if (b0 == 29)
        length = 5;
    else if (b0 == 30)
        DecodeCffNumber(bytes.subspan(pos), &length);
    // Lengths include b0 itself. A 29 with only three bytes left, itself included, needs 5 and so
    // gives 0. A real number, introduced by 30, has no fixed length, which is why its length comes
    // from the decoder.
    return length <= bytes.size() - pos ? length : 0;
}

// Calls handle(op, run) for every operator of the DICT with the operand bytes
// collected before it. Stops when handle returns false (and gives false) or at
// an operand cut short by the end of the DICT.
template <typename Handler>
bool ScanDict(std::span<const uint8_t> bytes, Handler&& handle)
{
    // Operands are kept as raw bytes, because only the operator that follows them tells whether
    // they are integers, reals or a list.
    std::vector<uint8_t> run;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const uint8_t b = bytes[pos];
        if ((b >= 22 && b <= 27) || b == 31 || b == 255) {
            // Reserved: skipped, the operands collected so far stay.
            ++pos;
            continue;
        }
        if (b >= 28) {
            const size_t length = OperandLength(bytes, pos);
            // A cut-off operand ends the scan but is not a failure: the fields set by earlier
            // operators stay, and the result is still true. Operands with no operator after them
            // are dropped in the same way.
            if (length == 0)
                return true;
            run.insert(run.end(), bytes.begin() + pos, bytes.begin() + pos + length);
            pos += length;
            continue;
        }
        int op = b;
        if (b == kEscape) {
            if (++pos >= bytes.size())
                return true;
            op = Escaped(bytes[pos]);
        }
        ++pos;
        if (!handle(op, CffOperandRun(run)))
            return false;
        // Without this the next operator would also receive the operands of this one. It applies
        // to operators the handler ignores as well.
        run.clear();
    }
    return true;
}

int FirstInt(CffOperandRun run) { return DecodeCffOperand(run); }

std::vector<int32_t> IntList(CffOperandRun run)
{
    std::vector<int32_t> values;
    DecodeCffOperands(run, values);
    return values;
}

template <size_t N, typename T>
void CopyFirst(const std::vector<T>& values, std::array<T, N>& target)
{
    // A short list leaves the remaining elements as they were: four numbers for a six-element
    // FontMatrix change elements 0 to 3 only. Surplus values are ignored.
    std::copy_n(values.begin(), std::min(N, values.size()), target.begin());
}

uint16_t Sid(CffOperandRun run) { return static_cast<uint16_t>(FirstInt(run)); }

} // namespace

// Puts every field back to its default except the lists XUID and BaseFontBlend, which are moved
// out before the assignment and back in after it, so their contents survive.
void SetCffTopDictDefaults(CFF_TopDICT& dict)
{
    std::vector<int32_t> xuid = std::move(dict.XUID);
    std::vector<int32_t> blend = std::move(dict.BaseFontBlend);
    dict = CFF_TopDICT();
    dict.XUID = std::move(xuid);
    dict.BaseFontBlend = std::move(blend);
}

// Same idea as for the Top DICT, by swapping: the six lists of dict move into a
// default-constructed struct, which then replaces dict. The scalar fields end up at their defaults
// and the lists keep their contents.
void SetCffPrivateDictDefaults(CFF_PrivateDICT& dict)
{
    CFF_PrivateDICT defaults;
    std::swap(defaults.BlueValues, dict.BlueValues);
    std::swap(defaults.OtherBlues, dict.OtherBlues);
    std::swap(defaults.FamilyBlues, dict.FamilyBlues);
    std::swap(defaults.FamilyOtherBlues, dict.FamilyOtherBlues);
    std::swap(defaults.StemSnapH, dict.StemSnapH);
    std::swap(defaults.StemSnapV, dict.StemSnapV);
    dict = std::move(defaults);
}

// Gives false only when the Private operator has fewer than two operands or ROS fewer than three.
// Fields set before that point keep their new values, and the operators after it are not read.
bool ParseCFFTopDict(std::span<const uint8_t> bytes, CFF_TopDICT& d)
{
    return ScanDict(bytes, [&d](int op, CffOperandRun run) {
        switch (op) {
        case 0: d.version = Sid(run); break;
        case 1: d.Notice = Sid(run); break;
        case 2: d.FullName = Sid(run); break;
        case 3: d.FamilyName = Sid(run); break;
        case 4: d.Weight = Sid(run); break;
        case 5: CopyFirst(IntList(run), d.FontBBox); break;
        case 13: d.UniqueID = FirstInt(run); break;
        case 14: d.XUID = IntList(run); break;
        case 15: d.charset = FirstInt(run); break;
        case 16: d.Encoding = FirstInt(run); break;
        case 17: d.CharStrings = FirstInt(run); break;
        // The size comes before the offset: the operands 45 and 2000 mean a Private DICT of 45
        // bytes at offset 2000.
        case 18: {
            const std::vector<int32_t> values = IntList(run);
            if (values.size() < 2)
                return false;
            d.PrivateSize = values[0];
            d.PrivateOffset = values[1];
            break;
        }
        case Escaped(0): d.Copyright = Sid(run); break;
        case Escaped(1): d.isFixedPitch = FirstInt(run); break;
        case Escaped(2): d.ItalicAngle = FirstInt(run); break;
        case Escaped(3): d.UnderlinePosition = FirstInt(run); break;
        case Escaped(4): d.UnderlineThickness = FirstInt(run); break;
        case Escaped(5): d.PaintType = FirstInt(run); break;
        case Escaped(6): d.CharstringType = FirstInt(run); break;
        // Decoded as doubles, since matrix entries are usually fractions such as 0.001 that an
        // integer list could not hold.
        case Escaped(7): {
            std::vector<double> values;
            DecodeCffNumberList(run, values);
            CopyFirst(values, d.FontMatrix);
            break;
        }
        case Escaped(8): d.StrokeWidth = FirstInt(run); break;
        case Escaped(20): d.SyntheticBase = FirstInt(run); break;
        case Escaped(21): d.PostScript = Sid(run); break;
        case Escaped(22): d.BaseFontName = Sid(run); break;
        case Escaped(23): d.BaseFontBlend = IntList(run); break;
        // Registry and ordering are SIDs, the supplement a plain number. A registry other than 0
        // is enough for IsCidKeyedCff to treat the font as CID-keyed.
        case Escaped(30): {
            const std::vector<int32_t> values = IntList(run);
            if (values.size() < 3)
                return false;
            d.ROSRegistry = static_cast<uint16_t>(values[0]);
            d.ROSOrdering = static_cast<uint16_t>(values[1]);
            d.ROSSupplement = static_cast<uint16_t>(values[2]);
            break;
        }
        case Escaped(31): d.CIDFontVersion = DecodeCffNumber(run); break;
        case Escaped(32): d.CIDFontRevision = DecodeCffNumber(run); break;
        case Escaped(33): d.CIDFontType = FirstInt(run); break;
        case Escaped(34): d.CIDCount = FirstInt(run); break;
        case Escaped(35): d.UIDBase = FirstInt(run); break;
        case Escaped(36): d.FDArray = FirstInt(run); break;
        case Escaped(37): d.FDSelect = FirstInt(run); break;
        case Escaped(38): d.FontName = Sid(run); break;
        // An unknown operator is passed over together with its operands, and the scan goes on.
        default: break;
        }
        return true;
    });
}

bool ParseCFFPrivateDict(std::span<const uint8_t> bytes, CFF_PrivateDICT& d)
{
    // The result of the scan is not needed: this handler never refuses an operator, so ScanDict
    // cannot give false here, and the function itself always returns true.
    ScanDict(bytes, [&d](int op, CffOperandRun run) {
        switch (op) {
        case 6: d.BlueValues = IntList(run); break;
        case 7: d.OtherBlues = IntList(run); break;
        case 8: d.FamilyBlues = IntList(run); break;
        case 9: d.FamilyOtherBlues = IntList(run); break;
        case 10: d.StdHW = FirstInt(run); break;
        case 11: d.StdVW = FirstInt(run); break;
        // In the CFF format this offset counts from the start of the Private DICT, not of the
        // table; it is stored here as read.
        case 19: d.Subrs = FirstInt(run); break;
        case 20: d.defaultWidthX = FirstInt(run); break;
        case 21: d.nominalWidthX = FirstInt(run); break;
        // A fraction, so it is read as a real number, as ExpansionFactor is below.
        case Escaped(9): d.BlueScale = DecodeCffNumber(run); break;
        case Escaped(10): d.BlueShift = FirstInt(run); break;
        case Escaped(11): d.BlueFuzz = FirstInt(run); break;
        case Escaped(12): d.StemSnapH = IntList(run); break;
        case Escaped(13): d.StemSnapV = IntList(run); break;
        case Escaped(14): d.ForceBold = FirstInt(run); break;
        case Escaped(17): d.LanguageGroup = FirstInt(run); break;
        case Escaped(18): d.ExpansionFactor = DecodeCffNumber(run); break;
        case Escaped(19): d.initialRandomSeed = FirstInt(run); break;
        default: break;
        }
        return true;
    });
    return true;
}
