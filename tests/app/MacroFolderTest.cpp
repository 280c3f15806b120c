// The macro folder: listing, file paths and the dialog's name search.

#include "app/MacroFolder.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Touch returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, and the
// calling test runs on. The QFile closes when it goes out of scope, so the file is complete before
// the folder is listed.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("function Main() {}\n");
}

} // namespace

TEST(MacroFolder, ListsBothKindsOfOneNameAndNoFolders)
{
    QTemporaryDir dir;
    Touch(dir.filePath("Same.vbs"));
    Touch(dir.filePath("Same.js"));
    Touch(dir.filePath("alpha.js"));
    Touch(dir.filePath("notes.txt"));
    // A folder whose name ends in .js, so a listing that looked at names alone would count it as a
    // fourth entry.
    QDir(dir.path()).mkdir("folder.js");

    const std::vector<MacroEntry> entries = ListMacroFolder(dir.path());
    ASSERT_EQ(entries.size(), 3u);
    // "alpha" before "Same" is an order that ignores case; by character code 'S' (0x53) would come
    // before 'a' (0x61).
    EXPECT_EQ(entries[0].name, QStringLiteral("alpha"));
    EXPECT_EQ(entries[1].name, QStringLiteral("Same"));
    EXPECT_EQ(entries[2].name, QStringLiteral("Same"));
    // Which of the two kinds comes first is left open.
    EXPECT_NE(entries[1].kind, entries[2].kind);
}

TEST(MacroFolder, FilePathHasOneSeparatorWithOrWithoutATrailingSlash)
{
    const QString expected = QStringLiteral("/m/macros/addbox.js");
    EXPECT_EQ(MacroFilePath("/m/macros", "addbox", MacroKindJavaScript), expected);
    EXPECT_EQ(MacroFilePath("/m/macros/", "addbox", MacroKindJavaScript), expected);
    EXPECT_EQ(MacroFilePath("/m/macros/", "old", MacroKindVBScript), QStringLiteral("/m/macros/old.vbs"));
}

TEST(MacroFolder, NameSearchIgnoresCaseAndWrapsRound)
{
    const std::vector<MacroEntry> entries = {
        {"AddBox", MacroKindJavaScript}, {"other", MacroKindJavaScript}, {"third", MacroKindVBScript}};
    // "ADDBOX" from index 1 must pass the end of the list to reach index 0, and "addbo" shows that
    // a mere beginning of a name does not match.
    struct Case {
        const char* name;
        int start;
        int found;
    } cases[] = {
        {"addbox", 0, 0}, {"ADDBOX", 1, 0}, {"Third", 1, 2}, {"missing", 0, -1}, {"", 0, -1}, {"addbo", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMacroEntry(entries, c.name, c.start), c.found) << c.name;
    EXPECT_EQ(FindMacroEntry({}, "x"), -1);
}

TEST(MacroFolder, VBScriptIsToldByExtensionInAnyCase)
{
    EXPECT_TRUE(IsVBScriptMacroPath("/a/b.vbs"));
    EXPECT_TRUE(IsVBScriptMacroPath("/a/B.VBS"));
    EXPECT_FALSE(IsVBScriptMacroPath("/a/b.js"));
    EXPECT_FALSE(IsVBScriptMacroPath("/a/vbs"));
}
