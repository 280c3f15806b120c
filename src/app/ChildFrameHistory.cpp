/*
 * Keeps a visiting history with a cursor, m_position, beside a list of distinct recent glyphs.
 * Push feeds both, while Back and Forward move only the cursor. Menu items hold indices into the
 * recent list, so an id has to be resolved before AddRecent reorders that list.
 */
#include "app/ChildFrameHistory.h"

#include <algorithm>

void ChildFrameHistory::Push(int glyph)
{
    // With entries 5, 8, 9 and position 0, pushing 7 moves to 1, cuts the list to 5 and appends,
    // giving 5, 7. The first push goes from -1 to 0.
    ++m_position;
    m_entries.resize(size_t(m_position));
    m_entries.push_back(glyph);
    AddRecent(glyph);
}

void ChildFrameHistory::AddRecent(int glyph)
{
    const auto it = std::find(m_recent.begin(), m_recent.end(), glyph);
    if (it != m_recent.end())
        m_recent.erase(it);
    m_recent.push_back(glyph);
}

std::optional<int> ChildFrameHistory::Back(int shown)
{
    if (m_position <= 0)
        return std::nullopt;
    --m_position;
    // With entries 5, 8, 9, position 2 and 8 shown, the step lands on 8 and goes on to 5. At index
    // 0 it stays, even on the shown glyph.
    if (m_entries[size_t(m_position)] == shown && m_position > 0)
        --m_position;
    return m_entries[size_t(m_position)];
}

std::optional<int> ChildFrameHistory::Forward(int shown)
{
    if (m_position >= int(m_entries.size()) - 1)
        return std::nullopt;
    ++m_position;
    if (m_entries[size_t(m_position)] == shown && m_position < int(m_entries.size()) - 1)
        ++m_position;
    return m_entries[size_t(m_position)];
}

const std::vector<RecentMenuEntry>& ChildFrameHistory::BuildRecentMenu(const std::function<QString(int)>& textOf)
{
    m_menu.clear();
    if (m_recent.size() < 2)
        return m_menu;
    unsigned id = kFirstRecentGlyphCommand;
    // The last recent glyph is the one shown, hence size - 2. A skipped duplicate text uses up no
    // id.
    for (int i = int(m_recent.size()) - 2; i >= 0 && id <= kLastRecentGlyphCommand; --i) {
        const QString text = textOf(m_recent[size_t(i)]);
        if (std::any_of(m_menu.begin(), m_menu.end(), [&text](const RecentMenuEntry& e) { return e.text == text; }))
            continue;
        m_menu.push_back({id++, text, i});
    }
    return m_menu;
}

std::optional<int> ChildFrameHistory::GlyphOfMenuItem(unsigned id) const
{
    for (const RecentMenuEntry& entry : m_menu)
        if (entry.id == id && entry.recentIndex >= 0 && entry.recentIndex < int(m_recent.size()))
            return m_recent[size_t(entry.recentIndex)];
    return std::nullopt;
}
