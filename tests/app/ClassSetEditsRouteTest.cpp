// A class set is the subtable it was read from, from the kerning sheet to
// the save. On fonts whose class sets lie in lookups that different
// language systems name (classsets-lookups.otf) and in one lookup of
// subtables of every value shape (classsets-shapes.otf), each edit of the
// class page is made as a user makes it (its last pair deleted, セット削除,
// each group editor OK'd with nothing changed), across and down the page;
// then OK, an outline edit and Ctrl+S. hb-shape then shapes every pair of
// the glyphs the classes name, under every script and language system,
// across with kern and down with vkrn: the saved font shapes as the source
// does with that edit alone made to it.
//
// And on the per-character page: a pair deleted by typing 0 passes its
// highlight to no other row, the boxes naming the pair still.

#include "DamagedLayout.h"
#include "KerningOnDisk.h"
#include "KerningRouteSteps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a user does to one set on the class page.
enum class SetStep { DeleteLastPair, DeleteSet, Retype, LeftGroupsOk, RightGroupsOk };

struct StepOnSet {
    SetStep step;
    int set; // from 0, as the page numbers them less one; -1: every set in turn
    const char* value = nullptr; // what Retype types
};

struct ClassSetCase {
    const char* name;
    const char* font;
    bool vertical;
    // Each session on the sheet is followed by OK, an outline edit and Ctrl+S.
    std::vector<std::vector<StepOnSet>> sessions;
    // The same edits made to the source (tests/data/class_set_shaping.py);
    // none: the font's GPOS is saved byte for byte.
    std::vector<const char*> edits;
};

// classsets-lookups.otf: the sets across are lookups 0 (A) and 1 (B), down 3
// and 4; lookups 2 and 5 are named by JAN alone and not on the page.
// classsets-shapes.otf: the sets are the six subtables of lookup 0 across,
// of lookup 2 down.
const std::vector<StepOnSet> kEveryGroupEditorOk{{SetStep::LeftGroupsOk, -1}, {SetStep::RightGroupsOk, -1}};

const ClassSetCase kClassSetCases[] = {
    {"LookupsLastPairOfTheFirstSet", "classsets-lookups.otf", false, {{{SetStep::DeleteLastPair, 0}}},
     {"zero:0:0:0:1:XAdvance"}},
    {"LookupsLastPairOfTheFirstSetDown", "classsets-lookups.otf", true, {{{SetStep::DeleteLastPair, 0}}},
     {"zero:3:0:0:1:YAdvance"}},
    {"LookupsFirstSetDeleted", "classsets-lookups.otf", false, {{{SetStep::DeleteSet, 0}}}, {"drop:0:0"}},
    {"LookupsFirstSetDeletedDown", "classsets-lookups.otf", true, {{{SetStep::DeleteSet, 0}}}, {"drop:3:0"}},
    {"LookupsFirstSetDeletedTheNextRetyped", "classsets-lookups.otf", false,
     {{{SetStep::DeleteSet, 0}, {SetStep::Retype, 0, "-45"}}}, {"drop:0:0", "value:1:0:0:1:XAdvance:-45"}},
    // The first save moves the subtables after the one it took out: the
    // second finds the set retyped where the first wrote it.
    {"LookupsFirstSetDeletedThenTheNextRetypedAfterTheSave", "classsets-lookups.otf", false,
     {{{SetStep::DeleteSet, 0}}, {{SetStep::Retype, 0, "-45"}}}, {"drop:0:0", "value:1:0:0:1:XAdvance:-45"}},
    {"LookupsGroupsOkUnchanged", "classsets-lookups.otf", false, {kEveryGroupEditorOk}, {}},
    {"LookupsGroupsOkUnchangedDown", "classsets-lookups.otf", true, {kEveryGroupEditorOk}, {}},
    {"ShapesLastPairBesideASecondGlyphsPlacement", "classsets-shapes.otf", false,
     {{{SetStep::DeleteLastPair, 2}}}, {"zero:0:2:0:1:XAdvance"}},
    {"ShapesLastPairBesideASecondGlyphsPlacementDown", "classsets-shapes.otf", true,
     {{{SetStep::DeleteLastPair, 2}}}, {"zero:2:2:0:1:YAdvance"}},
    {"ShapesAllZeroSetDeleted", "classsets-shapes.otf", false, {{{SetStep::DeleteSet, 4}}}, {"drop:0:4"}},
    {"ShapesAllZeroSetDeletedDown", "classsets-shapes.otf", true, {{{SetStep::DeleteSet, 4}}}, {"drop:2:4"}},
    {"ShapesGroupsOkUnchanged", "classsets-shapes.otf", false, {kEveryGroupEditorOk}, {}},
    {"ShapesGroupsOkUnchangedDown", "classsets-shapes.otf", true, {kEveryGroupEditorOk}, {}},
};

void ChooseSet(QWidget* page, int set)
{
    auto* sets = Control<QListWidget>(page, 1397);
    ASSERT_LT(set, sets->count());
    QTest::mouseClick(sets->viewport(), Qt::LeftButton, {}, sets->visualItemRect(sets->item(set)).center());
    ASSERT_EQ(sets->currentRow(), set);
}

void TakeStep(QWidget* sheet, QWidget* page, SetStep step, const char* value)
{
    auto* pairs = Control<QAbstractItemView>(page, 1398);
    switch (step) {
    case SetStep::DeleteLastPair:
        ASSERT_EQ(RowCount(pairs), 1);
        MessageRecorder::instance().scriptAnswers({IDYES});
        QTest::mouseClick(Control<QPushButton>(page, 1396), Qt::LeftButton);
        EXPECT_EQ(RowCount(pairs), 0);
        break;
    case SetStep::DeleteSet:
        QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
        break;
    case SetStep::Retype: {
        ASSERT_EQ(RowCount(pairs), 1);
        auto* box = Control<QLineEdit>(page, 1403);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(value));
        EXPECT_EQ(CellText(pairs, 0, 2), QString::fromLatin1(value));
        break;
    }
    case SetStep::LeftGroupsOk:
    case SetStep::RightGroupsOk:
        WhenModal([](QWidget* editor) { Click(editor, "ok"); }, sheet);
        QTest::mouseClick(Control<QPushButton>(page, step == SetStep::LeftGroupsOk ? 1401 : 1402), Qt::LeftButton);
        break;
    }
}

class ClassSetEdits : public KerningRouteStepsTest, public ::testing::WithParamInterface<ClassSetCase> {
protected:
    const char* FontFixture() const override { return GetParam().font; }

    void EditOnClassPage(bool vertical, const std::vector<StepOnSet>& steps)
    {
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            ShowKerningTab(sheet, 1);
            auto* page = sheet->findChild<CGroupKerningPage*>();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(Control<QRadioButton>(page, vertical ? 1237 : 1236), Qt::LeftButton);
            for (const StepOnSet& s : steps) {
                const int count = Control<QListWidget>(page, 1397)->count();
                for (int set = s.set < 0 ? 0 : s.set; set < (s.set < 0 ? count : s.set + 1); ++set) {
                    ChooseSet(page, set);
                    TakeStep(sheet, page, s.step, s.value);
                }
            }
            Click(sheet, "ok");
            if (sheet->isVisible()) {
                ADD_FAILURE() << "the sheet did not take OK";
                Click(sheet, "cancel");
            }
        });
    }
};

TEST_P(ClassSetEdits, OnlyTheEditedSetShapesOtherwiseAfterTheSave)
{
    const ClassSetCase& c = GetParam();
    // セット削除 shows where the settings ask for it.
    WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("EnableSetButton"), 1);
    const QString source = FixturePath(QString::fromLatin1(c.font));
    const QString path = m_doc->GetPathName();
    const GposStoreSnapshot asRead = m_doc->CurrentGposStores();
    const char16_t outlines[] = {u'ん', u'を'};
    for (size_t session = 0; session < c.sessions.size(); ++session) {
        EditOnClassPage(c.vertical, c.sessions[session]);
        if (c.edits.empty())
            EXPECT_TRUE(m_doc->CurrentGposStores() == asRead);
        EditOutline(outlines[session]);
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(m_doc->IsModified());
    }
    if (c.edits.empty())
        EXPECT_TRUE(LayoutTableOf(path, SfntTag::GPOS) == LayoutTableOf(source, SfntTag::GPOS));

    QStringList arguments{TestDataPath(QStringLiteral("class_set_shaping.py")), source, path};
    for (const char* edit : c.edits)
        arguments << QString::fromLatin1(edit);
    const QJsonObject shaped =
        QJsonDocument::fromJson(RunToEnd(QStringLiteral("/usr/bin/python3"), arguments).toUtf8()).object();
    ASSERT_GT(shaped.value(QStringLiteral("texts")).toInt(), 100);
    EXPECT_EQ(shaped.value(QStringLiteral("differ")).toInt(), 0)
        << QJsonDocument(shaped.value(QStringLiteral("first")).toArray()).toJson().toStdString();
    // The edit moved what it was meant to: the check above is not empty.
    if (!c.edits.empty())
        EXPECT_GT(shaped.value(QStringLiteral("moved")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassSetEdits, ::testing::ValuesIn(kClassSetCases),
                         [](const ::testing::TestParamInfo<ClassSetCase>& info) { return info.param.name; });

class PairDeletedOnTheCharacterPage : public KerningRouteStepsTest {};

// A-V -80 deleted by typing 0 over its value: no other row is highlighted
// while the boxes still name A-V, and the value typed next is A-V's again.
TEST_F(PairDeletedOnTheCharacterPage, HighlightsNoRowTheBoxesDoNotName)
{
    InKerningSheet([&](QWidget* sheet) {
        auto* list = Control<QAbstractItemView>(sheet, 1374);
        const int rows = RowCount(list);
        TypePairValue(sheet, QStringLiteral("AV"), QStringLiteral("0"));
        ASSERT_EQ(RowCount(list), rows - 1);
        // The boxes name A-V, which the list no longer holds.
        EXPECT_EQ(Control<QLineEdit>(sheet, 1385)->text(), QStringLiteral("AV"));
        EXPECT_EQ(SelectedRow(list), -1) << "the boxes name A-V, the list highlights another pair";
        auto* box = Control<QLineEdit>(sheet, 1372);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("-5"));
        EXPECT_EQ(RowCount(list), rows);
    });
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(m_doc->GetKernPairs(G(u'A'), pairs));
    const auto value = [&](char16_t second) {
        for (const GPOS_kern2& pair : pairs)
            if (pair.second == G(second))
                return int(pair.value);
        return 0;
    };
    EXPECT_EQ(value(u'V'), -5);
    EXPECT_EQ(value(u'W'), -60);
}

} // namespace
