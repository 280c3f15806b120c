// The print settings: defaults of a fresh profile, the stored values, and
// the checks made before a print starts.

#include "editor/PrintSettings.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

// Load() on a deleted tree has to supply every default itself. The second half saves values that
// differ from those defaults, since a value equal to its default would pass even if it were never
// stored. The tree is deleted again at the end so that nothing is left for other tests that read
// it.
TEST(PrintSettingsStore, FreshProfileGivesTheDefaultsAndValuesRoundTrip)
{
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\PrintDlg"));
    PrintSettings fresh;
    fresh.Load();
    EXPECT_EQ(fresh.printType, 0);
    EXPECT_EQ(fresh.printSize, 0);
    EXPECT_TRUE(fresh.fill);
    EXPECT_EQ(fresh.codeKind, 0);
    EXPECT_EQ(fresh.charKind, 0);
    EXPECT_EQ(fresh.pageKind, 0);
    EXPECT_EQ(fresh.marginLeft, 15);
    EXPECT_EQ(fresh.marginRight, 15);
    EXPECT_EQ(fresh.marginTop, 17);
    EXPECT_EQ(fresh.marginBottom, 17);
    EXPECT_TRUE(fresh.printFontName);
    EXPECT_TRUE(fresh.printPageNumber);

    PrintSettings changed;
    changed.printType = 2;
    changed.fill = false;
    changed.codeKind = 3;
    // The range texts are kept although charKind and pageKind stay 0, so a range survives while it
    // is not in use.
    changed.staCode = QStringLiteral("100");
    changed.endPage = QStringLiteral("7");
    changed.marginBottom = 1000;
    changed.printPageNumber = false;
    changed.Save();
    PrintSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.printType, 2);
    EXPECT_FALSE(loaded.fill);
    EXPECT_EQ(loaded.codeKind, 3);
    EXPECT_EQ(loaded.staCode, QStringLiteral("100"));
    EXPECT_EQ(loaded.endPage, QStringLiteral("7"));
    EXPECT_EQ(loaded.marginBottom, 1000);
    EXPECT_FALSE(loaded.printPageNumber);
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\PrintDlg"));
}

TEST(PrintSettingsValidation, RangesAndOrderAreChecked)
{
    // An empty message with control 0 means the settings are accepted. Otherwise control is the
    // dialog id to focus: 1260 for the first code, 1264 for the first page, 1257 for the order
    // list.
    struct Case {
        int charKind;
        const char *sta, *end;
        int pageKind;
        const char *staPage, *endPage;
        int codeKind;
        bool gaiji;
        const char16_t* message;
        int control;
    };
    // Codes compare as hexadecimal, so 30A0 to 3041 is reversed, but only charKind 1 makes that
    // matter; the page texts depend on pageKind in the same way. JIS order, codeKind 1, is refused
    // for gaiji alone.
    const Case cases[] = {
        {1, "", "", 0, "", "", 0, false, u"印刷文字範囲を指定してください。", 1260},
        {1, "30A0", "3041", 0, "", "", 0, false, u"印刷範囲 文字 範囲指定の開始コードが終了コードより大きいです。", 1260},
        {1, "3041", "30A0", 0, "", "", 0, false, u"", 0},
        {0, "30A0", "3041", 0, "", "", 0, false, u"", 0},
        {0, "", "", 1, "", "", 0, false, u"印刷ページ範囲を指定してください。", 1264},
        {0, "", "", 1, "5", "3", 0, false, u"印刷範囲 ページ指定の開始番号が終了番号より大きいです。", 1264},
        {0, "", "", 1, "0", "3", 0, false, u"印刷範囲 ページは0より大きな値を設定してください。", 1264},
        {0, "", "", 0, "", "", 1, true, u"外字は「JISコード順」に印刷できません。", 1257},
        {0, "", "", 0, "", "", 2, true, u"", 0},
        {0, "", "", 0, "", "", 1, false, u"", 0},
    };
    for (const Case& c : cases) {
        PrintSettings settings;
        settings.charKind = c.charKind;
        settings.staCode = QString::fromLatin1(c.sta);
        settings.endCode = QString::fromLatin1(c.end);
        settings.pageKind = c.pageKind;
        settings.staPage = QString::fromLatin1(c.staPage);
        settings.endPage = QString::fromLatin1(c.endPage);
        settings.codeKind = c.codeKind;
        // The settings are passed as a changeable object because the check also fills in a missing
        // end.
        const PrintSettingsProblem problem = ValidatePrintSettings(settings, c.gaiji);
        EXPECT_EQ(problem.message, QString::fromUtf16(c.message)) << c.sta << c.staPage;
        EXPECT_EQ(problem.control, c.control);
    }
}

// A range is refused as unspecified only when both ends are empty. The copy works in either
// direction: here the last code fills the first, and the first page fills the last, giving 4E00 to
// 4E00 and 3 to 3.
TEST(PrintSettingsValidation, OneEmptyEndTakesTheOther)
{
    PrintSettings settings;
    settings.charKind = 1;
    settings.endCode = QStringLiteral("4E00");
    settings.pageKind = 1;
    settings.staPage = QStringLiteral("3");
    settings.codeKind = 1;
    // The copies stay even though the order check fails afterwards.
    EXPECT_FALSE(ValidatePrintSettings(settings, true).message.isEmpty());
    EXPECT_EQ(settings.staCode, QStringLiteral("4E00"));
    EXPECT_EQ(settings.endPage, QStringLiteral("3"));
}

} // namespace
