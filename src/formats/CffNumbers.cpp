/*
 * Converts numbers to and from their byte codes. The readers all go through Decode, which returns
 * the value, the bytes used and the form; the public functions loop over it or round its result.
 * Since 0 is also a valid value, a loop has to look at the byte count to know when to stop. The
 * writers produce integer forms only, and a small table at the end maps weight classes to string
 * ids.
 */
#include "formats/CffNumbers.h"

#include "formats/FontNumbers.h"
#include "geometry/CurveMath.h"

#include <charconv>
#include <string>

namespace {

constexpr uint8_t kShortInt = 28;
// In a Type 2 charstring 29 and 30 are operators, so the long integer and the real belong to DICTs
// only.
constexpr uint8_t kLongInt = 29;
constexpr uint8_t kReal = 30;
constexpr uint8_t kFixed = 255;

// The text of the real number whose nibbles start at run[1]; `used` gets the
// byte count up to and including the byte holding nibble 15, or 0 when the
// run ends first.
std::string RealNumberText(CffOperandRun run, size_t& used)
{
    static const char* const kNibbleText[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                              "8", "9", ".", "E", "E-", "", "-"};
    std::string text;
    for (size_t i = 1; i < run.size(); ++i) {
        // High nibble first. The bytes 30, 0xE1, 0xA5, 0xFF give the text -1.5 and used = 4; the
        // low half of the byte that ends the number is not looked at.
        for (int shift : {4, 0}) {
            const int nibble = (run[i] >> shift) & 0x0F;
            // Tested before the lookup, because the table stops at nibble 14.
            if (nibble == 15) {
                used = i + 1;
                return text;
            }
            text += kNibbleText[nibble];
        }
    }
    used = 0;
    return {};
}

double ParseRealText(const std::string& text)
{
    // Stays 0 when the text does not parse or lies outside float's range, though the number still
    // uses up its bytes. Other values are rounded to float before they are widened.
    float value = 0.0f;
    const char* first = text.data();
    // from_chars takes no leading '+', and the nibbles cannot write one.
    std::from_chars(first, first + text.size(), value, std::chars_format::general);
    return static_cast<double>(value);
}

enum class NumberForm { None, Integer, Real, Fixed };

struct DecodedNumber {
    double value = 0.0;
    size_t used = 0;
    NumberForm form = NumberForm::None;
};

// The first byte alone picks the form: 248, 10 is 256 + 10 + 108 = 374, and 252, 10 is -374. A
// form whose bytes are cut short fails its needs test, matches nothing further down and ends as
// None with 0 bytes used.
DecodedNumber Decode(CffOperandRun run)
{
    if (run.empty())
        return {};
    const uint8_t b0 = run[0];
    const auto needs = [&](size_t count) { return run.size() >= count; };
    if (b0 >= 32 && b0 <= 246)
        return {static_cast<double>(b0 - 139), 1, NumberForm::Integer};
    if (b0 >= 247 && b0 <= 250 && needs(2))
        return {static_cast<double>((b0 - 247) * 256 + run[1] + 108), 2, NumberForm::Integer};
    if (b0 >= 251 && b0 <= 254 && needs(2))
        return {static_cast<double>(-(b0 - 251) * 256 - run[1] - 108), 2, NumberForm::Integer};
    if (b0 == kShortInt && needs(3))
        return {static_cast<double>(static_cast<int16_t>((run[1] << 8) | run[2])), 3, NumberForm::Integer};
    if (b0 == kLongInt && needs(5))
        return {static_cast<double>(static_cast<int32_t>(ReadU32BE(&run[1]))), 5, NumberForm::Integer};
    if (b0 == kFixed && needs(5))
        return {FixedToDouble(static_cast<int32_t>(ReadU32BE(&run[1]))), 5, NumberForm::Fixed};
    if (b0 == kReal) {
        size_t used = 0;
        const std::string text = RealNumberText(run, used);
        if (used == 0)
            return {};
        return {ParseRealText(text), used, NumberForm::Real};
    }
    return {};
}

} // namespace

double DecodeCffNumber(CffOperandRun run, size_t* used)
{
    const DecodedNumber number = Decode(run);
    if (used)
        *used = number.used;
    return number.value;
}

void DecodeCffNumberList(CffOperandRun run, std::vector<double>& values)
{
    values.clear();
    while (!run.empty()) {
        const DecodedNumber number = Decode(run);
        // Without this stop the run would not shrink and the loop would never end.
        if (number.used == 0)
            return;
        values.push_back(number.value);
        run = run.subspan(number.used);
    }
}

int DecodeCffOperand(CffOperandRun run, size_t* used, int* isReal)
{
    const DecodedNumber number = Decode(run);
    if (used)
        *used = number.used;
    if (number.form == NumberForm::Integer)
        return static_cast<int>(number.value);
    if (number.form == NumberForm::None)
        return 0;
    if (isReal)
        *isReal = 1;
    return RoundToFontUnit(number.value);
}

bool DecodeCffOperands(CffOperandRun run, std::vector<int32_t>& values)
{
    values.clear();
    int anyReal = 0;
    while (!run.empty()) {
        size_t used = 0;
        const int value = DecodeCffOperand(run, &used, &anyReal);
        if (used == 0)
            break;
        values.push_back(value);
        run = run.subspan(used);
    }
    return anyReal != 0;
}

// Walks from the front, because a number's first byte tells its length and the run's last byte may
// be the tail of a longer number. With 139, 28, 1, 0 the last number starts at index 1, so the run
// is cut to the single byte 139 and 256 is returned.
int PopCffOperand(std::vector<uint8_t>& run)
{
    CffOperandRun rest(run);
    size_t lastStart = 0;
    int lastValue = 0;
    while (!rest.empty()) {
        size_t used = 0;
        const int value = DecodeCffOperand(rest, &used);
        if (used == 0)
            return 0;
        lastStart = run.size() - rest.size();
        lastValue = value;
        rest = rest.subspan(used);
    }
    if (run.empty())
        return 0;
    run.resize(lastStart);
    return lastValue;
}

int EncodeCffInteger(int32_t value, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    AppendCffNumber(value, bytes);
    return static_cast<int>(bytes.size());
}

// The inverse of Decode's integer forms, tried from shortest to longest. 1000 gives v = 892,
// written as 250, 124, which reads back as 3 * 256 + 124 + 108.
void AppendCffNumber(int32_t value, std::vector<uint8_t>& buffer)
{
    if (value >= -107 && value <= 107) {
        buffer.push_back(static_cast<uint8_t>(value + 139));
    } else if (value >= 108 && value <= 1131) {
        const int v = value - 108;
        buffer.insert(buffer.end(), {static_cast<uint8_t>(v / 256 + 247), static_cast<uint8_t>(v % 256)});
    } else if (value >= -1131 && value <= -108) {
        const int v = -value - 108;
        buffer.insert(buffer.end(), {static_cast<uint8_t>(v / 256 + 251), static_cast<uint8_t>(v % 256)});
    } else if (value >= -32768 && value <= 32767) {
        buffer.insert(buffer.end(), {kShortInt, static_cast<uint8_t>((value >> 8) & 0xFF), static_cast<uint8_t>(value & 0xFF)});
    } else {
        const auto u = static_cast<uint32_t>(value);
        buffer.insert(buffer.end(), {kLongInt, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                                     static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
    }
}

uint16_t CffWeightSidForClass(uint16_t usWeightClass)
{
    struct Step {
        uint16_t below;
        uint16_t sid;
    };
    // Light, Book, Regular, Medium, Semibold, Bold; Black from 750 on.
    static constexpr Step kSteps[] = {{310, 386}, {360, 385}, {450, 388}, {550, 387}, {650, 390}, {750, 384}};
    // The bounds ascend and exclude their own value, so the first match decides: 400 passes 310
    // and 360 and gives 388, while 310 itself gives 385.
    for (const Step& step : kSteps)
        if (usWeightClass < step.below)
            return step.sid;
    return 383;
}
