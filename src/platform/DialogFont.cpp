#include "platform/DialogFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// Windows UI faces and the families that stand in for them here, best first.
const QHash<QString, QStringList>& Aliases()
{
    static const QStringList gothic = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                                       QStringLiteral("IPAGothic"), QStringLiteral("DejaVu Sans")};
    static const QHash<QString, QStringList> aliases = {
        {QStringLiteral("MS UI Gothic"), gothic},
        {QStringLiteral("ＭＳ Ｐゴシック"), gothic},
        {QStringLiteral("MS PGothic"), gothic},
        {QStringLiteral("ＭＳ ゴシック"), gothic},
        {QStringLiteral("Meiryo UI"), gothic},
    };
    return aliases;
}

} // namespace

QFont KvDialogFont(const QString& faceName, int pointSize)
{
    QFont font;
    font.setPointSize(pointSize);
    font.setFamily(faceName);
    if (QFontDatabase::hasFamily(faceName))
        return font;
    // A face missing from the table yields an empty list, so the font keeps the requested name and
    // Qt substitutes for it.
    for (const QString& family : Aliases().value(faceName))
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    return font;
}

QFont KvInterfaceFont(const QFont& base)
{
    QFont font = base;
    QStringList families;
    for (const QString& family : Aliases().value(QStringLiteral("MS UI Gothic")))
        if (QFontDatabase::hasFamily(family))
            families << family;
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}
