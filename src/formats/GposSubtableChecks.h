#pragma once
// Whether the single and pair adjustment subtables of a GPOS can be copied
// whole into an edited save: a subtable whose Coverage, value records, pair
// sets, class definitions or device tables reach outside the table would
// leave a table no reader takes.
//
// Subtables share their parts: hundreds of lookups may name one Coverage of
// every glyph, and class subtables may lie over each other's records. Each
// structure is checked once, by its place, however many subtables name it,
// and checked from its bounds, never glyph by glyph or record by record but
// where its value records name device tables. What the checks of one table
// read is spent from one budget grown with the bytes its lookups reach
// (GposReadBudget); a check past it throws ReadBudgetExceeded, which is no
// judgement of the subtable: the caller must not take it as damage.

#include "formats/ByteReader.h"
#include "formats/ReadBudget.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

class GposSubtableChecks {
public:
    // The checks of `table`, spending `budget` (the table's GposReadBudget).
    GposSubtableChecks(const QByteArray& table, ReadBudget budget);

    // Whether the subtable of the lookup type at `position` reads whole;
    // subtables of other types than single and pair adjustment are not
    // checked here and read as whole. Throws ReadBudgetExceeded where the
    // table's checks go past its budget, here and at every later call.
    bool Readable(uint16_t type, size_t position);

private:
    void CheckSubtable(uint16_t type, size_t position);
    void CheckSingle(size_t position);
    void CheckPairSets(size_t position);
    void CheckClasses(size_t position);
    void Coverage(size_t at);
    void PairSet(size_t at, uint16_t format1, uint16_t format2);
    void ValueDevices(ByteReader& in, uint16_t format, size_t base);
    void Device(size_t at);
    // Runs `check` once for the structure `key` names: it throws again where
    // it threw, and costs nothing where it held.
    template <typename Key, typename Check>
    void Once(std::map<Key, bool>& done, const Key& key, Check check);

    QByteArray m_bytes;
    ByteReader m_table;
    ReadBudget m_budget;
    // Once past the budget, every check is: the limit it went past.
    std::optional<uint64_t> m_pastBudget;
    std::map<std::pair<uint16_t, size_t>, bool> m_subtables;
    std::map<size_t, bool> m_coverages;
    std::map<size_t, bool> m_devices;
    std::map<std::tuple<size_t, uint16_t, uint16_t>, bool> m_pairSets;
};
