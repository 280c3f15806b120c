/*
 * Holds the arithmetic and the checks for horizontal and vertical glyph metrics, on plain value
 * structs without any widgets. The Link functions bring the dependent values back into line after
 * one field was edited. The Validate functions give the message of the first value outside its
 * limits, or an empty string when there is none. A value still equal to the one filled in passes
 * even outside its limits, so an odd value does not block the page while it is left alone.
 */
#include "sheets/CharInfoLinks.h"

#include <array>

namespace {

// One row of a check table; minimum and maximum are themselves allowed, and the message is UTF-8.
struct RangeCheck {
    int value;
    int minimum;
    int maximum;
    const char* message;
    // The value is the one the page was filled with.
    bool asFilled = false;
};

// The order of the rows decides which message appears when several values fail.
template <size_t N>
QString FirstFailure(const std::array<RangeCheck, N>& checks)
{
    for (const RangeCheck& c : checks)
        if (!c.asFilled && (c.value < c.minimum || c.value > c.maximum))
            return QString::fromUtf8(c.message);
    return {};
}

// Whether the value of `field` is still the one filled in.
template <typename Values>
bool AsFilled(const Values& v, const Values* filled, int Values::*field)
{
    // With a null `filled` nothing counts as filled in, and every limit applies.
    return filled && v.*field == filled->*field;
}

constexpr int kMetric = 30000;
constexpr int kDelta = 5000;

} // namespace

// An advance of 1000 with bearings 50 and 30 gives 920; a left bearing of -20 and a right one of 0
// give 1020, as ink may reach outside the advance.
int InkWidth(int advance, int leftSideBearing, int rightSideBearing)
{
    return advance - rightSideBearing - leftSideBearing;
}

// Keeps advance = left + ink + right with the ink width fixed. With left 50 and ink 920, an
// advance of 1100 makes the right bearing 130; any other edited field changes the advance instead,
// so a right bearing of 30 makes it 1000.
void LinkHmtx(HmtxPageValues& v, HmtxField edited)
{
    if (edited == HmtxField::Advance)
        v.rightSideBearing = v.advance - v.leftSideBearing - v.inkWidth;
    else
        v.advance = v.rightSideBearing + v.leftSideBearing + v.inkWidth;
}

void UseSideBearingPair(HmtxPageValues& v, int left, int right)
{
    v.leftSideBearing = left;
    v.rightSideBearing = right;
    // Both bearings are in place by now, so a single link gives the advance for the new pair.
    LinkHmtx(v, HmtxField::LeftSideBearing);
}

// Bearings are the gaps between the lines and the glyph: topLine 880 and yMax 800 give 80,
// bottomLine -120 and yMin -50 give 70.
void FillVmtxBearings(VmtxPageValues& v)
{
    v.topSideBearing = v.topLine - v.yMax;
    v.bottomSideBearing = v.yMin - v.bottomLine;
}

// An edited bearing is first turned into its line, then the opposite line follows, and last both
// bearings are computed from the lines. With emHeight 1000, yMax 800 and yMin -50, a top bearing
// of 100 puts the lines at 900 and -100 and the bottom bearing at 50.
void LinkVmtx(VmtxPageValues& v, VmtxField edited)
{
    switch (edited) {
    case VmtxField::TopLine:
        break;
    case VmtxField::TopSideBearing:
        v.topLine = v.yMax + v.topSideBearing;
        break;
    case VmtxField::BottomLine:
        break;
    case VmtxField::BottomSideBearing:
        v.bottomLine = v.yMin - v.bottomSideBearing;
        break;
    }
    const bool fromTop = edited == VmtxField::TopLine || edited == VmtxField::TopSideBearing;
    // With a fixed height the other line keeps the em height away.
    if (!v.freeHeight) {
        if (fromTop)
            v.bottomLine = v.topLine - v.emHeight;
        else
            v.topLine = v.bottomLine + v.emHeight;
    }
    FillVmtxBearings(v);
}

// Texts met on the way to typing a number. ParsePageInteger gives nothing for them, just as for
// wrong text, so this tells the two apart.
bool IsUnfinishedNumber(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+");
}

std::optional<int> ParsePageInteger(const QString& text)
{
    bool ok = false;
    // Blanks around the number are accepted, and "010" is 10 because the base is fixed; a number
    // too large for int fails like any other text.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString ValidateHmtx(const HmtxPageValues& v, const HmtxPageValues* filled)
{
    using H = HmtxPageValues;
    const bool advanceAsFilled = AsFilled(v, filled, &H::advance);
    // The advance has two rows for two messages: -5 stops at the first, while 40000 passes it and
    // stops at the second.
    return FirstFailure(std::array<RangeCheck, 6> {{
        {v.advance, 0, 1 << 30, "文字幅がマイナス値です。", advanceAsFilled},
        {v.advance, 0, kMetric, "文字幅は0～30,000の範囲で設定してください。", advanceAsFilled},
        {v.leftSideBearing, -kMetric, kMetric, "レフトサイドベアリングは-30,000～30,000の範囲で設定してください。",
         AsFilled(v, filled, &H::leftSideBearing)},
        {v.rightSideBearing, -kMetric, kMetric, "ライトサイドベアリングは-30,000～30,000の範囲で設定してください。",
         AsFilled(v, filled, &H::rightSideBearing)},
        {v.paltPlacement, -kDelta, kDelta, "X方向位置増減量は-5,000～5,000の範囲で設定してください。",
         AsFilled(v, filled, &H::paltPlacement)},
        {v.paltAdvance, -kDelta, kDelta, "文字幅増減量は-5,000～5,000の範囲で設定してください。",
         AsFilled(v, filled, &H::paltAdvance)},
    }});
}

QString ValidateVmtx(const VmtxPageValues& v, const VmtxPageValues* filled)
{
    using V = VmtxPageValues;
    // A field the user did not touch can fail here: with a fixed emHeight of 1000, a bottom line
    // of 29500 has moved the top line to 30500.
    return FirstFailure(std::array<RangeCheck, 6> {{
        {v.topLine, -kMetric, kMetric, "上端ラインは-30,000～30,000の範囲で設定してください。", AsFilled(v, filled, &V::topLine)},
        {v.bottomLine, -kMetric, kMetric, "下端ラインは-30,000～30,000の範囲で設定してください。",
         AsFilled(v, filled, &V::bottomLine)},
        {v.topSideBearing, -kMetric, kMetric, "トップサイドベアリングは-30,000～30,000の範囲で設定してください。",
         AsFilled(v, filled, &V::topSideBearing)},
        {v.bottomSideBearing, -kMetric, kMetric, "ボトムサイドベアリングは-30,000～30,000の範囲で設定してください。",
         AsFilled(v, filled, &V::bottomSideBearing)},
        {v.vpalPlacement, -kDelta, kDelta, "Y方向位置増減量は-5,000～5,000の範囲で設定してください。",
         AsFilled(v, filled, &V::vpalPlacement)},
        {v.vpalAdvance, -kDelta, kDelta, "文字高さ増減量は-5,000～5,000の範囲で設定してください。",
         AsFilled(v, filled, &V::vpalAdvance)},
    }});
}
