#include "sysfonts/SampleFace.h"

#include "platform/FontCatalog.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

int sampleLineHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

SampleFace SampleFaceOf(const QString& familyByName, const QString& filePath)
{
    FontCatalog::QtFaceName fileFace;
    QStringList fileFamilies;
    if (!FontCatalog::FileFace(filePath, 0, fileFace, fileFamilies))
        return {familyByName, QString()};
    if (!familyByName.isEmpty() && fileFamilies.contains(familyByName))
        return {familyByName, QString()};
    return {fileFace.family, fileFace.style};
}

QFont SampleFont(const SampleFace& face, int cellHeight)
{
    QFont font(face.family);
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    const int cell = std::max(cellHeight, 1);
    font.setPixelSize(cell);
    const int line = sampleLineHeight(font);
    if (line <= cell)
        return font;
    // Scaled down in proportion first, then set right a pixel at a time: the
    // metrics round, so the proportion can miss by one either way.
    int pixels = std::max(cell * cell / line, 1);
    const auto fits = [&font, cell](int size) {
        font.setPixelSize(size);
        return sampleLineHeight(font) <= cell;
    };
    while (pixels > 1 && !fits(pixels))
        --pixels;
    while (pixels + 1 < cell && fits(pixels + 1))
        ++pixels;
    font.setPixelSize(pixels);
    return font;
}
