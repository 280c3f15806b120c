#pragma once
// The back/forward history of the glyphs shown in one glyph child frame, and
// its list of recently shown glyphs, offered as a menu of at most 40 items.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct RecentMenuEntry {
    unsigned id = 0;
    QString text;
    // Index into the recent list.
    int recentIndex = 0;
};

inline constexpr unsigned kFirstRecentGlyphCommand = 33001;
inline constexpr unsigned kLastRecentGlyphCommand = 33040;

class ChildFrameHistory {
public:
    // A glyph shown: forward entries are dropped.
    void Push(int glyph);
    // The glyph moves to the end of the recent list (each glyph once).
    void AddRecent(int glyph);
    // One step back (forward); past an entry that is the glyph shown now when
    // a further one exists. The glyph to show, or nothing at the end.
    std::optional<int> Back(int shown);
    std::optional<int> Forward(int shown);
    bool CanGoBack() const { return m_position > 0; }
    bool CanGoForward() const { return m_position < int(m_entries.size()) - 1; }
    bool CanOpenRecentMenu() const { return m_entries.size() >= 2; }

    // The menu's items, the most recent first, the glyph shown now left out;
    // an item whose text an earlier item has is skipped. Empty when fewer
    // than two glyphs were shown.
    const std::vector<RecentMenuEntry>& BuildRecentMenu(const std::function<QString(int)>& textOf);
    // The glyph of an item of the menu built last.
    std::optional<int> GlyphOfMenuItem(unsigned id) const;

    const std::vector<int>& entries() const { return m_entries; }
    const std::vector<int>& recent() const { return m_recent; }
    int position() const { return m_position; }

private:
    std::vector<int> m_entries;
    int m_position = -1;
    std::vector<RecentMenuEntry> m_menu;
    std::vector<int> m_recent;
};
