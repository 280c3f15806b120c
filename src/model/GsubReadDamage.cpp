/*
 * Turns the damage record into the user's message: unreadable lists take precedence over single
 * features, which are named by tag and kind.
 */
#include "model/GsubReadDamage.h"

#include <QStringList>

namespace {

QString GsubFeatureText(uint32_t tag)
{
    // The high byte is the first character, so 0x76657274 gives "vert"; trimming then drops a
    // tag's padding spaces.
    const char bytes[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    const QString name = QString::fromLatin1(bytes, 4).trimmed();
    // Every tag but aalt is described as vertical forms, so another kind of feature would need its
    // own wording here.
    const bool alternates = name == QLatin1String("aalt");
    return QStringLiteral("%1（%2）").arg(name, alternates ? QStringLiteral("異体字") : QStringLiteral("縦書き用の字形"));
}

} // namespace

QString GsubReadDamageText(const GsubReadDamage& damage)
{
    if (damage.lists)
        return QStringLiteral("フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、"
                              "縦書き用の字形と異体字を読み込めませんでした。\n"
                              "GSUBテーブルは読み込んだまま保存します。");
    if (damage.features.empty())
        return QString();
    QStringList names;
    for (uint32_t tag : damage.features)
        names << GsubFeatureText(tag);
    return QStringLiteral("フォントのGSUBテーブルの次の機能は、一部のサブテーブルが壊れていて読めないため、"
                          "その縦書き用の字形や異体字を読み込めませんでした。\n"
                          "GSUBテーブルは読み込んだまま保存します。\n\n%1")
        .arg(names.join(QStringLiteral("、")));
}
