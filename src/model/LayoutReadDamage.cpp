/*
 * Turns a LayoutReadDamage record into the message for the user, or into an empty string when it
 * has nothing to tell. The GSUB entry point first handles lost lists, where nothing of the table
 * was read, and otherwise shares LostSubtablesText with GPOS. That helper builds one paragraph per
 * cause and appends the affected features, each named by its tag and, where known, its purpose.
 * The GPOS entry point looks at the feature vectors alone.
 */
#include "model/LayoutReadDamage.h"

#include <QStringList>

#include <map>
#include <utility>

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
    // The tag is unpacked from its high byte down, so 0x6B65726E becomes "kern". Trimming drops
    // the spaces that pad a shorter tag.
    const char bytes[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    const QString name = QString::fromLatin1(bytes, 4).trimmed();
    const auto found = held.find(name);
    // Both values go into one arg call, so a percent sign in a damaged tag is not taken for a
    // place marker.
    return found == held.end() ? name : QStringLiteral("%1（%2）").arg(name, found->second);
}

QString DamagedFeaturesText(const std::vector<uint32_t>& features)
{
    QStringList names;
    for (uint32_t tag : features)
        names << DamagedFeatureText(tag);
    return names.join(QStringLiteral("、"));
}

// What the features lost, cause by cause: subtables that lie outside the
// table, then subtables that expand past what its size may hold, each with
// its features. `what` names what the table holds for the user; `kept`
// says how the table is saved.
QString LostSubtablesText(const LayoutReadDamage& damage, const QString& table, const QString& what,
                          const QString& kept)
{
    const QString lead = QStringLiteral("フォントの%1テーブルの次の機能は、一部のサブテーブルが").arg(table);
    const QString lost = QStringLiteral("、その%1を読み込めませんでした。").arg(what);
    // The pairs point into `damage` rather than copy its vectors; they are used only during this
    // call.
    const std::pair<const std::vector<uint32_t>*, QString> causes[] = {
        {&damage.features, QStringLiteral("壊れていて読めないため")},
        {&damage.pastBudget, QStringLiteral("共有するデータを何度も指していて、読み解くとテーブルの大きさに見合わないほど大きくなるため")},
    };
    QString text;
    for (const auto& [features, cause] : causes) {
        if (features->empty())
            continue;
        // The empty text marks the first cause that has features, and only that one carries
        // `kept`. With both causes present the second paragraph follows after a blank line,
        // without repeating how the table is saved.
        if (text.isEmpty())
            text = lead + cause + lost + QStringLiteral("\n") + kept;
        else
            text += QStringLiteral("\n\n") + lead + cause + lost;
        text += QStringLiteral("\n\n") + DamagedFeaturesText(*features);
    }
    return text;
}

} // namespace

QString GsubReadDamageText(const LayoutReadDamage& damage)
{
    // This must be tested before `lists` alone, which is true here too and would blame broken
    // lists.
    if (damage.lists && damage.listsPastBudget)
        return QStringLiteral("フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が共有するデータを何度も指していて、"
                              "読み解くとテーブルの大きさに見合わないほど大きくなるため、"
                              "縦書き用の字形と異体字を読み込めませんでした。\n"
                              "GSUBテーブルは読み込んだまま保存します。");
    if (damage.lists)
        return QStringLiteral("フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、"
                              "縦書き用の字形と異体字を読み込めませんでした。\n"
                              "GSUBテーブルは読み込んだまま保存します。");
    return LostSubtablesText(damage, QStringLiteral("GSUB"), QStringLiteral("縦書き用の字形や異体字"),
                             QStringLiteral("GSUBテーブルは読み込んだまま保存します。"));
}

QString GposSubtableDamageText(const LayoutReadDamage& damage)
{
    return LostSubtablesText(
        damage, QStringLiteral("GPOS"), QStringLiteral("カーニングやプロポーショナルメトリクス"),
        QStringLiteral("カーニングやプロポーショナルメトリクスを変更しなければ、GPOSテーブルは読み込んだまま保存します。"));
}
