// The rules of the names a user types: byte lengths in code page 932, the
// round trip and the machine-dependent characters, the English-name
// characters, trailing spaces, and the order each dialog checks its fields in.

#include "sheets/FontNameChecks.h"

#include "common/TestSupport.h"

namespace {

using namespace FontNameChecks;

// Runs CheckNames, CheckWizardNames and CheckNameTable on field sets held in memory, with no
// dialog and no font. The tests start from ValidPage or ValidTable and spoil chosen fields, so
// that a refusal can be traced to the field that was changed. A refusal carries the field, a
// string id and the text to show; CheckNameTable wraps it in a result that also says whether the
// weight becomes bold. The checks take the fields by reference and cut trailing spaces in place,
// so a set may differ after a call. Where several fields are wrong, the one reported shows the
// order of checking.
NamePageFields ValidPage()
{
    return {QStringLiteral("試験明朝"), QStringLiteral("TestMincho"), QStringLiteral("著作権表示"),
            QStringLiteral("(c) Test"), QStringLiteral("Version 1.00")};
}

// One row puts `text` into the member that `field` points to and leaves the rest of ValidPage
// alone. A refused row with stringId 0 expects a failure that has no string id, so such rows give
// the message to tell one refusal from another.
struct PageCase {
    const char* name;
    QString NamePageFields::*field;
    QString text;
    int failingField; // 0: accepted
    unsigned stringId;
    QString message; // checked when not empty
};

class NamesPageRules : public ::testing::TestWithParam<PageCase> {};

TEST_P(NamesPageRules, RefusesOrAcceptsTheName)
{
    const PageCase& c = GetParam();
    NamePageFields fields = ValidPage();
    fields.*c.field = c.text;
    const NameCheck failure = CheckNames(fields, NameFieldStates{});
    // Accepted rows leave here, because the checks below dereference a failure that an accepted
    // name does not have.
    if (c.failingField == 0) {
        // The streamed text is evaluated only when the expectation fails, that is when there is a
        // failure to read it from.
        EXPECT_FALSE(failure) << failure->text.toStdString();
        return;
    }
    // Must be the fatal ASSERT: the lines after it dereference the result.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->field, c.failingField);
    EXPECT_EQ(failure->stringId, c.stringId);
    if (!c.message.isEmpty())
        EXPECT_EQ(failure->text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesPageRules,
    ::testing::Values(
        PageCase{"FifteenKanji", &NamePageFields::fullNameJapanese, QString(15, QChar(0x6F22)), 0, 0, {}},
        PageCase{"SixteenKanji", &NamePageFields::fullNameJapanese, QString(16, QChar(0x6F22)), FullNameJ, 61263,
                 QStringLiteral("書体名[日本語用]は30文字（漢字で15文字）以内にしてください。")},
        PageCase{"TwoAsciiLetters", &NamePageFields::fullNameJapanese, QStringLiteral("ab"), FullNameJ, 61253, {}},
        PageCase{"TwoKanji", &NamePageFields::fullNameJapanese, QStringLiteral("明朝"), 0, 0, {}},
        PageCase{"CircledOne", &NamePageFields::fullNameJapanese, QStringLiteral("明朝①"), FullNameJ, 0,
                 QStringLiteral("書体名[日本語用]：機種依存文字「①」は入力できません。")},
        PageCase{"OutsideCp932", &NamePageFields::fullNameJapanese, QStringLiteral("明朝\u00E9"), FullNameJ, 61284,
                 QStringLiteral("書体名[日本語用]：シフトJISに存在しない文字は入力できません。")},
        PageCase{"EmojiOutsideCp932", &NamePageFields::fullNameJapanese, QStringLiteral("明朝\U0001F600"), FullNameJ, 61284, {}},
        PageCase{"EnglishWithSpace", &NamePageFields::fullNameEnglish, QStringLiteral("Test Mincho"), FullNameE, 0,
                 QStringLiteral("書体名[英語用]には半角スペース、[、]、(、)、{、}、<、>、/、%を使用できません。")},
        PageCase{"EnglishWithHyphen", &NamePageFields::fullNameEnglish, QStringLiteral("Test-Mincho"), 0, 0, {}},
        PageCase{"ThreeLettersAndASpace", &NamePageFields::fullNameEnglish, QStringLiteral("abc "), FullNameE, 61254, {}},
        PageCase{"EnglishWithKana", &NamePageFields::fullNameEnglish, QStringLiteral("Testあ"), FullNameE, 61250, {}},
        PageCase{"EmptyCopyright", &NamePageFields::copyrightJapanese, QStringLiteral("  "), CopyrightJ, 61257, {}},
        PageCase{"JapaneseEnglishCopyright", &NamePageFields::copyrightEnglish, QStringLiteral("著作"), CopyrightE, 61251, {}},
        PageCase{"EmptyVersion", &NamePageFields::version, QString(), Version, 61258, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameRules, TrailingSpacesAreCutButLeadingOnesStay)
{
    NamePageFields fields = ValidPage();
    fields.copyrightEnglish = QStringLiteral(" (c) Test  ");
    // This call does the trimming that the next line looks at: two trailing spaces go, the leading
    // one remains.
    ASSERT_FALSE(CheckNames(fields, NameFieldStates{}));
    EXPECT_EQ(fields.copyrightEnglish, QStringLiteral(" (c) Test"));
    fields.fullNameEnglish = QStringLiteral(" Test");
    EXPECT_EQ(CheckNames(fields, NameFieldStates{})->field, FullNameE) << "a leading space stays and is refused";
}

TEST(NameRules, FieldsTheUserCannotChangeAreNotChecked)
{
    NamePageFields fields = ValidPage();
    // Both names stay wrong for the whole test, and only the field states change. Which field is
    // reported, if any, therefore shows what each state takes out of the check.
    fields.fullNameJapanese = QStringLiteral("x");
    fields.fullNameEnglish = QStringLiteral("x y");
    NameFieldStates latin;
    latin.japaneseEnabled = false;
    // With the Japanese fields disabled the one-letter Japanese name is passed over, and the space
    // in "x y" is the first thing refused.
    EXPECT_EQ(CheckNames(fields, latin)->field, FullNameE);
    NameFieldStates installed;
    installed.namesReadOnly = true;
    EXPECT_FALSE(CheckNames(fields, installed));
    // Read-only names do not cover the version, so emptying it is refused here, yet the same empty
    // version passes below under allReadOnly.
    fields.version.clear();
    EXPECT_EQ(CheckNames(fields, installed)->field, Version);
    NameFieldStates system;
    system.allReadOnly = true;
    EXPECT_FALSE(CheckNames(fields, system));
}

TEST(NameRules, TheFontsOwnTextIsTakenAsItIs)
{
    // What the font holds passes, however it is spelt; the same text typed
    // anew is checked.
    NamePageFields held = ValidPage();
    // Each of these two texts has a character that is refused when typed, as the last two checks
    // show.
    held.copyrightEnglish = QStringLiteral("\u00a9 2024 Maker");
    held.fullNameJapanese = QStringLiteral("明朝\u00b7体");
    NamePageFields fields = held;
    EXPECT_FALSE(CheckNames(fields, NameFieldStates{}, &held));
    fields.copyrightEnglish += QStringLiteral(" and Co.");
    EXPECT_EQ(CheckNames(fields, NameFieldStates{}, &held)->field, CopyrightE);
    fields = held;
    EXPECT_EQ(CheckNames(fields, NameFieldStates{})->field, FullNameJ);
}

TEST(WizardNameRules, EnglishCharactersComeBeforeTheJapaneseNameAndLengthAfterIt)
{
    // Both names are wrong, one too short and one with a slash. The English characters are looked
    // at first, so the slash wins.
    NamePageFields slash = ValidPage();
    slash.fullNameJapanese = QStringLiteral("x");
    slash.fullNameEnglish = QStringLiteral("Test/Mincho");
    EXPECT_EQ(CheckWizardNames(slash)->field, FullNameE);

    // "abc" breaks no character rule and is only too short, so the Japanese name is reported
    // first. Once that is mended, the English length comes up with 61254.
    NamePageFields short3 = ValidPage();
    short3.fullNameJapanese = QStringLiteral("x");
    short3.fullNameEnglish = QStringLiteral("abc");
    const NameCheck first = CheckWizardNames(short3);
    EXPECT_EQ(first->field, FullNameJ);
    EXPECT_EQ(first->stringId, 61253u);
    short3.fullNameJapanese = QStringLiteral("試験明朝");
    EXPECT_EQ(CheckWizardNames(short3)->stringId, 61254u);

    // Names that the wizard proposes itself have to pass, or Finish on untouched pages would be
    // refused.
    NamePageFields proposals{QStringLiteral("書体名未設定"), QStringLiteral("KivrelFont"), QStringLiteral("著作権"),
                             QStringLiteral("Copyright"), QStringLiteral("Version 1.00")};
    EXPECT_FALSE(CheckWizardNames(proposals));
}

// Leaves typoFamily and typoSubfamily empty, which the all-or-none rule accepts; tests of that
// rule fill them in themselves.
FontNameStrings ValidTable()
{
    FontNameStrings n;
    n.family = {QStringLiteral("試験明朝"), QStringLiteral("TestMincho")};
    n.subfamily = QStringLiteral("Regular");
    n.uniqueId = {QStringLiteral("試験明朝"), QStringLiteral("TestMincho")};
    n.fullName = {QStringLiteral("試験明朝"), QStringLiteral("TestMincho")};
    n.postScriptName = QStringLiteral("TestMincho");
    n.copyright = {QStringLiteral("著作権"), QStringLiteral("(c) Test")};
    n.trademark = {QStringLiteral("試験明朝"), QStringLiteral("TestMincho")};
    n.version = QStringLiteral("Version 1.00");
    return n;
}

TEST(NameTableRules, PreferredNamesAreAllOrNone)
{
    // The expected field is the first empty one in the order Japanese family, English family,
    // Japanese subfamily, English subfamily. In the last row three are empty and only the English
    // subfamily is given, so the Japanese family is reported.
    const QString j = QStringLiteral("試験"), e = QStringLiteral("Test");
    const struct {
        QString familyJ, familyE, subJ, subE;
        int failingField;
    } cases[] = {
        {j, e, j, e, 0},
        {{}, {}, {}, {}, 0},
        {{}, e, j, e, TableTypoFamilyJ},
        {j, {}, j, e, TableTypoFamilyE},
        {j, e, {}, e, TableTypoSubfamilyJ},
        {j, e, j, {}, TableTypoSubfamilyE},
        {{}, {}, {}, e, TableTypoFamilyJ},
    };
    for (const auto& c : cases) {
        FontNameStrings names = ValidTable();
        names.typoFamily = {c.familyJ, c.familyE};
        names.typoSubfamily = {c.subJ, c.subE};
        const NameTableResult result = CheckNameTable(names, NameFieldStates{}, true, 400);
        SCOPED_TRACE(c.failingField);
        if (c.failingField == 0) {
            EXPECT_FALSE(result.failure);
            continue;
        }
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->field, c.failingField);
        EXPECT_EQ(result.failure->stringId, 10158u);
    }
}

TEST(NameTableRules, ALatinFontsEnglishPreferredSetNeedsItsSubfamily)
{
    NameFieldStates latin;
    latin.japaneseEnabled = false;
    FontNameStrings names = ValidTable();
    // The Japanese preferred names stay empty to the end. With the Japanese fields disabled they
    // are not asked for, and the English pair is complete by itself.
    names.typoFamily.english = QStringLiteral("TestSans");
    const NameTableResult refused = CheckNameTable(names, latin, true, 400);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->field, TableTypoSubfamilyE);
    EXPECT_EQ(refused.failure->stringId, 10158u);
    names.typoSubfamily.english = QStringLiteral("Regular");
    EXPECT_FALSE(CheckNameTable(names, latin, true, 400).failure);
}

TEST(NameTableRules, SubfamilyIsOneOfFourAndBoldAsksForWeight700)
{
    // `weight` is the weight class passed in. "Bold" at 400 raises the flag, while "Bold Italic"
    // at 700 is bold already and does not. The match is case-sensitive, so "bold" is refused, and
    // a refused row raises no flag.
    const struct {
        QString subfamily;
        bool accepted;
        int weight;
        bool becomesBold;
    } cases[] = {
        {QStringLiteral("Regular "), true, 400, false}, {QStringLiteral("Bold"), true, 400, true},
        {QStringLiteral("Bold Italic"), true, 700, false}, {QStringLiteral("bold"), false, 400, false},
        {QString(), false, 400, false},
    };
    for (const auto& c : cases) {
        FontNameStrings names = ValidTable();
        names.subfamily = c.subfamily;
        const NameTableResult result = CheckNameTable(names, NameFieldStates{}, true, c.weight);
        SCOPED_TRACE(c.subfamily.toStdString());
        EXPECT_EQ(!result.failure, c.accepted);
        if (result.failure)
            EXPECT_EQ(result.failure->field, TableSubfamily);
        EXPECT_EQ(result.weightBecomesBold, c.becomesBold);
    }
    // Repeated outside the loop to see that the trimmed subfamily is written back, not just
    // tolerated.
    FontNameStrings regular = ValidTable();
    regular.subfamily = QStringLiteral("Regular ");
    ASSERT_FALSE(CheckNameTable(regular, NameFieldStates{}, true, 400).failure);
    EXPECT_EQ(regular.subfamily, QStringLiteral("Regular"));
}

TEST(NameTableRules, AnInstalledFontChecksOnlyWhatStaysEditable)
{
    NameFieldStates installed;
    installed.namesReadOnly = true;
    FontNameStrings names = ValidTable();
    names.family.english = QStringLiteral("x");
    names.postScriptName = QStringLiteral("a b");
    EXPECT_FALSE(CheckNameTable(names, installed, true, 400).failure);
    names.copyright.english.clear();
    EXPECT_EQ(CheckNameTable(names, installed, true, 400).failure->field, TableCopyrightE);
}

} // namespace
