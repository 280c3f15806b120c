#include "model/LayoutReadDamage.h"

#include <QStringList>

#include <map>

namespace {

// The feature's tag, with what it holds for the user.
QString DamagedFeatureText(uint32_t tag)
{
    static const std::map<QString, QString> held = {
        {QStringLiteral("aalt"), QStringLiteral("異体字")},
        {QStringLiteral("vert"), QStringLiteral("縦書き用の字形")},
        {QStringLiteral("vrt2"), QStringLiteral("縦書き用の字形")},
        {QStringLiteral("kern"), QStringLiteral("カーニング")},
        {QStringLiteral("vkrn"), QStringLiteral("縦書きのカーニング")},
        {QStringLiteral("palt"), QStringLiteral("プロポーショナルメトリクス")},
        {QStringLiteral("vpal"), QStringLiteral("縦書きのプロポーショナルメトリクス")},
    };
    const char bytes[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    const QString name = QString::fromLatin1(bytes, 4).trimmed();
    const auto found = held.find(name);
    return found == held.end() ? name : QStringLiteral("%1（%2）").arg(name, found->second);
}

QString DamagedFeaturesText(const LayoutReadDamage& damage)
{
    QStringList names;
    for (uint32_t tag : damage.features)
        names << DamagedFeatureText(tag);
    return names.join(QStringLiteral("、"));
}

} // namespace

QString GsubReadDamageText(const LayoutReadDamage& damage)
{
    if (damage.lists)
        return QStringLiteral("フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、"
                              "縦書き用の字形と異体字を読み込めませんでした。\n"
                              "GSUBテーブルは読み込んだまま保存します。");
    if (damage.features.empty())
        return QString();
    return QStringLiteral("フォントのGSUBテーブルの次の機能は、一部のサブテーブルが壊れていて読めないため、"
                          "その縦書き用の字形や異体字を読み込めませんでした。\n"
                          "GSUBテーブルは読み込んだまま保存します。\n\n%1")
        .arg(DamagedFeaturesText(damage));
}

QString GposSubtableDamageText(const LayoutReadDamage& damage)
{
    if (damage.features.empty())
        return QString();
    return QStringLiteral("フォントのGPOSテーブルの次の機能は、一部のサブテーブルが壊れていて読めないため、"
                          "そのカーニングやプロポーショナルメトリクスを読み込めませんでした。\n"
                          "カーニングやプロポーショナルメトリクスを変更しなければ、GPOSテーブルは読み込んだまま保存します。\n\n%1")
        .arg(DamagedFeaturesText(damage));
}
