// The character table's stored settings: defaults for missing values, the
// Type 1 document's own code-kind value and code-kind names, a stored
// placement that counts only with all its fields, and a sample face stored
// by any of its names.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableFonts.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "platform/CodeConversion.h"
#include "platform/InstalledFonts.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QComboBox>
#include <QFileInfo>

namespace {

// Checks how the character table's settings are read back from the registry, first through the
// loading functions alone and then through a table opened on a font. Each test begins by deleting
// both settings trees, because a value left by an earlier run would hide a default. It then writes
// the raw values it needs and loads them. The window tests also close the table and let events
// settle before they read or delete stored values.
void ForgetTableSettings()
{
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
}

TEST(CharTableSettingsStore, MissingValuesGiveTheDefaults)
{
    ForgetTableSettings();
    const CharTableSettings s = LoadCharTableSettings(FontKind::Japanese, false);
    EXPECT_EQ(s.nFontSize, 24);
    EXPECT_EQ(s.nSampleSize, 16);
    EXPECT_EQ(s.nWidthType, 0);
    EXPECT_TRUE(s.bDispCode);
    for (bool flag : {s.bSameFrameSampleGlyph, s.bDispOnlyCreatedChar, s.bSGClick, s.bViewWhenScroll, s.bTopMost,
                      s.bHidesOnDeactivate, s.bListMode})
        EXPECT_FALSE(flag);
    EXPECT_EQ(s.nCodeKind, CodeKind::ShiftJis);
    EXPECT_EQ(s.crGsubAlltMark, 0xFF0000u);
    EXPECT_EQ(s.crIVSMark, 0x808000u);
    EXPECT_EQ(s.crOpenSample, 0xFFC0FFu);
    // With the second argument true, the default code kind is CID instead of Shift-JIS.
    EXPECT_EQ(LoadCharTableSettings(FontKind::Latin, true).nCodeKind, CodeKind::Cid);
}

TEST(CharTableSettingsStore, ScrollPositionsAreKeptPerFontKind)
{
    ForgetTableSettings();
    WriteSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nYScrollPos1BYTE"), 7);
    WriteSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nYScrollPosJAPAN"), 300);
    EXPECT_EQ(LoadCharTableSettings(FontKind::Latin, false).nTopRow, 7);
    // Both stored rows are non-zero here, so 0 shows that a symbol font takes neither of them,
    // while kana shares the Japanese one.
    EXPECT_EQ(LoadCharTableSettings(FontKind::Symbol, false).nTopRow, 0);
    EXPECT_EQ(LoadCharTableSettings(FontKind::Kana, false).nTopRow, 300);
    ForgetTableSettings();
}

TEST(CharTableSettingsStore, APlacementNeedsAllTenFields)
{
    ForgetTableSettings();
    WriteSettingString(QStringLiteral("ChrTblWindow"), QStringLiteral("WindowPos"), QStringLiteral("0,1,-1,-1,-1,-1,10,20,400"));
    // Nine numbers, one short of a full placement, so nothing is returned rather than a
    // half-filled one.
    EXPECT_FALSE(LoadCharTablePlacement());
    WriteSettingString(QStringLiteral("ChrTblWindow"), QStringLiteral("WindowPos"), QStringLiteral("2,3,-1,-1,-1,-1,10,20,410,320"));
    const auto placement = LoadCharTablePlacement();
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->showCmd, 3u);
    // The last four fields are edges, not a size: 410 - 10 gives the width 400 and 320 - 20 the
    // height 300.
    EXPECT_EQ(placement->normal, QRect(10, 20, 400, 300));
    ForgetTableSettings();
}

class CharTableType1 : public MainWindowTest {};

TEST_F(CharTableType1, AType1FontHasItsOwnCodeKindsAndValue)
{
    ForgetTableSettings();
    // A value in the general setting that must neither choose the Type 1 table's kind nor be
    // overwritten by it.
    WriteSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nCodeKind"), 3);
    ASSERT_TRUE(open(FixturePath("NimbusSans-Regular.pfb")));
    main().RunCommand(32814);
    settle();
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_TRUE(table);
    QComboBox* kinds = table->dialogBar()->codeKindCombo();
    ASSERT_EQ(kinds->count(), 2);
    EXPECT_EQ(kinds->itemText(0), QStringLiteral("16進ｺｰﾄﾞ"));
    EXPECT_EQ(kinds->itemText(1), QStringLiteral("ｲﾝﾃﾞｯｸｽ"));
    EXPECT_EQ(kinds->currentIndex(), 1);
    EXPECT_EQ(table->layout().m_nCodeKind, CodeKind::Cid);
    kinds->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit kinds->activated(0);
    table->close();
    settle();
    uint32_t kind = 0;
    ASSERT_TRUE(ReadSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_Type1CodeKind"), kind));
    // The stored number is not the combo index: choosing item 0 stores 1.
    EXPECT_EQ(kind, 1u);
    ReadSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nCodeKind"), kind);
    // The variable held 1 from the read before, so 3 can only come from the general setting, still
    // untouched.
    EXPECT_EQ(kind, 3u);
    ForgetTableSettings();
}

// A sample face stored by its Japanese family (the session's language, C
// here, gives Qt the English one) is the table's sample face at the next
// opening, by that name, and the face drawn is that face.
class CharTableSampleFace : public MainWindowTest {};

TEST_F(CharTableSampleFace, ASampleFaceStoredByItsJapaneseNameIsTheOneDrawn)
{
    ForgetTableSettings();
    const QString mincho = QStringLiteral("IPAex明朝");
    WriteSettingString(kCharTableSection, SampleFontValueName(FontKind::Japanese), mincho);
    ASSERT_TRUE(open(FixturePath("aj1-small.otf")));
    main().RunCommand(32814);
    settle();
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_TRUE(table);
    // The name stays as it was stored; it is resolved to another family name only for finding the
    // font.
    EXPECT_EQ(table->m_strSampleFontName, mincho);
    const auto fileOf = [](const QString& face) {
        QString path;
        int index = 0;
        return FindInstalledFontFile(face, path, index) ? QFileInfo(path).canonicalFilePath() : QString();
    };
    // A face that is not found gives an empty path, and two empty paths would make the next
    // comparison pass for nothing.
    EXPECT_FALSE(fileOf(QStringLiteral("IPAexMincho")).isEmpty());
    EXPECT_EQ(fileOf(ResolveFontFamily(table->m_strSampleFontName)), fileOf(QStringLiteral("IPAexMincho")));
    table->close();
    settle();
    ForgetTableSettings();
}

} // namespace
