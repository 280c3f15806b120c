#pragma once
// The character-information pages' arithmetic, apart from their widgets: how
// an edited metric moves the others, which typed texts are still unfinished,
// and the range table a page checks before it is left or applied.

#include <QString>

#include <optional>

// The horizontal page. The ink width is fixed while the page is open, so the
// advance and the two side bearings always add up to it.
struct HmtxPageValues {
    int advance = 0;
    int leftSideBearing = 0;
    int rightSideBearing = 0;
    int inkWidth = 0;
    int paltPlacement = 0;
    int paltAdvance = 0;
};

// The vertical page.
struct VmtxPageValues {
    int topLine = 0;
    int bottomLine = 0;
    int topSideBearing = 0;
    int bottomSideBearing = 0;
    int emHeight = 1000;
    int yMax = 0;
    int yMin = 0;
    // The height between the lines may change (otherwise it stays the em height).
    bool freeHeight = false;
    int vpalPlacement = 0;
    int vpalAdvance = 0;
};

enum class HmtxField { Advance, LeftSideBearing, RightSideBearing };
enum class VmtxField { TopLine, BottomLine, TopSideBearing, BottomSideBearing };

// The ink width from the filled values.
int InkWidth(int advance, int leftSideBearing, int rightSideBearing);
// After an edit of one field, the others follow.
void LinkHmtx(HmtxPageValues& v, HmtxField edited);
void LinkVmtx(VmtxPageValues& v, VmtxField edited);
// The side bearings of the vertical page from its lines.
void FillVmtxBearings(VmtxPageValues& v);
// A chosen preset pair: advance = right + ink + left.
void UseSideBearingPair(HmtxPageValues& v, int left, int right);

// Empty, "-" and "+" are a number still being typed: the links wait.
bool IsUnfinishedNumber(const QString& text);
// The text as a whole decimal integer; nothing for anything else.
std::optional<int> ParsePageInteger(const QString& text);

// The first value outside its range, as the message the page shows; empty
// when every value fits. With `filled`, a value still as the page was filled
// with it is not checked: the ranges limit what the user sets, not what a
// font holds (an advance of 40,000 stays as it is while nobody changes it).
QString ValidateHmtx(const HmtxPageValues& v, const HmtxPageValues* filled = nullptr);
QString ValidateVmtx(const VmtxPageValues& v, const VmtxPageValues* filled = nullptr);

inline const char kNotAnInteger[] = "整数を入力してください。";
