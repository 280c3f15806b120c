// The editing settings the document reads when it is created.

#include "model/EditSettings.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/FontCatalog.h"
#include "platform/FontSubstitution.h"
#include "platform/InstalledFonts.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kSettings = QStringLiteral("Settings");

// Each test runs between two clearings of the settings file, so it sees nothing but the values it
// stored itself. The order within a test matters: store first, then construct a CKivrelDoc or call
// ReadEditSettings, since a value written afterwards would not reach the settings already read.
class EditSettings : public ::testing::Test {
protected:
    void SetUp() override { ClearStore(); }
    void TearDown() override { ClearStore(); }
    // The result of the removal is ignored on purpose: with no file there, remove() returns false
    // and the store is already empty.
    static void ClearStore() { QFile::remove(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini"))); }
    // The value is stored as an unsigned 32-bit number, so a negative setting is given by its bit
    // pattern, 0xFFFFFFFF for -1.
    static void Put(const char* name, uint32_t value) { WriteSettingDword(kSettings, QString::fromLatin1(name), value); }
};

TEST_F(EditSettings, AbsentValuesGiveTheDefaults)
{
    const CKivrelDoc doc;
    const CEditSettings& s = doc.m_Settings;
    EXPECT_EQ(s.nGridSize, 4);
    EXPECT_EQ(s.bSnapToGrid, 1);
    EXPECT_EQ(s.nViewGridSizeMin, 8);
    EXPECT_EQ(s.bDispTmplFontWhenNoPoint, 0);
    EXPECT_EQ(s.FilterEnvThickness_ValueX, 5);
    EXPECT_EQ(s.FilterEnvOutline_Value, 5);
    EXPECT_EQ(s.nPointDblClkMode, 1);
    // Empty braces zero-initialise the array, so this expects four zeros.
    EXPECT_EQ(s.nBoundingBoxOffset, (std::array<int, 4> {}));
    EXPECT_EQ(s.EnableInstalledSave, 0);
    EXPECT_EQ(s.bAllowPartialContourTransform, 1);
    // Which template font is chosen depends on the fonts installed, so only its presence can be
    // checked here.
    EXPECT_FALSE(s.TemplateFontName.isEmpty());
    EXPECT_EQ(doc.m_FontKind, 1);
    EXPECT_TRUE(doc.m_bEditable);
    EXPECT_EQ(doc.m_sfnt.tableIndex, (SfntDirectory().tableIndex));
}

TEST_F(EditSettings, BooleansBecomeOneAndNumbersStayAsRead)
{
    // A stored 7 tells a normalised boolean from a raw one: it has to come back as 1, while the 3
    // stored for bAutoOnRetouchRotate has to stay 3. Storing 1 would prove neither.
    Put("bSnapToGrid", 7);
    // A stored zero is a value of its own and must not be replaced by the default of 4.
    Put("nGridSize", 0);
    Put("bAutoOnRetouchRotate", 3); // kept as read
    Put("nFntSlctDlgCodeKind", 3);
    Put("Special", 0xFFFFFFFF);
    // This switch lives in the group "Debug", not in kSettings, and its 2 comes back unchanged.
    WriteSettingDword(QStringLiteral("Debug"), QStringLiteral("EnableInstalledSave"), 2);
    const CKivrelDoc doc;
    const CEditSettings& s = doc.m_Settings;
    EXPECT_EQ(s.bSnapToGrid, 1);
    EXPECT_EQ(s.nGridSize, 0);
    EXPECT_EQ(s.bAutoOnRetouchRotate, 3);
    EXPECT_EQ(s.nFntSlctDlgCodeKind, 3);
    EXPECT_EQ(s.Special, -1);
    EXPECT_EQ(s.EnableInstalledSave, 2);
}

TEST_F(EditSettings, SmallestGridStepIsCappedAtAThousand)
{
    struct Case {
        uint32_t stored;
        int held;
    };
    // The limit has to be applied to the unsigned value: 0xFFFFFFFF turned into a signed int first
    // would be -1 and slip under it. 999, 1000 and 1500 pin the edge, and 0 shows that no lower
    // limit applies.
    for (const Case c : {Case {1500, 1000}, Case {0xFFFFFFFF, 1000}, Case {1000, 1000}, Case {999, 999}, Case {0, 0}}) {
        Put("nViewGridSizeMin", c.stored);
        EXPECT_EQ(ReadEditSettings().nViewGridSizeMin, c.held) << c.stored;
    }
}

TEST_F(EditSettings, BoundingBoxOffsetNeedsItsFlagAndFourNumbers)
{
    struct Case {
        bool flag;
        const char* text;
        std::array<int, 4> held;
    };
    // Spaces before a number and text after the fourth are tolerated. Three numbers, or an empty
    // third field, give four zeros rather than a partly filled offset. The last row repeats valid
    // text with the flag off, so the flag alone decides it.
    const Case cases[] = {
        {true, "1,-2,3,4", {1, -2, 3, 4}},
        {true, " 5, 6, 7, 8xyz", {5, 6, 7, 8}},
        {true, "1,2,3", {0, 0, 0, 0}},
        {true, "1,2,,4", {0, 0, 0, 0}},
        {false, "1,2,3,4", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Both values are written for each row, so neither the flag nor the text of the row before
        // can linger.
        Put("bSaveRegBoundingBoxOffset", c.flag ? 1 : 0);
        WriteSettingString(kSettings, QStringLiteral("nBoundingBoxOffset"), QString::fromLatin1(c.text));
        EXPECT_EQ(ReadEditSettings().nBoundingBoxOffset, c.held) << c.text;
    }
}

// Installed: the names listed.
std::function<bool(const QString&)> InstalledAmong(const QStringList& names)
{
    // The list is captured by value because callers pass temporaries, which are gone by the time
    // the predicate is called.
    return [names](const QString& name) { return names.contains(name); };
}

TEST_F(EditSettings, TemplateFontFallsBackWhenTheStoredOneIsNotInstalled)
{
    // A made-up set of installed fonts makes the order of choice testable on any machine: the
    // stored name first, even with another candidate present, then the built-in Mincho faces.
    const auto installed = InstalledAmong({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("游明朝")});
    EXPECT_EQ(ChooseTemplateFont(QStringLiteral("Noto Sans CJK JP"), installed), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(ChooseTemplateFont(QStringLiteral("Gone Mincho"), installed), QStringLiteral("游明朝"));
    // Both candidates are installed here, which shows the first is preferred to 游明朝; an empty
    // stored name falls back like an unknown one.
    EXPECT_EQ(ChooseTemplateFont(QString(), InstalledAmong({QStringLiteral("凸版文久明朝 Regular"), QStringLiteral("游明朝")})),
        QStringLiteral("凸版文久明朝 Regular"));
    EXPECT_EQ(ChooseTemplateFont(QStringLiteral("Gone Mincho"), InstalledAmong({QStringLiteral("ＭＳ 明朝")})), QStringLiteral("ＭＳ 明朝"));
    // The last resort not installed: the installed Mincho that stands for it.
    const QString standIn = ChooseTemplateFont(QStringLiteral("Gone Mincho"), InstalledAmong({}));
    EXPECT_EQ(standIn, SubstituteInstalledFace(QStringLiteral("ＭＳ 明朝")));
    EXPECT_TRUE(FontFamilyExists(standIn)) << standIn.toStdString();

    // The same fallback by way of the store and the real fonts; the replacement varies by machine,
    // so only the rejection of the stored name is checked.
    WriteSettingString(kSettings, QStringLiteral("TemplateFontName"), QStringLiteral("Gone Mincho"));
    EXPECT_NE(ReadEditSettings().TemplateFontName, QStringLiteral("Gone Mincho"));
}

// A face chosen by any of the names fontconfig knows it by, in any language
// (the font dialog lists the Japanese family of a Japanese face, whatever
// the session's language), is the template at the next start, by that name.
TEST_F(EditSettings, ATemplateFaceStoredByAnyOfItsNamesIsKept)
{
    QSet<QString> names;
    for (const InstalledFace& face : FontCatalog::Faces()) {
        for (const QString& name : face.allNames) {
            // Several faces can share a family name, so a name already tried is skipped, as are
            // names starting with '@'.
            if (name.startsWith(u'@') || names.contains(name))
                continue;
            names.insert(name);
            WriteSettingString(kSettings, QStringLiteral("TemplateFontName"), name);
            // The name must return in the very spelling stored, not as another name of the same
            // face.
            EXPECT_EQ(ReadEditSettings().TemplateFontName, name) << face.file.toStdString();
        }
    }
    // Without any face the loops would pass without having checked anything.
    EXPECT_FALSE(names.isEmpty()) << "fontconfig lists no face";
}

} // namespace
