// GPOS: read into the kerning and proportional-metrics stores on open, and
// on save the font's table edited where the stores changed.

#include "formats/GposBuilder.h"
#include "formats/GposKeep.h"
#include "formats/GposLookupEdits.h"
#include "formats/GposPairSystems.h"
#include "formats/GposReadBudget.h"
#include "formats/GposReader.h"
#include "formats/SfntImage.h"
#include "model/KerningCapacity.h"
#include "model/KerningStores.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The class sets a table just written holds, each with where it lies in
// it: a later save matches them to their subtables there. Where the table
// cannot be read, the sets keep what they hold and lose their places, so
// that a later save adds them rather than write over another subtable.
void TakeClassSetsOf(const QByteArray& written, uint32_t numGlyphs, const std::optional<ReadBudget>& known,
                     std::vector<KerningClassPairValues>& kern, std::vector<KerningClassPairValues>& vkrn)
{
    const ByteReader table(written);
    // The budget the write already found, else measured here.
    ReadBudget budget = known ? *known : GposReadBudget(table);
    try {
        LayoutLists lists;
        ByteReader header = table;
        header.skip(4);
        ReadLayoutLists(header, table, lists, budget);
        for (auto [tag, sets] : {std::pair{MakeSfntTag("kern"), &kern}, std::pair{MakeSfntTag("vkrn"), &vkrn}}) {
            GposFeatureData data;
            ReadGposFeatureLookups(table, lists, tag, numGlyphs, data, budget, GposGather::ClassSets);
            *sets = std::move(data.classSets);
        }
    } catch (const ByteReadError&) {
        for (auto* sets : {&kern, &vkrn})
            for (KerningClassPairValues& set : *sets)
                set.source.reset();
    }
}

} // namespace

void CKivrelDoc::ReadGPOSTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::GPOS);
    if (!entry)
        return;
    const ByteReader table = file.sub(entry->offset, entry->length);
    GposLayout layout;
    m_GPOSDamage = LayoutReadDamage{};
    ByteReader header = table;
    layout.majorVersion = header.u16();
    layout.minorVersion = header.u16();
    // One budget for the lists and every feature read from them, grown with
    // what the table's lookups reach.
    const ReadBudget whole = GposReadBudget(table);
    ReadBudget budget = whole;
    const auto bytes = table.data();
    const QByteArray asRead(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    try {
        ReadLayoutLists(header, table, layout.lists, budget);
    } catch (const ByteReadError& error) {
        // Lists that cannot be read, or that expand past the budget, cost
        // only the stores: the font opens, and its GPOS is kept as read.
        m_GPOSDamage.listsPastBudget = dynamic_cast<const ReadBudgetExceeded*>(&error) != nullptr;
        m_GPOS = GposLayout{};
        m_palt.clear();
        m_vpal.clear();
        m_kern.clear();
        m_kernClasses.clear();
        m_vkrn.clear();
        m_vkrnClasses.clear();
        m_GPOSSaved = {asRead, CurrentGposStores(), true, whole};
        m_GPOSDamage.lists = true;
        return;
    }

    const uint32_t numGlyphs = m_maxp.numGlyphs;
    auto gather = [&](const char(&tag)[5]) {
        GposFeatureData data;
        ReadGposFeatureLookups(table, layout.lists, MakeSfntTag(tag), numGlyphs, data, budget);
        m_GPOSDamage.Note(MakeSfntTag(tag), data.unread);
        return data;
    };
    GposFeatureData palt = gather("palt");
    GposFeatureData vpal = gather("vpal");
    GposFeatureData kern = gather("kern");
    GposFeatureData vkrn = gather("vkrn");

    m_GPOS = std::move(layout);
    m_palt = SingleAdjustmentStore(std::move(palt.singles), false);
    m_vpal = SingleAdjustmentStore(std::move(vpal.singles), true);
    m_kern = PairStore(kern.pairSets, false);
    m_kernClasses = std::move(kern.classSets);
    m_vkrn = PairStore(vkrn.pairSets, true);
    m_vkrnClasses = std::move(vkrn.classSets);
    m_GPOSSaved = {asRead, CurrentGposStores(), false, whole};
}

void CKivrelDoc::TellGposDamageOnce()
{
    if (m_bToldGposDamage)
        return;
    if (const QString damage = GposSubtableDamageText(m_GPOSDamage); !damage.isEmpty()) {
        m_bToldGposDamage = true;
        KvMessageBox(damage, MB_OK | MB_ICONINFORMATION);
    }
}

namespace {

const char* const kGposOverflow = "カーニングやプロポーショナルメトリクスなどのGPOSデータが格納容量をオーバーしました。";
const char* const kGposPastBudget =
    "フォントのGPOSテーブルは、共有するデータを何度も指していて、読み解くとテーブルの大きさに見合わないほど大きくなるため"
    "（壊れているおそれがあります）、変更を保存できるか確かめられません。そのため、";
const char* const kGposListsDamagedCause = "フォントのGPOSテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、";
const char* const kGposListsPastBudgetCause =
    "フォントのGPOSテーブルは、用字系・機能・ルックアップの一覧が共有するデータを何度も指していて、"
    "読み解くとテーブルの大きさに見合わないほど大きくなるため、";
const char* const kGposListsLost =
    "カーニングとプロポーショナルメトリクスを読み込めませんでした。\n"
    "GPOSテーブルは読み込んだまま保存します。カーニングやプロポーショナルメトリクスを変更しても保存できません。";

// Whether the lists of the font's GPOS can be read, so that a save edits
// its lookups as the font holds them.
bool GposListsReadable(const GposKeepCheck& check)
{
    try {
        ReadTableLayoutLists(ByteReader(check.Source()), check.Budget());
    } catch (const ByteReadError&) {
        return false;
    }
    return true;
}

} // namespace

// What every question of a save asks of the font's GPOS as read, found
// once for that table: a key typed pays only for what it changes.
struct GposSourceFacts {
    std::shared_ptr<GposKeepCheck> check;
    bool listsReadable = false;
};

// What a save writes as GPOS for stores that differ from those read: for
// a font without GPOS the table built from the stores; else the plan of the
// font's own table edited lookup by lookup, which a question only lays out
// (EditedGposFits) and the save writes.
struct GposSaveWork {
    std::optional<GposBuild> built;
    std::optional<GposLookupEditPlan> edit;
};

namespace {

// The save of stores that differ from those read (`asRead`) over the font's
// own table (`source`; empty for a font without one). Nothing when a 16-bit
// offset or count would overflow, or when the font's table cannot be edited
// where its lookups lie; `failure` then says whether the table was past its
// budget. `facts`: the source's, or none (found here).
std::optional<GposSaveWork> PlanSavedGpos(const QByteArray& source, const GposStores& stores,
                                          const GposStores& asRead, uint32_t numGlyphs, GposLayoutKind kind,
                                          GposPlanFailure* failure = nullptr, const GposSourceFacts* facts = nullptr)
{
    if (source.isEmpty()) {
        GposBuild build = BuildGposTable(stores, kind);
        if (!build.fits)
            return std::nullopt;
        return GposSaveWork{std::move(build), std::nullopt};
    }
    GposSourceFacts found;
    if (!facts || !SameGposBytes(facts->check->Source(), source)) {
        found.check = std::make_shared<GposKeepCheck>(source);
        found.listsReadable = GposListsReadable(*found.check);
        facts = &found;
    }
    if (!facts->listsReadable)
        return std::nullopt;
    std::optional<GposLookupEditPlan> plan = PlanGposLookupEdits(source, numGlyphs, stores, asRead,
                                                                 kind == GposLayoutKind::KernOnly, failure, facts->check);
    if (!plan || !EditedGposFits(*plan))
        return std::nullopt;
    return GposSaveWork{std::nullopt, std::move(*plan)};
}

// The table the save writes; nothing where it cannot be written.
std::optional<GposBuild> BuildSavedGpos(const GposSaveWork& work)
{
    if (work.built)
        return work.built;
    std::optional<QByteArray> table = WriteEditedGpos(*work.edit);
    if (!table)
        return std::nullopt;
    GposBuild build;
    build.fits = true;
    build.layout.majorVersion = 1;
    build.table = std::move(*table);
    return build;
}

GposStores StoresOf(const GposStoreSnapshot& snapshot)
{
    return {snapshot.palt, snapshot.vpal, snapshot.kern, snapshot.vkrn, snapshot.kernClasses, snapshot.vkrnClasses};
}

} // namespace

// What PlanSavedGpos gave for its arguments: the same arguments give the
// same table, so a save of them writes it without planning it again.
struct GposPlannedSave {
    QByteArray source;
    GposStoreSnapshot asRead;
    GposStoreSnapshot stores;
    uint32_t numGlyphs = 0;
    GposLayoutKind kind = GposLayoutKind::KernOnly;
    std::optional<GposSaveWork> work;
    // The font's table as read, once a question found it past its budget:
    // every later question on it is answered at once.
    QByteArray pastBudget;
    // Whether `work` answers a question asked of `source` (a plan was made).
    bool planned = false;
    // What every question asks of the font's table as read.
    GposSourceFacts facts;
    // The read budget of the table the save is writing, found as it was
    // written, for the questions asked of it once it is the font's.
    std::optional<ReadBudget> writtenBudget;

    bool Holds(const QByteArray& table, const GposStoreSnapshot& now, const GposStoreSnapshot& read, uint32_t glyphs,
               GposLayoutKind layout) const
    {
        return planned && numGlyphs == glyphs && kind == layout && SameGposBytes(source, table) && stores == now
               && asRead == read;
    }
};

namespace {

// The facts of the font's GPOS as read (`table`), found at the first
// question of it and kept for every later one.
const GposSourceFacts& SourceFactsOf(const CKivrelDoc& doc, const QByteArray& table)
{
    if (!doc.m_GPOSPlannedSave)
        doc.m_GPOSPlannedSave = std::make_shared<GposPlannedSave>();
    GposSourceFacts& facts = doc.m_GPOSPlannedSave->facts;
    if (!facts.check || !SameGposBytes(facts.check->Source(), table)) {
        const std::optional<ReadBudget>& known = doc.m_GPOSSaved.readBudget;
        facts.check = known && SameGposBytes(table, doc.m_GPOSSaved.table)
                          ? std::make_shared<GposKeepCheck>(table, *known)
                          : std::make_shared<GposKeepCheck>(table);
        facts.listsReadable = GposListsReadable(*facts.check);
    }
    return facts;
}

} // namespace

namespace {

// Whether a save could write `stores` over the document's GPOS as read: the
// very table it would write, planned and laid out, kept for a save of the
// same stores, which writes it.
GposChangeVerdict SavedGposBuilds(const CKivrelDoc& doc, GposStoreSnapshot stores)
{
    if (!doc.m_GPOSPlannedSave)
        doc.m_GPOSPlannedSave = std::make_shared<GposPlannedSave>();
    GposPlannedSave& planned = *doc.m_GPOSPlannedSave;
    if (doc.GposPastBudget())
        return GposChangeVerdict::PastBudget;
    const GposLayoutKind kind = GposLayoutForFontKind(doc.m_FontKind);
    // The same stores asked again (OK after the last key): the same answer.
    if (planned.Holds(doc.m_GPOSSaved.table, stores, doc.m_GPOSSaved.stores, doc.m_maxp.numGlyphs, kind))
        return planned.work ? GposChangeVerdict::Fits : GposChangeVerdict::OverCapacity;
    GposPlanFailure failure = GposPlanFailure::None;
    std::optional<GposSaveWork> work =
        PlanSavedGpos(doc.m_GPOSSaved.table, StoresOf(stores), StoresOf(doc.m_GPOSSaved.stores),
                      doc.m_maxp.numGlyphs, kind, &failure, &SourceFactsOf(doc, doc.m_GPOSSaved.table));
    if (failure == GposPlanFailure::PastBudget) {
        planned.pastBudget = doc.m_GPOSSaved.table;
        return GposChangeVerdict::PastBudget;
    }
    const bool fits = work.has_value();
    planned.source = doc.m_GPOSSaved.table;
    if (!(planned.asRead == doc.m_GPOSSaved.stores))
        planned.asRead = doc.m_GPOSSaved.stores;
    planned.stores = std::move(stores);
    planned.numGlyphs = doc.m_maxp.numGlyphs;
    planned.kind = kind;
    // The work planned before is let go only once this one is planned.
    planned.work = std::move(work);
    planned.planned = true;
    return fits ? GposChangeVerdict::Fits : GposChangeVerdict::OverCapacity;
}

} // namespace

bool CKivrelDoc::PlanGpos(const QByteArray& fileTable)
{
    const GposLayoutKind kind = GposLayoutForFontKind(m_FontKind);
    if (kind == GposLayoutKind::KernOnly) {
        m_palt.clear();
        m_vpal.clear();
        m_vkrn.clear();
        m_vkrnClasses.clear();
    }
    std::optional<GposSaveWork> fresh;
    const GposSaveWork* work = nullptr;
    GposPlanFailure failure = GposPlanFailure::None;
    if (m_GPOSPlannedSave
        && m_GPOSPlannedSave->Holds(fileTable, CurrentGposStores(), m_GPOSSaved.stores, m_maxp.numGlyphs, kind)) {
        if (m_GPOSPlannedSave->work)
            work = &*m_GPOSPlannedSave->work;
    } else if (!(fileTable == m_GPOSSaved.table && GposPastBudget())) {
        fresh = PlanSavedGpos(fileTable, {m_palt, m_vpal, m_kern, m_vkrn, m_kernClasses, m_vkrnClasses},
                              StoresOf(m_GPOSSaved.stores), m_maxp.numGlyphs, kind, &failure,
                              fileTable.isEmpty() ? nullptr : &SourceFactsOf(*this, fileTable));
        if (fresh)
            work = &*fresh;
    }
    if (failure == GposPlanFailure::PastBudget && fileTable == m_GPOSSaved.table) {
        if (!m_GPOSPlannedSave)
            m_GPOSPlannedSave = std::make_shared<GposPlannedSave>();
        m_GPOSPlannedSave->pastBudget = fileTable;
    }
    std::optional<GposBuild> build = work ? BuildSavedGpos(*work) : std::nullopt;
    if (!build)
        return false;
    m_GPOS = std::move(build->layout);
    m_GPOSPlanned = std::move(build->table);
    m_sfnt.entries[size_t(TableIndex(SfntTag::GPOS))].length = uint32_t(m_GPOSPlanned.size());
    return true;
}

bool CKivrelDoc::RebuildGPOS()
{
    return TableIndex(SfntTag::GPOS) < 0 || PlanGpos(QByteArray());
}

GposStoreSnapshot CKivrelDoc::CurrentGposStores() const
{
    return {m_palt, m_vpal, m_kern, m_vkrn, m_kernClasses, m_vkrnClasses};
}

bool CKivrelDoc::GposStoresAsRead(const GposStoreSnapshot& stores) const
{
    return !m_GPOSSaved.table.isEmpty() && stores == m_GPOSSaved.stores;
}

bool CKivrelDoc::GposStoresFit(const GposStoreSnapshot& stores) const
{
    return GposStoresVerdict(stores) == GposChangeVerdict::Fits;
}

bool CKivrelDoc::GposStoresFit(GposStoreSnapshot&& stores) const
{
    return GposStoresVerdict(std::move(stores)) == GposChangeVerdict::Fits;
}

GposChangeVerdict CKivrelDoc::GposStoresVerdict(const GposStoreSnapshot& stores) const
{
    if (TableIndex(SfntTag::GPOS) < 0 || GposStoresAsRead(stores))
        return GposChangeVerdict::Fits;
    return SavedGposBuilds(*this, stores);
}

GposChangeVerdict CKivrelDoc::GposStoresVerdict(GposStoreSnapshot&& stores) const
{
    if (TableIndex(SfntTag::GPOS) < 0 || GposStoresAsRead(stores))
        return GposChangeVerdict::Fits;
    return SavedGposBuilds(*this, std::move(stores));
}

bool CKivrelDoc::GposPastBudget() const
{
    return m_GPOSPlannedSave && !m_GPOSPlannedSave->pastBudget.isEmpty()
           && m_GPOSPlannedSave->pastBudget == m_GPOSSaved.table;
}

bool CKivrelDoc::GposTakesNoChange() const
{
    return m_GPOSSaved.listsDamaged || GposPastBudget();
}

namespace {

// Marks the glyphs whose entry differs between the two stores.
template <class Entry>
void MarkChangedGlyphs(const std::vector<Entry>& before, const std::vector<Entry>& now, std::vector<bool>& changed)
{
    std::map<uint16_t, const Entry*> was;
    for (const Entry& entry : before)
        was.emplace(StoreKeyGlyph(entry), &entry);
    std::map<uint16_t, const Entry*> is;
    for (const Entry& entry : now)
        is.emplace(StoreKeyGlyph(entry), &entry);
    for (const auto& [glyph, entry] : was) {
        const auto other = is.find(glyph);
        if (other == is.end() || !(*other->second == *entry))
            changed[glyph] = true;
    }
    for (const auto& [glyph, entry] : is) {
        if (!was.contains(glyph))
            changed[glyph] = true;
    }
}

// `before`'s entries, but `now`'s for the glyphs taken, in glyph order.
template <class Entry>
std::vector<Entry> ComposedStore(const std::vector<Entry>& before, const std::vector<Entry>& now,
                                 const std::vector<bool>& taken)
{
    std::vector<Entry> store;
    store.reserve(std::max(before.size(), now.size()));
    for (const Entry& entry : before) {
        if (!taken[StoreKeyGlyph(entry)])
            store.push_back(entry);
    }
    for (const Entry& entry : now) {
        if (taken[StoreKeyGlyph(entry)])
            store.push_back(entry);
    }
    std::stable_sort(store.begin(), store.end(),
                     [](const Entry& a, const Entry& b) { return StoreKeyGlyph(a) < StoreKeyGlyph(b); });
    return store;
}

} // namespace

std::vector<uint16_t> CKivrelDoc::KeepGposChangesThatFit(const GposStoreSnapshot& before)
{
    const GposStoreSnapshot now = CurrentGposStores();
    if (GposStoresFit(now))
        return {};
    std::vector<bool> marked(0x10000, false);
    MarkChangedGlyphs(before.palt, now.palt, marked);
    MarkChangedGlyphs(before.vpal, now.vpal, marked);
    MarkChangedGlyphs(before.kern, now.kern, marked);
    MarkChangedGlyphs(before.vkrn, now.vkrn, marked);
    std::vector<uint16_t> changed;
    for (uint32_t glyph = 0; glyph < marked.size(); ++glyph) {
        if (marked[glyph])
            changed.push_back(uint16_t(glyph));
    }
    // The stores with the changes of the first `count` changed glyphs.
    const auto composed = [&](size_t count) {
        std::vector<bool> taken(0x10000, false);
        for (size_t i = 0; i < count; ++i)
            taken[changed[i]] = true;
        GposStoreSnapshot stores = now;
        stores.palt = ComposedStore(before.palt, now.palt, taken);
        stores.vpal = ComposedStore(before.vpal, now.vpal, taken);
        stores.kern = ComposedStore(before.kern, now.kern, taken);
        stores.vkrn = ComposedStore(before.vkrn, now.vkrn, taken);
        return stores;
    };
    // All of them do not fit: the largest count that does, by bisection.
    size_t fits = 0;
    size_t overflows = changed.size();
    while (overflows - fits > 1) {
        const size_t middle = fits + (overflows - fits) / 2;
        (GposStoresFit(composed(middle)) ? fits : overflows) = middle;
    }
    std::vector<uint16_t> putBack(changed.begin() + ptrdiff_t(fits), changed.end());
    for (uint16_t glyph : putBack) {
        const auto restore = [&](const std::vector<GPOS_SingleAdjustment>& store, auto set, auto remove) {
            const auto at = std::find_if(store.begin(), store.end(), [&](const auto& e) { return e.glyph == glyph; });
            if (at != store.end())
                (this->*set)(*at);
            else
                (this->*remove)(glyph);
        };
        const auto restorePairs = [&](const std::vector<GPOS_PairEntry>& store, auto set, auto remove) {
            const auto at = std::find_if(store.begin(), store.end(), [&](const auto& e) { return e.first == glyph; });
            if (at != store.end())
                (this->*set)(glyph, at->pairs);
            else
                (this->*remove)(glyph);
        };
        restore(before.palt, &CKivrelDoc::SetPalt, &CKivrelDoc::RemovePalt);
        restore(before.vpal, &CKivrelDoc::SetVpal, &CKivrelDoc::RemoveVpal);
        restorePairs(before.kern, &CKivrelDoc::SetKernPairs, &CKivrelDoc::RemoveKernPairs);
        restorePairs(before.vkrn, &CKivrelDoc::SetVkrnPairs, &CKivrelDoc::RemoveVkrnPairs);
    }
    return putBack;
}

bool CKivrelDoc::GposStoresOverCapacity() const
{
    return !GposStoresFit(CurrentGposStores());
}

QString CKivrelDoc::GposOverCapacityNotice() const
{
    if (m_GPOSSaved.listsDamaged)
        return GposListsCause() + QString::fromUtf8(kGposListsLost);
    if (!GposStoresOverCapacity())
        return QString();
    if (GposPastBudget())
        return GposRefusal(QStringLiteral("このフォントは保存できません。変更を取り消すには、"
                                          "保存せずにフォントを閉じてから開き直してください。"));
    return QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータが格納容量をオーバーしているため、"
                          "このフォントは保存できません。\n"
                          "ペアなどを削除して格納容量に収めてください。変更を取り消すには、"
                          "保存せずにフォントを閉じてから開き直してください。");
}

QString CKivrelDoc::GposCapacityRefusal(const QString& refused)
{
    return QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータがフォントの格納容量をオーバーし、"
                          "保存できなくなるため、") +
           refused;
}

QString CKivrelDoc::GposListsCause() const
{
    return QString::fromUtf8(m_GPOSDamage.listsPastBudget ? kGposListsPastBudgetCause : kGposListsDamagedCause);
}

QString CKivrelDoc::GposRefusalCause() const
{
    // A table whose lists could not be read is kept as read: no change to
    // the stores can be written into it, whatever their size.
    if (m_GPOSSaved.listsDamaged)
        return GposListsCause();
    if (GposPastBudget())
        return QString::fromUtf8(kGposPastBudget);
    return GposCapacityRefusal(QString());
}

QString CKivrelDoc::GposRefusal(const QString& refused) const
{
    return GposRefusalCause() + refused;
}

namespace {

QString GposTagText(uint32_t tag)
{
    const char bytes[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    return QString::fromLatin1(bytes, 4).trimmed();
}

QString GposLanguageText(uint32_t script, uint32_t language)
{
    return QStringLiteral("%1（%2）")
        .arg(GposTagText(script), language ? GposTagText(language) : QStringLiteral("既定の言語"));
}

QString UnreadablePartText(const GposUnreadablePart& part)
{
    using Kind = GposUnreadablePart::Kind;
    switch (part.kind) {
    case Kind::Header:
        return QStringLiteral("テーブルの見出し");
    case Kind::ScriptList:
        return QStringLiteral("用字系の一覧");
    case Kind::Script:
        return QStringLiteral("用字系 %1").arg(GposTagText(part.script));
    case Kind::LanguageSystem:
        return QStringLiteral("用字系・言語 %1").arg(GposLanguageText(part.script, part.language));
    case Kind::FeatureList:
        return QStringLiteral("機能の一覧");
    case Kind::Feature:
        return QStringLiteral("機能 %1（%2番）").arg(GposTagText(part.feature)).arg(part.index);
    case Kind::LookupList:
        return QStringLiteral("ルックアップの一覧");
    case Kind::Lookup:
        return QStringLiteral("ルックアップ %1番").arg(part.index);
    case Kind::Subtable:
        return QStringLiteral("ルックアップ %1番のサブテーブル %2番").arg(part.index).arg(part.item);
    case Kind::MissingFeature:
        return QStringLiteral("用字系・言語 %1 が指す、存在しない機能 %2番")
            .arg(GposLanguageText(part.script, part.language))
            .arg(part.item);
    case Kind::MissingLookup:
        return QStringLiteral("機能 %1（%2番）が指す、存在しないルックアップ %3番")
            .arg(GposTagText(part.feature))
            .arg(part.index)
            .arg(part.item);
    }
    return QString();
}

// The records of the font's GPOS an edited save cannot keep, named in the
// table's order; empty when it keeps them all.
QString UnreadableGposPartsText(const CKivrelDoc& doc)
{
    if (doc.m_GPOSSaved.table.isEmpty())
        return QString();
    QStringList names;
    for (const GposUnreadablePart& part : SourceFactsOf(doc, doc.m_GPOSSaved.table).check->Unreadable())
        names << UnreadablePartText(part);
    return names.join(QStringLiteral("、"));
}

// An edited save keeps every record of the font's GPOS it can read; the
// ones it cannot are named, since the saved font no longer has them.
void TellUnreadableGposParts(const CKivrelDoc& doc)
{
    const QString names = UnreadableGposPartsText(doc);
    if (names.isEmpty())
        return;
    KvMessageBox(QStringLiteral("フォントのGPOSの次の部分は壊れていて読めないため、保存したフォントには含まれていません。"
                                "それ以外の用字系・言語・機能・ルックアップは元のまま保存しました。\n\n%1")
                     .arg(names),
                 MB_OK | MB_ICONINFORMATION);
}

// The edited table is of version 1.0: a FeatureVariations of the font's
// GPOS does not reach the saved font, and the save says so.
void TellFeatureVariationsLeftOut(const QByteArray& source)
{
    if (!GposHasFeatureVariations(source))
        return;
    KvMessageBox(QStringLiteral("フォントのGPOSにある機能の切り替え（FeatureVariations）は、このプログラムでは保存できないため、"
                                "保存したフォントには含まれていません。それ以外のGPOSのデータは保存しました。"),
                 MB_OK | MB_ICONINFORMATION);
}

// The message `intro`, then the language systems, when there are any.
void TellLanguageSystems(const QString& intro, const std::vector<GposLanguageSystem>& systems)
{
    if (systems.empty())
        return;
    QStringList names;
    for (const GposLanguageSystem& system : systems)
        names << GposLanguageText(system.script, system.language);
    KvMessageBox(intro + QStringLiteral("\n\n") + names.join(QStringLiteral("、")), MB_OK | MB_ICONINFORMATION);
}

} // namespace

QString CKivrelDoc::GposPartsLeftOutNotice() const
{
    // A table whose lists cannot be read, or past its budget, refuses every
    // change instead, saying why.
    if (GposTakesNoChange())
        return QString();
    const QString names = UnreadableGposPartsText(*this);
    if (names.isEmpty())
        return QString();
    return QStringLiteral("フォントのGPOSの次の部分は壊れていて読めないため、カーニングやプロポーショナルメトリクスを変更して保存すると、"
                          "保存したフォントには含まれません。それ以外の用字系・言語・機能・ルックアップは元のまま保存します。\n\n%1")
        .arg(names);
}

bool CKivrelDoc::RebuildGPOSForSave()
{
    const int index = TableIndex(SfntTag::GPOS);
    if (index < 0)
        return true;
    // Unchanged stores: the table goes back as it was.
    if (GposStoresAsRead(CurrentGposStores())) {
        m_GPOSPlanned = m_GPOSSaved.table;
        m_sfnt.entries[size_t(index)].length = uint32_t(m_GPOSPlanned.size());
        return true;
    }
    if (!PlanGpos(m_GPOSSaved.table)) {
        KvMessageBox(m_GPOSSaved.listsDamaged ? GposListsCause() + QString::fromUtf8(kGposListsLost)
                     : GposPastBudget()        ? GposRefusal(QStringLiteral("フォントを保存しませんでした。"))
                                               : QString::fromUtf8(kGposOverflow));
        return false;
    }
    const ByteReader planned(m_GPOSPlanned);
    const ReadBudget budget = GposReadBudget(planned);
    try {
        m_GPOS.lists = ReadTableLayoutLists(planned, budget);
    } catch (const ByteReadError&) {
        // The lists only describe the table; the table itself is written as built.
    }
    if (!m_GPOSPlannedSave)
        m_GPOSPlannedSave = std::make_shared<GposPlannedSave>();
    m_GPOSPlannedSave->writtenBudget = budget;
    return true;
}

QString KerningPairSystemsText(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second)
{
    QStringList names;
    const uint32_t tag = MakeSfntTag(vertical ? "vkrn" : "kern");
    for (const GposLanguageSystem& system :
         LanguageSystemsKerningPair(document.m_GPOSSaved.table, document.m_maxp.numGlyphs, tag, first, second))
        names << GposLanguageText(system.script, system.language);
    return names.isEmpty() ? QStringLiteral("すべての用字系") : names.join(QStringLiteral("、"));
}

void CKivrelDoc::TellLanguagesKeepingOwnClassKerning() const
{
    // Told from the table written: a language system whose class kerning
    // reads back as the font had it was not reached by the edit.
    const GposStoreSnapshot now = CurrentGposStores();
    std::vector<GposLanguageSystem> keeping;
    for (const auto& [tag, changed] :
         {std::pair{MakeSfntTag("kern"), now.kernClasses != m_GPOSSaved.stores.kernClasses},
          std::pair{MakeSfntTag("vkrn"), now.vkrnClasses != m_GPOSSaved.stores.vkrnClasses}}) {
        if (!changed)
            continue;
        for (const GposLanguageSystem& system : LanguageSystemsKeepingClassKerning(
                 m_GPOSSaved.table, m_GPOSPlanned, m_maxp.numGlyphs, tag)) {
            if (std::find(keeping.begin(), keeping.end(), system) == keeping.end())
                keeping.push_back(system);
        }
    }
    TellLanguageSystems(QStringLiteral("グループ単位のカーニングの変更は、独自のルックアップでクラス単位のカーニングを持つ次の用字系・言語には"
                                       "反映されていません。それらはフォントの値のまま保存しました。"),
                        keeping);
}

void CKivrelDoc::KeepSavedGpos()
{
    if (!FindTable(SfntTag::GPOS) || m_GPOSPlanned.isEmpty())
        return;
    // What the edited save left out of the font's GPOS is told once the
    // file holds it, never before a save that then fails.
    GposStoreSnapshot now = CurrentGposStores();
    if (!GposStoresAsRead(now)) {
        TellUnreadableGposParts(*this);
        TellFeatureVariationsLeftOut(m_GPOSSaved.table);
        TellLanguagesKeepingOwnClassKerning();
    }
    // A table kept as read stays as damaged as it was read.
    const bool asRead = SameGposBytes(m_GPOSPlanned, m_GPOSSaved.table);
    const bool listsDamaged = m_GPOSSaved.listsDamaged && asRead;
    std::optional<ReadBudget> budget = asRead ? m_GPOSSaved.readBudget : std::nullopt;
    if (!asRead && m_GPOSPlannedSave)
        budget = std::exchange(m_GPOSPlannedSave->writtenBudget, std::nullopt);
    if (!asRead && !(m_kernClasses.empty() && m_vkrnClasses.empty())) {
        TakeClassSetsOf(m_GPOSPlanned, m_maxp.numGlyphs, budget, m_kernClasses, m_vkrnClasses);
        now.kernClasses = m_kernClasses;
        now.vkrnClasses = m_vkrnClasses;
    }
    m_GPOSSaved = {m_GPOSPlanned, std::move(now), listsDamaged, budget};
}

void CKivrelDoc::WriteGPOSTable(QByteArray& image) const
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::GPOS);
    if (!entry || m_GPOSPlanned.isEmpty())
        return;
    // The table and the zeros that align its end, written apart: the table
    // may be many megabytes, not to be copied on the way.
    WriteBytesAt(image, entry->offset, m_GPOSPlanned);
    WriteBytesAt(image, entry->offset + uint64_t(m_GPOSPlanned.size()),
                 QByteArray((4 - m_GPOSPlanned.size() % 4) % 4, '\0'));
}
