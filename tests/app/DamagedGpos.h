#pragma once
// keep-languages.otf (halt under DFLT, hani, kana with JAN and latn with
// TRK; kern and palt only under JAN) with one record of its GPOS made
// unreadable: its offset pointed past the table, as HarfBuzz, fontTools and
// the editor all still open it; or a feature's lookup index pointed past
// the LookupList, or a lookup made of a form no reader follows. The font
// shares its Script and LangSys tables as fontTools writes them: DFLT and
// hani name one Script table, and every script's default language system
// and latn's TRK one LangSys table, so that damage there costs them all.

#include "common/TestSupport.h"
#include "formats/LayoutLists.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <optional>

#include <gtest/gtest.h>

enum class GposDamage {
    LanguageOfLatn,
    DefaultOfLatn,
    ScriptDflt,
    FeatureHalt,
    LookupOfHalt,
    FeatureKern,
    LookupOfKern,
    LookupOfPalt,
    SubtableOfHalt,
    CoverageOfKern,
    HaltNamesNoLookup,
    KernNamesNoLookup,
    // FeatureHalt, with JAN's required feature palt, which follows halt.
    FeatureHaltBeforeRequiredPalt,
    // kern's lookup an Extension lookup whose one subtable is of a format
    // no reader follows.
    KernLookupOfARefusedForm,
    // The DefaultLangSys offset of the Script table DFLT and hani share.
    SharedScriptOfDfltAndHani,
    // The feature count of the LangSys table the default language systems
    // and latn's TRK share, run past the table.
    SharedLangSys,
};

// Writes the damaged copy to `target`; false when the record is not found.
inline bool WriteFontWithDamagedGpos(GposDamage damage, const QString& target)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-languages.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* gpos = FindSfntTable(directory, SfntTag::GPOS);
    if (!gpos)
        return false;
    const LayoutLists lists =
        ReadTableLayoutLists(ByteReader(font).sub(gpos->offset, gpos->length), ReadBudget(gpos->length));
    const auto script = [&](const char(&tag)[5]) {
        for (size_t s = 0; s < lists.scriptRecords.size(); ++s)
            if (lists.scriptRecords[s].tag == MakeSfntTag(tag))
                return s;
        return size_t(-1);
    };
    const auto scriptAt = [&](size_t s) { return size_t(lists.scriptListOffset) + lists.scriptRecords[s].scriptOffset; };
    size_t halt = lists.featureRecords.size();
    size_t kern = lists.featureRecords.size();
    size_t palt = lists.featureRecords.size();
    for (size_t f = 0; f < lists.featureRecords.size(); ++f) {
        if (lists.featureRecords[f].tag == MakeSfntTag("halt"))
            halt = f;
        if (lists.featureRecords[f].tag == MakeSfntTag("kern"))
            kern = f;
        if (lists.featureRecords[f].tag == MakeSfntTag("palt"))
            palt = f;
    }
    const auto featureAt = [&](size_t f) { return size_t(lists.featureListOffset) + lists.featureRecords[f].featureOffset; };
    const auto lookupOf = [&](size_t f) { return size_t(lists.features[f].lookupListIndices.at(0)); };
    const auto lookupAt = [&](size_t l) { return size_t(lists.lookupListOffset) + lists.lookupOffsets.at(l); };
    // latn's Script table is its own (no other script has TRK), so that
    // its records are damaged alone.
    if (halt == lists.featureRecords.size() || script("hani") == size_t(-1) || kern == lists.featureRecords.size() || palt < halt
        || palt == lists.featureRecords.size() || script("latn") == size_t(-1) || script("DFLT") == size_t(-1)
        || script("kana") == size_t(-1) || lists.scripts[script("kana")].langSysRecords.size() != 1
        || lists.scripts[script("latn")].langSysRecords.size() != 1
        || lists.scripts[script("latn")].langSysRecords[0].tag != MakeSfntTag("TRK "))
        return false;
    size_t field = 0; // the offset made to point past the table, from the table's start
    // A lookup index made to name no lookup instead, when given.
    std::optional<uint16_t> index;
    switch (damage) {
    case GposDamage::LanguageOfLatn:
        field = scriptAt(script("latn")) + 4 + 4;
        break;
    case GposDamage::DefaultOfLatn:
        field = scriptAt(script("latn"));
        break;
    case GposDamage::ScriptDflt:
        field = size_t(lists.scriptListOffset) + 2 + 6 * script("DFLT") + 4;
        break;
    case GposDamage::FeatureHalt:
        field = size_t(lists.featureListOffset) + 2 + 6 * halt + 4;
        break;
    case GposDamage::FeatureKern:
        field = size_t(lists.featureListOffset) + 2 + 6 * kern + 4;
        break;
    case GposDamage::LookupOfHalt:
        field = size_t(lists.lookupListOffset) + 2 + 2 * lookupOf(halt);
        break;
    case GposDamage::LookupOfKern:
        field = size_t(lists.lookupListOffset) + 2 + 2 * lookupOf(kern);
        break;
    case GposDamage::LookupOfPalt:
        field = size_t(lists.lookupListOffset) + 2 + 2 * lookupOf(palt);
        break;
    case GposDamage::SubtableOfHalt:
        field = lookupAt(lookupOf(halt)) + 6;
        break;
    case GposDamage::CoverageOfKern:
        field = lookupAt(lookupOf(kern)) + lists.lookups.at(lookupOf(kern)).subtableOffsets.at(0) + 2;
        break;
    case GposDamage::HaltNamesNoLookup:
        field = featureAt(halt) + 4;
        index = uint16_t(lists.lookups.size());
        break;
    case GposDamage::KernNamesNoLookup:
        field = featureAt(kern) + 4;
        index = uint16_t(lists.lookups.size());
        break;
    case GposDamage::KernLookupOfARefusedForm: {
        field = lookupAt(lookupOf(kern));
        index = 9;
        const size_t subtable = field + lists.lookups.at(lookupOf(kern)).subtableOffsets.at(0);
        font[qsizetype(gpos->offset + subtable)] = 0;
        font[qsizetype(gpos->offset + subtable + 1)] = 2;
        break;
    }
    case GposDamage::SharedScriptOfDfltAndHani:
        if (lists.scriptRecords[script("DFLT")].scriptOffset != lists.scriptRecords[script("hani")].scriptOffset)
            return false;
        field = scriptAt(script("DFLT"));
        break;
    case GposDamage::SharedLangSys: {
        const size_t latn = script("latn");
        const size_t shared = scriptAt(script("DFLT")) + lists.scripts[script("DFLT")].defaultLangSysOffset;
        if (scriptAt(latn) + lists.scripts[latn].langSysRecords[0].langSysOffset != shared
            || scriptAt(script("kana")) + lists.scripts[script("kana")].defaultLangSysOffset != shared)
            return false;
        field = shared + 4;
        index = uint16_t(gpos->length);
        break;
    }
    case GposDamage::FeatureHaltBeforeRequiredPalt: {
        field = size_t(lists.featureListOffset) + 2 + 6 * halt + 4;
        const size_t jan = scriptAt(script("kana")) + lists.scripts[script("kana")].langSysRecords[0].langSysOffset;
        font[qsizetype(gpos->offset + jan + 2)] = char(palt >> 8);
        font[qsizetype(gpos->offset + jan + 3)] = char(palt & 0xFF);
        break;
    }
    }
    if (gpos->length > 0xFFF0 / 2)
        return false;
    const uint16_t value = index.value_or(0xFFF0);
    font[qsizetype(gpos->offset + field)] = char(value >> 8);
    font[qsizetype(gpos->offset + field + 1)] = char(value & 0xFF);
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(font) == font.size();
}

// A damaged copy in a folder of its own, for a test to open as its font.
class DamagedGposFont {
public:
    bool Write(GposDamage damage)
    {
        m_path = m_dir.filePath(QStringLiteral("damaged-gpos.otf")).toUtf8();
        return m_dir.isValid() && WriteFontWithDamagedGpos(damage, QString::fromUtf8(m_path));
    }
    const char* Path() const { return m_path.constData(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};
