/*
 * Gathers line-and-cause pairs in whatever order an import reports them and turns them into one
 * message, sorting a copy only when the text is asked for.
 */
#include "platform/UserTextRowReport.h"

#include <algorithm>

QString UserTextNoRowsText()
{
    return QStringLiteral("ファイルに読み込める行がありません。");
}

void UserTextRowReport::Add(int line, const QString& cause)
{
    m_rows.emplace_back(line, cause);
}

QString UserTextRowReport::Text(const QString& heading) const
{
    std::vector<std::pair<int, QString>> rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text = heading + QStringLiteral("\n");
    const size_t listed = std::min(rows.size(), size_t(kListedRows));
    // The cause is filled in last, so a %1 inside it stays as written.
    for (size_t i = 0; i < listed; ++i)
        text += QStringLiteral("\n%1行目：%2").arg(rows[i].first).arg(rows[i].second);
    if (rows.size() > listed)
        text += QStringLiteral("\nほか %1 行").arg(rows.size() - listed);
    return text;
}
