// GSUB: read on open for the font's vertical forms and alternates; the table
// itself is carried to the saved file unchanged.

#include "formats/GsubReach.h"
#include "formats/GsubReader.h"
#include "model/KivrelDoc.h"

namespace {

std::vector<CLMT_vert> VertPairsOf(const std::vector<CLMT_SingleTrad>& singles)
{
    std::vector<CLMT_vert> pairs;
    pairs.reserve(singles.size());
    for (const CLMT_SingleTrad& single : singles)
        pairs.push_back({single.source, single.substitute});
    return pairs;
}

} // namespace

void CKivrelDoc::ReadGSUBTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::GSUB);
    if (!entry) {
        m_GSUBDamage = LayoutReadDamage{};
        m_vert.clear();
        m_vrt2.clear();
        return;
    }
    const ByteReader table = file.sub(entry->offset, entry->length);
    GsubLayout layout;
    ByteReader header = table;
    layout.version = header.u32();
    m_GSUBDamage = LayoutReadDamage{};
    // One budget for the lists and every feature read from them, grown with
    // what the table's lookups reach.
    ReadBudget budget = GsubReadBudget(table);
    try {
        ReadLayoutLists(header, table, layout.lists, budget);
    } catch (const ByteReadError& error) {
        // Lists that cannot be read, or that expand past the budget, cost
        // only the vertical forms and alternates read from them; the table
        // itself is carried as read.
        m_GSUB = GsubLayout{};
        m_vert.clear();
        m_vrt2.clear();
        m_aaltSingles.clear();
        m_aaltAlternates.clear();
        m_GSUBDamage.lists = true;
        m_GSUBDamage.listsPastBudget = dynamic_cast<const ReadBudgetExceeded*>(&error) != nullptr;
        return;
    }

    const int script = ChooseLayoutScript(layout.lists);
    const uint32_t numGlyphs = m_maxp.numGlyphs;
    auto gather = [&](const char(&tag)[5]) {
        GsubFeatureData data;
        ReadGsubFeatureLookups(table, layout.lists, MakeSfntTag(tag), script, numGlyphs, data, budget);
        m_GSUBDamage.Note(MakeSfntTag(tag), data.unread);
        return data;
    };
    const GsubFeatureData vert = gather("vert");
    const GsubFeatureData vrt2 = gather("vrt2");
    GsubFeatureData aalt = gather("aalt");

    m_GSUB = std::move(layout);
    m_vert = VertPairsOf(vert.singles);
    m_vrt2 = VertPairsOf(vrt2.singles);
    m_aaltSingles = std::move(aalt.singles);
    m_aaltAlternates = std::move(aalt.alternates);
}
