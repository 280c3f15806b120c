// The installed-font list over a font configuration of the test's own: one
// entry per file with the kind its extension and outlines give, the system's
// folder before the user's, and the face-name lookup of the automation.

#include "platform/InstalledFontList.h"

#include "common/TestSupport.h"
#include "sysfonts/FontFolders.h"

#include <QProcess>

#include <algorithm>
#include <map>

namespace {

// Compares ReadInstalledFonts() and GetFontFilePath() with what independent tools say about the
// same files. The suite's setup builds a TrueType collection with fontTools and places seven files
// in the system's and the user's folder; the tests only read them. Expected formats come from
// fc-list and expected face names from fontTools, so a wrong reading in the program cannot confirm
// itself. The machine needs python3 with fontTools, fc-list and the three packaged fonts named
// here.
constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kIpaex = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";
constexpr const char* kType1 = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";

// Runs the script with -c, so args arrive as sys.argv[1] onwards, and returns what it printed.
// Trimming drops the last line break, so a caller that splits the text gets no empty entry at its
// end. The exit code is not looked at: a script that fails before printing gives an empty text,
// which shows up in the caller's comparison.
QString python(const QString& script, const QStringList& args = {})
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class InstalledFontList : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        // The scratch directory has to exist before the collection is saved into it, and the
        // collection before SetUpFolders() is given its path.
        s_scratch = std::make_unique<QTemporaryDir>();
        const QString collection = s_scratch->filePath(QStringLiteral("truetype.ttc"));
        // Wraps the single font of argv[1] in a collection saved as argv[2], which gives a .ttc
        // with TrueType outlines to set against the CFF collection of Noto.
        python(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont, TTCollection\n"
                              "c = TTCollection(); c.fonts = [TTFont(sys.argv[1])]; c.save(sys.argv[2])"),
               {FixturePath("truetype.ttf"), collection});
        // Two entries are there for their conflicts. latin-253.otf goes in as sample.ttf, so its
        // extension and its outlines disagree, and aj1-small.otf appears twice, the last time in
        // the user's folder.
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {QString::fromLatin1(kIpaex), "ipaexg.ttf"},
                      {FixturePath("latin-253.otf"), "sample.ttf", false, false},
                      {QString::fromLatin1(kNoto), "NotoSansCJK-Regular.ttc"},
                      {collection, "truetype.ttc", false, false},
                      {QString::fromLatin1(kType1), "C059-Roman.t1"},
                      {FixturePath("aj1-small.otf"), "aj1-small.otf", true, false}});
    }

    // fc-list's files with their outline formats.
    static std::map<QString, QString> fcListFormats()
    {
        QProcess process;
        // The doubled backslashes leave \t and \n for fc-list itself to expand in its format
        // string.
        process.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\t%{fontformat}\\n")});
        process.waitForFinished(60000);
        std::map<QString, QString> formats;
        // fc-list prints a line for each face, so a collection repeats its path. Keying by path
        // folds those lines into one entry, and the size of the map is the number of files.
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            formats[line.section(u'\t', 0, 0)] = line.section(u'\t', 1);
        return formats;
    }

    static std::vector<CInstalledFont> read(bool includeTrueType)
    {
        std::vector<CInstalledFont> fonts;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(ReadInstalledFonts(fonts, includeTrueType));
        return fonts;
    }

    // Held by the suite, not by the setup function, because QTemporaryDir deletes its directory
    // when it is destroyed.
    static inline std::unique_ptr<QTemporaryDir> s_scratch;
};

// Gives 0 for a path that is not in the list, so the tables can state "not listed" as a kind
// beside 1 and 2.
int kindIn(const std::vector<CInstalledFont>& fonts, const QString& path)
{
    const auto found = std::find_if(fonts.begin(), fonts.end(), [&](const CInstalledFont& f) { return f.fullPath == path; });
    return found == fonts.end() ? 0 : found->outlineKind;
}

TEST_F(InstalledFontList, KindsFollowTheExtensionThenTheOutlines)
{
    const auto formats = fcListFormats();
    // These check the files, not the program: the table below proves something only if sample.ttf
    // really holds CFF outlines and truetype.ttc TrueType ones. A file fc-list does not know makes
    // at() throw.
    ASSERT_EQ(formats.at(inSystem("sample.ttf")), QStringLiteral("CFF"));
    ASSERT_EQ(formats.at(inSystem("C059-Roman.t1")), QStringLiteral("Type 1"));
    ASSERT_EQ(formats.at(inSystem("truetype.ttc")), QStringLiteral("TrueType"));
    struct Case {
        QString path;
        int withTrueType;
        int withoutTrueType;
    };
    // Kind 1 drops to 0 when TrueType is left out, and kind 2 stays. For .ttc the outlines decide:
    // Noto gives 2 and 2, truetype.ttc 1 and 0.
    const Case cases[] = {
        {inSystem("aj1-small.otf"), 2, 2},
        {inSystem("ipaexg.ttf"), 1, 0},
        {inSystem("sample.ttf"), 1, 0}, // CFF outlines, but the extension decides
        {inSystem("NotoSansCJK-Regular.ttc"), 2, 2},
        {inSystem("truetype.ttc"), 1, 0},
        {inSystem("C059-Roman.t1"), 0, 0},
        {inUser("aj1-small.otf"), 2, 2},
    };
    const auto all = read(true);
    const auto outlinesOnly = read(false);
    for (const Case& c : cases) {
        EXPECT_EQ(kindIn(all, c.path), c.withTrueType) << c.path.toStdString();
        EXPECT_EQ(kindIn(outlinesOnly, c.path), c.withoutTrueType) << c.path.toStdString();
    }
    // Every entry is a file fc-list knows, listed once; only Type 1 is left out.
    EXPECT_EQ(all.size(), formats.size() - 1);
    for (const CInstalledFont& font : all) {
        EXPECT_EQ(formats.count(font.fullPath), 1u) << font.fullPath.toStdString();
        EXPECT_EQ(font.registeredName, QFileInfo(font.fullPath).fileName());
    }
}

TEST_F(InstalledFontList, AFileInBothFoldersIsListedTwiceSystemFirst)
{
    const auto fonts = read(true);
    // The slash keeps a folder whose name merely begins like the user's from counting as the
    // user's.
    const auto isUser = [](const CInstalledFont& f) { return f.fullPath.startsWith(userFolder() + u'/'); };
    // True only if no system file comes after a user file; the order within either group is left
    // open.
    EXPECT_TRUE(std::is_partitioned(fonts.begin(), fonts.end(), [&](const CInstalledFont& f) { return !isUser(f); }));
    const auto named = std::count_if(fonts.begin(), fonts.end(),
                                     [](const CInstalledFont& f) { return f.registeredName == QStringLiteral("aj1-small.otf"); });
    EXPECT_EQ(named, 2);
}

TEST_F(InstalledFontList, ACollectionJoinsItsFacesFullNames)
{
    // OTTO marks CFF outlines. Without them the collection would be missing from read(false)
    // below.
    ASSERT_EQ(python(QStringLiteral("import sys\nfrom fontTools.ttLib import TTCollection\n"
                                    "print(TTCollection(sys.argv[1]).fonts[0].sfntVersion)"),
                     {QString::fromLatin1(kNoto)}),
              QStringLiteral("OTTO"));
    // Name 4 is the full name in the naming table. One is printed per line, in the collection's
    // own order, which the joined face name must keep.
    const QStringList expected = python(QStringLiteral("import sys\nfrom fontTools.ttLib import TTCollection\n"
                                                       "for f in TTCollection(sys.argv[1]).fonts: print(f['name'].getDebugName(4))"),
                                        {QString::fromLatin1(kNoto)})
                                     .split(u'\n');
    const auto fonts = read(false);
    const auto noto = std::find_if(fonts.begin(), fonts.end(), [](const CInstalledFont& f) {
        return f.registeredName == QStringLiteral("NotoSansCJK-Regular.ttc");
    });
    // Stops the test here, since the lines below would dereference the end iterator.
    ASSERT_NE(noto, fonts.end());
    EXPECT_EQ(noto->faceName, expected.join(QStringLiteral(" & ")));
    EXPECT_EQ(noto->outlineKind, 2);
}

TEST_F(InstalledFontList, FontFilePathMatchesExactlyThenByPrefix)
{
    struct Case {
        const char* faceName;
        const char* fullName;
        QString expected;
    };
    // An exact name wins over a prefix, and a tie goes to the file listed first, which is why the
    // system's copy of aj1-small.otf is expected. The empty name must find nothing, although it is
    // a prefix of any name.
    const Case cases[] = {
        {"Noto Sans CJK KR", "", inSystem("NotoSansCJK-Regular.ttc")}, // a collection's part
        {"IPAexゴシック", "", inSystem("ipaexg.ttf")},                   // the Japanese name
        {"キブレル試験小", "", inSystem("aj1-small.otf")},               // both copies: the system's
        {"Unknown", "IPAexGothic", inSystem("ipaexg.ttf")},             // the full name takes part
        {"KivrelTest", "", inSystem("aj1-small.otf")},                  // prefix: first in list order
        {"Noto Sans CJK", "", inSystem("NotoSansCJK-Regular.ttc")},
        {"noto sans cjk jp", "", QString()}, // letter case matters
        {"ipaexgothic", "", QString()},
        {"", "", QString()},
    };
    // The names are read as UTF-8 because some of them are Japanese; fromLatin1, used for the
    // paths above, would garble them.
    for (const Case& c : cases)
        EXPECT_EQ(GetFontFilePath(QString::fromUtf8(c.faceName), QString::fromUtf8(c.fullName)), c.expected)
            << c.faceName;
}

} // namespace
