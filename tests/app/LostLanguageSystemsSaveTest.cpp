// keep-cjk.otf (kern, vkrn, palt and vpal under DFLT, hani, kana with JAN
// and latn, every language system one shared LangSys table) with its GPOS
// damaged so that a save can keep none of its scripts: the shared LangSys,
// each Script table or each Feature table made to run past the table, or
// the scripts cut to DFLT alone, whose default language system is lost
// beside its readable JAN (a DFLT script without a default cannot be
// written). The feature of the tag edited comes first in the FeatureList,
// where a language system that could not be read must not be taken to
// require it. A pair typed in the kerning sheet (across or down) or a palt
// or vpal advance typed in 文字情報 is saved with Ctrl+S; HarfBuzz must
// then apply it under every script and language, the language systems the
// save made anew naming the feature that holds it.

#include "CharInfoSheetDriver.h"
#include "KerningOnDisk.h"
#include "KerningSheetOnFrame.h"
#include "formats/LayoutLists.h"
#include "formats/SfntDirectory.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

enum class LostRecords { LanguageSystems, Scripts, Features, DefaultOfOnlyDflt };

const char* LostName(LostRecords lost)
{
    switch (lost) {
    case LostRecords::LanguageSystems:
        return "LanguageSystems";
    case LostRecords::Scripts:
        return "Scripts";
    case LostRecords::Features:
        return "Features";
    case LostRecords::DefaultOfOnlyDflt:
        return "DefaultOfOnlyDflt";
    }
    return "";
}

void PutU16At(QByteArray& bytes, size_t at, uint16_t value)
{
    bytes[qsizetype(at)] = char(value >> 8);
    bytes[qsizetype(at + 1)] = char(value & 0xFF);
}

// The 16-bit fields of keep-cjk.otf's GPOS (from the table's start) that
// the damage sets past the table: a LangSys table's feature count, a Script
// table's language count, a Feature record's offset, or the default offset
// of kana's Script table, which DFLT alone is then made to name.
std::set<size_t> DamagedFields(LostRecords lost, const LayoutLists& lists, QByteArray& gpos)
{
    std::set<size_t> fields;
    for (size_t s = 0; s < lists.scriptRecords.size(); ++s) {
        const size_t scriptAt = size_t(lists.scriptListOffset) + lists.scriptRecords[s].scriptOffset;
        if (lost == LostRecords::Scripts)
            fields.insert(scriptAt + 2);
        if (lost == LostRecords::DefaultOfOnlyDflt && lists.scriptRecords[s].tag == MakeSfntTag("kana")) {
            const size_t records = size_t(lists.scriptListOffset) + 2;
            PutU16At(gpos, records - 2, 1);
            PutU16At(gpos, records + 4, lists.scriptRecords[s].scriptOffset);
            gpos.replace(qsizetype(records), 4, "DFLT");
            fields.insert(scriptAt);
        }
        if (lost != LostRecords::LanguageSystems)
            continue;
        fields.insert(scriptAt + lists.scripts[s].defaultLangSysOffset + 4);
        for (const LMT_LangSysRecord& language : lists.scripts[s].langSysRecords)
            fields.insert(scriptAt + language.langSysOffset + 4);
    }
    for (size_t f = 0; f < lists.featureRecords.size() && lost == LostRecords::Features; ++f)
        fields.insert(size_t(lists.featureListOffset) + 2 + 6 * f + 4);
    return fields;
}

// keep-cjk.otf with the feature of `first` put first in its FeatureList
// (every language system names them all) and the damage done.
bool WriteKeepCjkLosing(LostRecords lost, uint32_t first, const QString& target)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-cjk.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, SfntTag::GPOS);
    if (!entry || entry->length > 0xFFF0 / 2)
        return false;
    QByteArray gpos = font.mid(qsizetype(entry->offset), qsizetype(entry->length));
    const LayoutLists lists = ReadTableLayoutLists(ByteReader(gpos), ReadBudget(gpos.size()));
    const size_t records = size_t(lists.featureListOffset) + 2;
    for (size_t f = 0; f < lists.featureRecords.size(); ++f) {
        if (lists.featureRecords[f].tag != first)
            continue;
        const QByteArray head = gpos.mid(qsizetype(records), 6);
        gpos.replace(qsizetype(records), 6, gpos.mid(qsizetype(records + 6 * f), 6));
        gpos.replace(qsizetype(records + 6 * f), 6, head);
    }
    for (size_t field : DamagedFields(lost, lists, gpos))
        PutU16At(gpos, field, 0xFFF0);
    font.replace(qsizetype(entry->offset), gpos.size(), gpos);
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(font) == font.size();
}

// What HarfBuzz is asked under each script and language: DFLT, the ones the
// save makes, and ones it falls back from.
const char* const kSystems[] = {"--script=Zyyy", "--script=kana", "--script=kana --language=ja", "--script=latn",
                                "--script=hani"};

// How much the feature moves あ before い under the options: its advance
// with the feature on less its advance with it off, across or down (a
// vertical advance counts down the page, so an adjustment that shortens it
// reads as its negation).
int AdjustedBy(const QString& font, const QString& feature, bool vertical, const QString& system)
{
    QStringList options = system.split(u' ');
    if (vertical)
        options << QStringLiteral("--direction=ttb");
    const auto on = Shape(font, QStringLiteral("あい"), options + QStringList{QStringLiteral("--features=") + feature});
    const auto off = Shape(font, QStringLiteral("あい"), options + QStringList{QStringLiteral("--features=-") + feature});
    if (on.empty() || off.empty())
        return 0x7FFF;
    return vertical ? -(on[0].ay - off[0].ay) : on[0].ax - off[0].ax;
}

using LostCase = std::tuple<LostRecords, bool>; // what was lost; vertical

// Every damage, across and down.
auto LostCases()
{
    return ::testing::Combine(::testing::Values(LostRecords::LanguageSystems, LostRecords::Scripts, LostRecords::Features,
                                                LostRecords::DefaultOfOnlyDflt),
                              ::testing::Bool());
}

std::string LostCaseName(const ::testing::TestParamInfo<LostCase>& info)
{
    return std::string(LostName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "Down" : "Across");
}

template <class Frame>
class LostSystemsSave : public Frame, public ::testing::WithParamInterface<LostCase> {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("lost-systems.otf")).toUtf8();
        const char* tag = EditedTag();
        const uint32_t first = uint32_t(tag[0]) << 24 | uint32_t(tag[1]) << 16 | uint32_t(tag[2]) << 8 | uint32_t(tag[3]);
        ASSERT_TRUE(WriteKeepCjkLosing(Lost(), first, QString::fromUtf8(m_path)));
        Frame::SetUp();
    }
    const char* FontFixture() const override { return m_path.constData(); }
    LostRecords Lost() const { return std::get<0>(this->GetParam()); }
    bool Vertical() const { return std::get<1>(this->GetParam()); }
    // Whether the font's own value still reads: JAN keeps it under DFLT.
    bool HeldReads() const { return Lost() == LostRecords::DefaultOfOnlyDflt; }
    virtual const char* EditedTag() const = 0;

    // Ctrl+S, then the feature moves あ before い by `typed` under every
    // script and language; OTS takes the saved font.
    void SaveAndExpectEverywhere(int typed)
    {
        MessageRecorder::instance().clear();
        this->pressOnView(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(this->m_doc->IsModified());
        const QString saved = this->m_doc->GetPathName();
        EXPECT_EQ(RunOtsSanitize(saved).exitCode, 0);
        for (const char* system : kSystems)
            EXPECT_EQ(AdjustedBy(saved, QString::fromLatin1(EditedTag()), Vertical(), QString::fromLatin1(system)), typed)
                << system;
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

class KerningIntoLostSystems : public LostSystemsSave<KerningSheetOnFrameTest> {
protected:
    const char* EditedTag() const override { return Vertical() ? "vkrn" : "kern"; }
};

// あ-い typed on the sheet's page of its direction; the box shows the
// font's own value only where a language system still reads it.
TEST_P(KerningIntoLostSystems, ThePairTypedKernsUnderEveryScript)
{
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        if (Vertical())
            QTest::mouseClick(Control<QRadioButton>(page, 1237), Qt::LeftButton);
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(),
                  HeldReads() ? QString::fromLatin1(Vertical() ? "-70" : "-50") : QString());
        TypeInto(sheet, 1372, QStringLiteral("-65"));
        Click(sheet, "ok");
    });
    SaveAndExpectEverywhere(-65);
}

INSTANTIATE_TEST_SUITE_P(Damages, KerningIntoLostSystems, LostCases(), LostCaseName);

class ProportionalIntoLostSystems : public LostSystemsSave<CharInfoSheetTest> {
protected:
    const char* EditedTag() const override { return Vertical() ? "vpal" : "palt"; }
};

// あ's palt (or, on the sheet's vertical page, vpal) ticked on in 文字情報
// with an advance of −100, then OK.
TEST_P(ProportionalIntoLostSystems, TheAdvanceTypedAppliesUnderEveryScript)
{
    ShowCharacter(0x3042);
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        if (Vertical())
            ShowKerningTab(&sheet, 1);
        QCheckBox* box = sheet.checkBox(Vertical() ? "vpal" : "palt");
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        // The font has a palt of あ, no vpal.
        EXPECT_EQ(box->isChecked(), HeldReads() && !Vertical());
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
        QLineEdit* advance = sheet.edit(Vertical() ? "vpalAdvance" : "paltAdvance");
        QTest::mouseClick(advance, Qt::LeftButton);
        advance->selectAll();
        QTest::keyClicks(advance, QStringLiteral("-100"));
        Click(&sheet, "ok");
    });
    SaveAndExpectEverywhere(-100);
}

INSTANTIATE_TEST_SUITE_P(Damages, ProportionalIntoLostSystems, LostCases(), LostCaseName);

} // namespace
