/*
 * Pairs two outlines point by point and interpolates between them. ChooseBlendPair settles one
 * point order for both, then BlendPoints walks the pair index by index and sends each axis through
 * BlendCoordinate. Only a pair with status Chosen carries points; the other results come back with
 * empty lists. The last two functions work on font 1's path alone and share no state with the
 * blend.
 */
#include "exchange/OutlineBlend.h"

#include "geometry/OutlineCleanup.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNormalFormCount = 4;

void ClearSmoothMarks(std::vector<CGlyphPoint>& outline)
{
    for (CGlyphPoint& point : outline)
        point.flags &= uint16_t(~PointFlag::Smooth);
}

bool FlagsCorrespond(const std::vector<CGlyphPoint>& a, const std::vector<CGlyphPoint>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CGlyphPoint& p, const CGlyphPoint& q) { return p.flags == q.flags; });
}

std::vector<CGlyphPoint> NormalForm(const std::vector<CGlyphPoint>& outline, int mode)
{
    std::vector<CGlyphPoint> rotated;
    RotateContourStarts(outline, rotated, mode);
    std::vector<CGlyphPoint> sorted;
    SortContours(rotated, sorted);
    return sorted;
}

BlendPair Chosen(std::vector<CGlyphPoint> first, std::vector<CGlyphPoint> second)
{
    return {BlendPairStatus::Chosen, std::move(first), std::move(second)};
}

} // namespace

BlendPair ChooseBlendPair(std::vector<CGlyphPoint> outline1, std::vector<CGlyphPoint> outline2, bool fixOrder)
{
    if (outline1.size() != outline2.size())
        return {BlendPairStatus::DifferentCounts, {}, {}};
    if (outline1.empty())
        return {BlendPairStatus::NoPoints, {}, {}};
    // The marks go before any comparison, since FlagsCorrespond compares whole flag words and one
    // differing smooth mark would make matching outlines fail.
    ClearSmoothMarks(outline1);
    ClearSmoothMarks(outline2);
    const bool storedCorrespond = FlagsCorrespond(outline1, outline2);
    if (!fixOrder && storedCorrespond)
        return Chosen(std::move(outline1), std::move(outline2));
    for (int mode = 0; mode < kNormalFormCount; ++mode) {
        std::vector<CGlyphPoint> form1 = NormalForm(outline1, mode);
        std::vector<CGlyphPoint> form2 = NormalForm(outline2, mode);
        // Open and one-point contours drop out of a normal form: a form that
        // lost points cannot stand for the whole glyph.
        if (form1.size() == outline1.size() && FlagsCorrespond(form1, form2))
            return Chosen(std::move(form1), std::move(form2));
    }
    // With fixOrder, stored outlines that already matched are still usable when no normal form
    // kept all the points and matched.
    if (fixOrder && storedCorrespond)
        return Chosen(std::move(outline1), std::move(outline2));
    return {BlendPairStatus::DifferentKinds, {}, {}};
}

int16_t BlendCoordinate(int a, int b, double rate, double scale)
{
    // A rate outside 0 to 100 extrapolates. With a = 100, b = 140 and scale 1, rate 50 gives 120
    // and rate -50 gives 80.
    const double value = ((double(b) - a) / 100.0 * rate + a) * scale;
    const double rounded = std::round(value);
    // The clamp must come before the cast, because converting a double beyond the range of int16_t
    // is undefined.
    return int16_t(std::clamp(rounded, -32768.0, 32767.0));
}

std::vector<CGlyphPoint> BlendPoints(const BlendPair& pair, double rate, double scale, uint16_t extraFlags)
{
    std::vector<CGlyphPoint> blended;
    blended.reserve(pair.first.size());
    for (size_t i = 0; i < pair.first.size() && i < pair.second.size(); ++i) {
        const CGlyphPoint& p1 = pair.first[i];
        const CGlyphPoint& p2 = pair.second[i];
        blended.emplace_back(BlendCoordinate(p1.x, p2.x, rate, scale), BlendCoordinate(p1.y, p2.y, rate, scale),
                             p1.flags | extraFlags);
    }
    return blended;
}

bool IsGaijiOutputPath(const QString& font1Path)
{
    return QFileInfo(font1Path).suffix().compare(QStringLiteral("kvl"), Qt::CaseInsensitive) == 0;
}

QString MiddleFileName(const QString& font1Path, double rate, bool gaijiOutput)
{
    // The sign survives only as the letter, so "A.B.otf" at rate -12.7 becomes "A.B_M12.otf", and
    // -0.5 gives "M0".
    const long whole = long(std::trunc(std::fabs(rate)));
    return QStringLiteral("%1_%2%3.%4")
        .arg(QFileInfo(font1Path).completeBaseName(), rate < 0 ? QStringLiteral("M") : QStringLiteral("P"))
        .arg(whole)
        .arg(gaijiOutput ? QStringLiteral("tte") : QStringLiteral("otf"));
}
