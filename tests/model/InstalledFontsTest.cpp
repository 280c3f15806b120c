/*
 * Checks how installed fonts are listed, found, measured and temporarily added, with expected
 * values taken from a small known set of fonts. The InstalledFonts tests share one font
 * configuration and catalogue, so a test that swaps the configuration, links a file or installs a
 * copy has to put things back before it ends. The document tests follow a temporary copy from its
 * installation to its deletion, including a deletion that fails at first. The InstalledFontNames
 * tests at the end check name and size conversions and do without the fixture.
 */
#include "platform/InstalledFonts.h"

#include "formats/InstalledFontIvs.h"
#include "model/KivrelDoc.h"
#include "platform/TempFiles.h"

#include "PrivateFontConfig.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

#include <functional>

namespace {

class InstalledFonts : public PrivateFontConfigTest {};

// Returns the family names for one choice of kinds. A set would swallow a repeated name, so each
// one is checked before it goes in.
QSet<QString> familiesOf(bool trueType, bool cff, bool type1)
{
    std::vector<FontNamePair> families;
    CollectFontFamilies(families, trueType, cff, type1);
    QSet<QString> names;
    for (const FontNamePair& family : families) {
        EXPECT_FALSE(names.contains(family.faceName)) << "listed twice: " << family.faceName.toStdString();
        names.insert(family.faceName);
    }
    return names;
}

TEST_F(InstalledFonts, FamiliesFollowTheKindSwitches)
{
    EXPECT_EQ(familiesOf(true, false, false), (QSet<QString>{QStringLiteral("DejaVu Sans"), QStringLiteral("IPAexゴシック")}));
    EXPECT_EQ(familiesOf(false, false, true), (QSet<QString>{QStringLiteral("C059")}));
    const QSet<QString> cff = familiesOf(false, true, false);
    EXPECT_TRUE(cff.contains(QStringLiteral("Nimbus Sans")));
    EXPECT_TRUE(cff.contains(QStringLiteral("Noto Sans CJK JP")));
    EXPECT_FALSE(cff.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(familiesOf(false, false, false).isEmpty());
    // Two TrueType families and one Type 1 family come on top of the CFF ones. The sum holds only
    // if no family is listed under two kinds, and familiesOf would report such a name as listed
    // twice.
    EXPECT_EQ(familiesOf(true, true, true).size(), cff.size() + 3);
}

// Text is drawn with Qt's own list of families: a reloaded configuration
// must reach it, not leave the faces of the replaced one behind.
TEST_F(InstalledFonts, QtsFamiliesFollowAReloadedConfiguration)
{
    const QString outside = QStringLiteral("DejaVu Sans Mono");
    // The order matters: the outside family has to be seen first, or its absence after the switch
    // would prove nothing. The switch is then made in both directions, and the last call leaves
    // the suite's configuration in place for the tests that follow.
    RestoreFontConfig();
    ASSERT_TRUE(QFontDatabase::families().contains(outside)) << "a system family the suite's configuration leaves out";
    SetUpTestSuite(); // the suite's configuration again
    EXPECT_FALSE(QFontDatabase::families().contains(outside));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    RestoreFontConfig();
    EXPECT_TRUE(QFontDatabase::families().contains(outside));
    SetUpTestSuite(); // the suite's configuration again
}

TEST_F(InstalledFonts, JapaneseFamiliesCarryTheirJapaneseNameAndCharset)
{
    std::vector<FontNamePair> families;
    CollectFontFamilies(families, true, false, false);
    // Only the Japanese family may report the Shift-JIS character set; the other TrueType family
    // has to report 0. The family is recognised by its Japanese name, so a listing under the Latin
    // name would fail here too.
    for (const FontNamePair& family : families)
        EXPECT_EQ(family.charSet, family.faceName == QStringLiteral("IPAexゴシック") ? SHIFTJIS_CHARSET : 0)
            << family.faceName.toStdString();
}

TEST_F(InstalledFonts, AFaceNameFindsItsFile)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"IPAexGothic", "ipaexg.ttf"},
        {"Nimbus Sans", "NimbusSans-Regular.otf"}, // the family's regular face, not the bold one
        {"Nimbus Sans Bold", "NimbusSans-Bold.otf"},
        {"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc"},
        // Written with other case or blanks, as fontconfig compares names.
        {"dejavu sans", "DejaVuSans.ttf"},
        {"IPAex Gothic", "ipaexg.ttf"},
        {"NimbusSans ", "NimbusSans-Regular.otf"},
    };
    for (const auto& c : cases) {
        QString path;
        int index = -1;
        ASSERT_TRUE(FindInstalledFontFile(QString::fromUtf8(c.name), path, index)) << c.name;
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.file)) << c.name;
        // The file name alone could also match a copy elsewhere on the system; the folder shows
        // that the suite's own font was found.
        EXPECT_TRUE(path.startsWith(fontFolder())) << path.toStdString();
    }
    QString path;
    int index = 0;
    EXPECT_TRUE(FontFamilyExists(QStringLiteral("IPAexゴシック")));
    EXPECT_FALSE(FontFamilyExists(QStringLiteral("ＭＳ 明朝")));
    EXPECT_FALSE(FindInstalledFontFile(QStringLiteral("dejavu-sans"), path, index)) << "a hyphen is no blank";
}

TEST_F(InstalledFonts, CharMetricsComeFromTheFont)
{
    InstalledCharMetrics metrics;
    // The third argument scales the width as a percentage: 1401 units at 100, and at 50 the half,
    // 700.5, rounded up to 701. The vertical metrics stay in unscaled font units.
    EXPECT_EQ(GetInstalledFontCharMetrics(QStringLiteral("DejaVu Sans"), 'A', 100, metrics), 1401);
    EXPECT_EQ(metrics.emSize, 2048);
    EXPECT_EQ(metrics.ascent, 1901);
    EXPECT_EQ(metrics.descent, 483);
    EXPECT_EQ(metrics.height, 1901 + 483);
    EXPECT_EQ(GetInstalledFontCharMetrics(QStringLiteral("DejaVu Sans"), 'A', 50, metrics), 701);
    // A control character has no width, yet the call still leaves the font's ascent in the
    // metrics.
    EXPECT_EQ(GetInstalledFontCharMetrics(QStringLiteral("DejaVu Sans"), '\n', 100, metrics), 0);
    EXPECT_EQ(metrics.ascent, 1901);

    EXPECT_EQ(GetInstalledFontCharMetrics(QStringLiteral("Not Installed"), 'A', 100, metrics), 1024);
    EXPECT_EQ(metrics.ascent, 880);
    EXPECT_EQ(metrics.descent, 144);
}

TEST_F(InstalledFonts, IvsLookupOnNotoSansCjk)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    // Selector 0 asks for the base's own glyph, 34624, and a default sequence has to give that
    // same number. A selector the font lacks does not fall back to it but gives kNoGlyph, so a
    // caller can tell the two apart.
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x845B, 0xE0100), 62001); // the non-default form
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x845B, 0xE0101), 34624); // a default sequence
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x845B, 0), 34624);
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x845B, 0xE01EF), kNoGlyph); // a selector the font lacks
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x10FFFD, 0xE0100), kNoGlyph);
    EXPECT_EQ(LookupIVSGlyphInDCFont(QStringLiteral("Not Installed"), 0x845B, 0), kNoGlyph);
    // The vertical face gives the vertical form of the ideographic comma.
    EXPECT_EQ(LookupIVSGlyphInDCFont(noto, 0x3001, 0), 1397);
    EXPECT_EQ(LookupIVSGlyphInDCFont(QStringLiteral("@") + noto, 0x3001, 0), 58980);
    // A font without variation sequences.
    EXPECT_EQ(LookupIVSGlyphInDCFont(QStringLiteral("DejaVu Sans"), 'A', 0xFE00), kNoGlyph);
}

// The first argument is both input and output. It is tried as it stands, and when only the second
// name is installed it is overwritten with that one; when neither is, it keeps its text. In the
// last case both names are installed and the first one wins, so it stays "DejaVu Sans".
TEST_F(InstalledFonts, SameFamilyFoundByFullOrFamilyName)
{
    CKivrelDoc doc;
    QString name = QStringLiteral("書体名未設定");
    EXPECT_FALSE(doc.IsSameFamilyInstalled(name, QStringLiteral("未設定")));
    EXPECT_EQ(name, QStringLiteral("書体名未設定"));
    name = QStringLiteral("書体名未設定");
    EXPECT_TRUE(doc.IsSameFamilyInstalled(name, QStringLiteral("IPAexゴシック")));
    EXPECT_EQ(name, QStringLiteral("IPAexゴシック"));
    name = QStringLiteral("DejaVu Sans");
    EXPECT_TRUE(doc.IsSameFamilyInstalled(name, QStringLiteral("IPAexゴシック")));
    EXPECT_EQ(name, QStringLiteral("DejaVu Sans"));
}

TEST_F(InstalledFonts, TemporaryInstallationComesAndGoes)
{
    CKivrelDoc doc;
    doc.SetPathName(QString::fromLatin1(kFontFiles[0]));
    doc.InstallTemporaryFont();
    // Kept in a local because uninstalling clears the member, while the checks after it still need
    // the path.
    const QString installed = doc.m_strTempFontPath;
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_TRUE(installed.startsWith(TempFontFolder()));
    EXPECT_EQ(QFileInfo(installed).size(), QFileInfo(QString::fromLatin1(kFontFiles[0])).size());
    // Asks the catalogue afresh on each call and compares whole paths: the copy holds the same
    // face as the font it was made from, so a face name could not tell them apart.
    auto listed = [&] {
        for (const InstalledFace& face : FontCatalog::Faces())
            if (face.file == installed)
                return true;
        return false;
    };
    EXPECT_TRUE(listed());

    doc.UninstallTemporaryFont(true);
    EXPECT_TRUE(doc.m_strTempFontPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(installed));
    EXPECT_FALSE(listed());
    // An empty list means the deletion worked at once and nothing is left to retry.
    EXPECT_TRUE(doc.m_TempFontPaths.isEmpty());
}

// The catalogue is asked for every document and face name; what it answers
// after a font comes or goes is what a fresh listing gives, however often it
// was asked before the change.
TEST_F(InstalledFonts, TheCatalogueFollowsEveryWayAFontComesOrGoes)
{
    const QString added = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    ASSERT_TRUE(QFileInfo::exists(added)) << "fonts-dejavu-core is installed with the test packages";
    // Compares bare file names, so that the font counts as listed both under its system path and
    // as the link in the suite's folder.
    const auto listedFiles = [] {
        QSet<QString> files;
        for (const InstalledFace& face : FontCatalog::Faces())
            files.insert(QFileInfo(face.file).fileName());
        return files;
    };
    const auto findsAdded = [] {
        InstalledFace face;
        return FontCatalog::FindFace(QStringLiteral("DejaVu Sans Mono"), face)
               && QFileInfo(face.file).fileName() == QStringLiteral("DejaVuSansMono.ttf");
    };
    const QString linkedCopy = QDir(fontFolder()).filePath(QStringLiteral("DejaVuSansMono.ttf"));
    // The steps run in order and each starts from what the one before left: the withdrawal needs
    // the added font, and the removal needs the link. The last step also leaves the folder as the
    // test found it. The changes return void because ASSERT_TRUE can only be used in such a
    // function.
    const struct {
        const char* step;
        std::function<void()> change;
        bool listed;
    } steps[] = {
        {"as configured", [] {}, false},
        {"added for this process", [&] { ASSERT_TRUE(FontCatalog::AddApplicationFont(added)); }, true},
        {"withdrawn again", [&] { ASSERT_TRUE(FontCatalog::RemoveApplicationFont(added)); }, false},
        {"linked into the folder and reloaded",
         [&] {
             ASSERT_TRUE(QFile::link(added, linkedCopy));
             FontCatalog::Reload();
         },
         true},
        {"taken out of the folder and reloaded",
         [&] {
             ASSERT_TRUE(QFile::remove(linkedCopy));
             FontCatalog::Reload();
         },
         false},
    };
    for (const auto& step : steps) {
        // Asked before the change, so that a kept answer would be the old one.
        listedFiles();
        step.change();
        EXPECT_EQ(listedFiles().contains(QStringLiteral("DejaVuSansMono.ttf")), step.listed) << step.step;
        EXPECT_EQ(findsAdded(), step.listed) << step.step;
        // A font that was there all along must survive every step; a catalogue that came back
        // holding only the new font would pass the other checks on the added steps.
        EXPECT_TRUE(listedFiles().contains(QStringLiteral("ipaexg.ttf"))) << step.step;
    }
}

TEST_F(InstalledFonts, ACopyThatCannotBeDeletedIsRetriedLater)
{
    CKivrelDoc doc;
    // A folder in the copy's place stands for a file the system still holds.
    const QString held = QDir(TempFontFolder()).filePath(QStringLiteral("held.otf"));
    // The inner folder keeps the outer one from being empty, so neither removing a file nor
    // removing an empty folder can delete it.
    QDir().mkpath(held + QStringLiteral("/inside"));
    doc.m_strTempFontPath = held;
    doc.UninstallTemporaryFont(false);
    // The path that could not be deleted moves to the list of paths to try again.
    EXPECT_EQ(doc.m_TempFontPaths, QStringList{held});

    QDir(held).removeRecursively();
    // Puts an ordinary file at the same path, one that can be deleted. The temporary QFile closes
    // at the end of the statement, so no handle stays open when the next call retries the list.
    QFile(held).open(QIODevice::WriteOnly);
    doc.UninstallTemporaryFont(false);
    EXPECT_TRUE(doc.m_TempFontPaths.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(held));
}

TEST_F(InstalledFonts, TheDocumentDeletesTheTemporaryFilesItLeftWhenItGoes)
{
    // A copy the system still held when it was uninstalled: it goes with the
    // document once it can.
    QString held;
    {
        CKivrelDoc doc;
        doc.SetPathName(QString::fromLatin1(kFontFiles[0]));
        doc.InstallTemporaryFont();
        held = doc.m_strTempFontPath;
        ASSERT_FALSE(held.isEmpty());
        // The real copy has to go first, since a folder cannot be created where a file of that
        // name exists.
        QFile::remove(held);
        QDir().mkpath(held + QStringLiteral("/inside"));
        doc.UninstallTemporaryFont(false);
        ASSERT_EQ(doc.m_TempFontPaths, QStringList{held});
        QDir(held).removeRecursively();
        QFile(held).open(QIODevice::WriteOnly);
        // Proves that the file is still there just before the document goes, so its absence
        // afterwards is the destructor's work.
        ASSERT_TRUE(QFileInfo::exists(held));
    }
    EXPECT_FALSE(QFileInfo::exists(held));
}

// Known names are replaced wherever they stand in the text, as the pair joined by an ampersand
// shows. The match is case-sensitive, and "Yu Gothic UI" stays whole although it begins with a
// name that is replaced.
TEST(InstalledFontNames, SystemFontNamesAreLocalized)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"MS Mincho & MS PMincho", "ＭＳ 明朝 & ＭＳ Ｐ明朝"},
        {"Yu Gothic", "游ゴシック"},
        {"Arphic Gyokailenmentai Light JIS", "AR行楷連綿体L"},
        {"Yu Gothic UI", "Yu Gothic UI"},
        {"ms mincho & ms pmincho", "ms mincho & ms pmincho"},
    };
    for (const auto& c : cases) {
        QString name = QString::fromUtf8(c.in);
        LocalizeSystemFontName(name);
        EXPECT_EQ(name, QString::fromUtf8(c.out));
    }
}

TEST(InstalledFontNames, CellHeightForAResolution)
{
    // The height is the point size times the resolution over 72, with a minus sign: 10.5 * 96 / 72
    // = 14 gives -14. A size of 0.2 comes to about 0.27 pixels and still gives -1, never 0.
    EXPECT_EQ(CellHeightForDpi(96, 10.5), -14);
    EXPECT_EQ(CellHeightForDpi(96, 0.2), -1);
    EXPECT_EQ(CellHeightForDpi(72, 12), -12);
    QFont font;
    CreateFontForDpi(font, 96, QStringLiteral("DejaVu Sans"), 10.5, true, true);
    // The font takes the same 14 pixels without the sign, as a QFont pixel size has to be
    // positive.
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
}

} // namespace
