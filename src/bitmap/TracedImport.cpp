/*
 * Fills the import result from a fitted outline: the scale comes first, the points are scaled with
 * it, and the contours are then turned in the scaled outline. The result is reset at the start, so
 * a refused outline leaves its defaults.
 */
#include "bitmap/TracedImport.h"

#include "bitmap/TracedContourFit.h"
#include "geometry/ContourDirection.h"

#include <QString>

bool PrepareTracedImport(const std::vector<CBmpPoint>& fitted, const TracedImportInput& input, TracedImport& result)
{
    result = TracedImport();
    const double s = TraceFitScale(input.fitKind, input.imageWidth, input.imageHeight, input.originPlusDescent,
                                   input.advanceWidth);
    if (!ScaleBmpPointsToGlyph(fitted, result.outline, s, input.descent))
        return false;
    ReverseContourDirection(result.outline, false);
    result.scale = s;
    // Kind 0 alone sets an advance: 101 pixels at scale 2.5 give 100 * 2.5 = 250 units.
    if (input.fitKind == 0)
        result.pendingAdvance = int(uint16_t(int64_t((input.imageWidth - 1) * s)));
    return true;
}

QString TracedImportRangeMessage()
{
    return QStringLiteral("トレースした輪郭が座標の範囲 (-20000～20000) を超えるため、取り込めません。");
}

QString TracedImportEmptyMessage()
{
    return QStringLiteral("トレースした輪郭がありません。文字は変更されません。");
}
