/*
 * Walks one context or chained context subtable and gathers the lookup indexes its records name.
 * Formats 1 and 2 lead from rule sets to rules to records, while format 3 goes straight to its
 * records. Glyph, class and coverage data is stepped over, never decoded, so each count must be
 * read in file order to land on the records. The indexes come back in reading order, repeats
 * included.
 */
#include "formats/LayoutContextLookups.h"

#include "formats/LayoutLists.h"

#include <set>

namespace {

// seqLookupCount records of (sequenceIndex, lookupListIndex).
void ReadLookupRecords(ByteReader& in, uint16_t count, std::vector<uint16_t>& named, ReadBudget& budget)
{
    budget.spend(count);
    for (uint16_t i = 0; i < count; ++i) {
        in.u16();
        named.push_back(in.u16());
    }
}

// A rule of format 1 or 2: its glyph or class sequences, then the records.
void ReadRule(const ByteReader& table, size_t at, bool chained, std::vector<uint16_t>& named, ReadBudget& budget)
{
    ByteReader in = ReaderAt(table, at);
    if (chained) {
        in.skip(2 * size_t(in.u16())); // backtrack
        const uint16_t input = in.u16();
        // The input count includes the first glyph, which the rule does not store: a count of 3 is
        // followed by 2 values, 4 bytes. Without the test, a count of 0 would turn into a huge
        // skip.
        in.skip(input > 0 ? 2 * size_t(input - 1) : 0);
        in.skip(2 * size_t(in.u16())); // lookahead
        ReadLookupRecords(in, in.u16(), named, budget);
        return;
    }
    const uint16_t input = in.u16();
    const uint16_t records = in.u16();
    in.skip(input > 0 ? 2 * size_t(input - 1) : 0);
    ReadLookupRecords(in, records, named, budget);
}

// The rule sets behind `in` (count, then offsets from the subtable).
void ReadRuleSets(const ByteReader& table, size_t position, ByteReader& in, bool chained,
                  std::vector<uint16_t>& named, ReadBudget& budget)
{
    std::set<size_t> setsRead, rulesRead;
    const uint16_t sets = in.u16();
    for (uint16_t s = 0; s < sets; ++s) {
        const uint16_t setOffset = in.u16();
        // An offset of 0 is a set without rules.
        if (setOffset == 0 || !setsRead.insert(position + setOffset).second)
            continue;
        const size_t setAt = position + setOffset;
        ByteReader set = ReaderAt(table, setAt);
        const uint16_t rules = set.u16();
        // Spent before repeats are dropped, so a set naming one rule many times still pays for
        // each offset.
        budget.spend(rules);
        for (uint16_t r = 0; r < rules; ++r) {
            const size_t ruleAt = setAt + set.u16();
            if (rulesRead.insert(ruleAt).second)
                ReadRule(table, ruleAt, chained, named, budget);
        }
    }
}

} // namespace

std::vector<uint16_t> ContextNamedLookups(const ByteReader& table, size_t position, bool chained, ReadBudget& budget)
{
    std::vector<uint16_t> named;
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1 || format == 2) {
        in.skip(2); // coverage
        // Three class definition offsets when chained, else one.
        if (format == 2)
            in.skip(chained ? 6 : 2); // class definitions
        ReadRuleSets(table, position, in, chained, named, budget);
    } else if (format == 3) {
        if (chained) {
            in.skip(2 * size_t(in.u16()));
            in.skip(2 * size_t(in.u16()));
            in.skip(2 * size_t(in.u16()));
            ReadLookupRecords(in, in.u16(), named, budget);
        } else {
            const uint16_t glyphs = in.u16();
            const uint16_t records = in.u16();
            in.skip(2 * size_t(glyphs));
            ReadLookupRecords(in, records, named, budget);
        }
    }
    return named;
}
