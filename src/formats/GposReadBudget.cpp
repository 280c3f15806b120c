#include "formats/GposReadBudget.h"

#include "formats/GposReach.h"

#include <QByteArray>

#include <unordered_set>

namespace {

// The records of the script and feature lists and the LookupList's own,
// added to `reach` as bytes kept for their own sake. A Script, LangSys or
// Feature that lies outside the table adds nothing, as the lists' reader
// reads it as empty; one named many times counts once.
class GposListBytes {
public:
    GposListBytes(const ByteReader& table, GposReach& reach) : m_table(table), m_reach(reach) {}

    void ScriptList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 6 * count);
        for (size_t i = 0; i < count; ++i)
            Tolerant([&] { Script(at + m_table.u16At(at + 2 + 6 * i + 4)); });
    }

    void FeatureList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 6 * count);
        for (size_t i = 0; i < count; ++i) {
            Tolerant([&] {
                const size_t feature = at + m_table.u16At(at + 2 + 6 * i + 4);
                if (m_seen.insert(feature).second)
                    Own(feature, 4 + 2 * size_t(m_table.u16At(feature + 2)));
            });
        }
    }

    void LookupList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 2 * count);
        for (size_t i = 0; i < count; ++i)
            m_reach.AddLookup(at + m_table.u16At(at + 2 + 2 * i));
    }

    void Own(size_t at, size_t size)
    {
        m_table.sub(at, size);
        m_reach.AddBytes(at, at + size);
    }

private:
    template <typename Read>
    static void Tolerant(Read read)
    {
        try {
            read();
        } catch (const ByteReadError&) {
            // Outside the table: reaches nothing.
        }
    }

    void Script(size_t at)
    {
        if (!m_seen.insert(at).second)
            return;
        const uint16_t defaultLangSys = m_table.u16At(at);
        const size_t count = m_table.u16At(at + 2);
        Own(at, 4 + 6 * count);
        if (defaultLangSys != 0)
            Tolerant([&] { LangSys(at + defaultLangSys); });
        for (size_t i = 0; i < count; ++i)
            Tolerant([&] { LangSys(at + m_table.u16At(at + 4 + 6 * i + 4)); });
    }

    void LangSys(size_t at)
    {
        if (m_seen.insert(at).second)
            Own(at, 6 + 2 * size_t(m_table.u16At(at + 4)));
    }

    const ByteReader& m_table;
    GposReach& m_reach;
    // Scripts, language systems and features counted, by place: none of
    // them overlaps another of a different kind in a valid table, and one
    // that does only counts less.
    std::unordered_set<size_t> m_seen;
};

} // namespace

uint64_t GposReachedLength(const ByteReader& table)
{
    const auto bytes = table.data();
    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    GposReach reach(raw, false);
    try {
        GposListBytes lists(table, reach);
        const bool variations = table.u16At(2) != 0;
        lists.Own(0, variations ? 14 : 10);
        lists.ScriptList(table.u16At(4));
        lists.FeatureList(table.u16At(6));
        lists.LookupList(table.u16At(8));
    } catch (const ByteReadError&) {
        return table.size();
    }
    uint64_t length = 0;
    for (const GposByteSpan& span : reach.Reached(0))
        length += span.end - span.begin;
    return length;
}

ReadBudget GposReadBudget(const ByteReader& table)
{
    return ReadBudget(size_t(GposReachedLength(table)));
}
