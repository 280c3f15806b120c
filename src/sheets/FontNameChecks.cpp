/*
 * Checks the texts of the name page and of the name table and returns the first failure as a
 * NameCheck, where an empty one means that the text passed. A check first trims trailing spaces in
 * the caller's fields and then runs its steps in order, so that order decides which message the
 * user sees. CheckNames() and CheckNameTable() pass over fields not under test and, when given the
 * font's own names, texts left unchanged, except that the preferred names are judged as a set.
 * CheckWizardNames() has neither exception. NameFieldStates supplies which controls are enabled or
 * read-only.
 */
#include "sheets/FontNameChecks.h"

#include <QSet>

#include <algorithm>
#include <iterator>

#include <functional>
#include <initializer_list>

using namespace NameTextRules;

NameFieldStates NameFieldStates::For(const FontInfoValues& values)
{
    NameFieldStates states;
    // Font kinds 1 and 2 switch the Japanese fields off.
    states.japaneseEnabled = values.fontKind != 1 && values.fontKind != 2;
    states.allReadOnly = !values.editable || values.singleCharFont || (values.installedFont && values.systemFolder);
    // The two read-only flags exclude each other. An installed font outside the system folder
    // locks just its name rows, while one inside it sets allReadOnly and leaves this flag false.
    states.namesReadOnly = !states.allReadOnly && values.installedFont;
    return states;
}

bool NameFieldStates::IsJapaneseField(int control) const
{
    static const QSet<int> japanese = {1029, 1031, 1038, 1051, 1053, 1042, 1044, 1047, 1049, 1424, 1426};
    return japanese.contains(control);
}

// These are the rows locked by namesReadOnly. The set is separate from the Japanese one and
// overlaps it: 1029 is in both, 1030 only here and 1031 only there.
bool NameFieldStates::IsNameRow(int control) const
{
    static const QSet<int> rows = {1029, 1030, 1038, 1039, 1041, 1051, 1052, 1053, 1054, 1042, 1043, 1044, 1046, 1049, 1050};
    return rows.contains(control);
}

// TableFullE is read-only whatever the flags say, which fits CheckNameTable() having no step for
// it.
bool NameFieldStates::IsReadOnly(int control) const
{
    return control == FontNameChecks::TableFullE || allReadOnly || (namesReadOnly && IsNameRow(control));
}

namespace FontNameChecks {

namespace {

using Step = std::function<NameCheck()>;

// Steps are functions and not results, so those after the first failure are not run.
NameCheck FirstNameFailure(std::initializer_list<Step> steps)
{
    for (const Step& step : steps)
        if (NameCheck failure = step())
            return failure;
    return std::nullopt;
}

// A Japanese text measured in code page 932 bytes; min 0 means no lower bound.
NameCheck JapaneseText(int field, const QString& text, int min, const NameCheck& tooShort, int max,
                       const NameCheck& tooLong, const QString& label)
{
    // A kanji takes two bytes in code page 932, so a minimum of 4 is met by two kanji and a
    // maximum of 30 by fifteen. Length is tested before the characters, so a text wrong in both
    // ways gets the length message.
    const int length = ByteLength(text);
    if (min > 0 && length < min)
        return tooShort;
    if (length > max)
        return tooLong;
    return CheckShiftJis(field, text, label);
}

// Whether the field still holds the font's own text (both trimmed alike).
bool HoldsOwnText(const QString& text, const QString* held)
{
    // Only the held text is trimmed here; the typed one must have been through Trim() already, or
    // a trailing space would make it look changed. Without held names the answer is false and the
    // text gets checked.
    return held && text == CutTrailingSpaces(*held);
}

NameCheck AsciiText(int field, const QString& text, const NameCheck& notAscii)
{
    return IsAscii(text) ? std::nullopt : notAscii;
}

// This only words the message. HasForbiddenEnglishChar() does the testing, so a change to its
// characters has to be repeated in this list.
QString EnglishNameCharsMessage(const QString& label)
{
    return label + QStringLiteral("には半角スペース、[、]、(、)、{、}、<、>、/、%を使用できません。");
}

// kanaToo changes the wording only; the test behind both messages is the same IsAscii().
QString AsciiMessage(const QString& label, bool kanaToo)
{
    return label + (kanaToo ? QStringLiteral("にはASCII文字列を入力してください。\n半角カタカナやひらがな、漢字は使用できません。")
                            : QStringLiteral("にはASCII文字列を入力してください。\nカタカナや漢字は使用できません。"));
}

// Writes back into the caller's fields, so they stay trimmed even when a later step fails.
void Trim(std::initializer_list<QString*> texts)
{
    for (QString* text : texts)
        *text = CutTrailingSpaces(*text);
}

} // namespace

int FieldLimit(int control)
{
    switch (control) {
    case FullNameJ: case TableFamilyJ: case TableTypoFamilyJ: case TableTypoSubfamilyJ: case TableFullJ:
        return 30;
    case FullNameE: case TableFamilyE: case TableSubfamily: case TableTypoFamilyE: case TableTypoSubfamilyE:
    case TableFullE: case TablePostScript:
        return 31;
    default:
        return 256;
    }
}

namespace {

// The class library's message for a text longer than its field takes.
NameCheck NameWithinFieldLimit(int field, const QString& text)
{
    // size() counts UTF-16 units, not bytes. Thirty kanji therefore pass a limit of 30 here, and
    // it is JapaneseText() that refuses them as 60 bytes.
    const int limit = FieldLimit(field);
    if (text.size() <= limit)
        return std::nullopt;
    return FailText(field, QStringLiteral("%1 文字以内で入力してください。").arg(limit));
}

} // namespace

// The comparison is exact, matching the spellings CheckSubfamily() accepts.
bool IsBoldSubfamily(const QString& subfamily)
{
    return subfamily == QStringLiteral("Bold") || subfamily == QStringLiteral("Bold Italic");
}

NameCheck CheckNames(NamePageFields& f, const NameFieldStates& states, const NamePageFields* held)
{
    Trim({&f.fullNameJapanese, &f.fullNameEnglish, &f.copyrightJapanese, &f.copyrightEnglish, &f.version});
    // Wraps a field's own rules with the conditions shared by all five fields, so the steps below
    // state only what is particular to each.
    auto under = [&](int field, const Step& step) -> Step {
        // The step, the field id and the held pointer are copied, while f and states are taken by
        // reference. That holds because FirstNameFailure() runs the steps before CheckNames()
        // returns.
        return [=, &states, &f] {
            // Maps the id to the member holding its text, so that one lookup serves both f and
            // held. A field newly passed to under() needs a row here, since the search result is
            // dereferenced at once.
            static const std::pair<int, QString NamePageFields::*> members[] = {
                {FullNameJ, &NamePageFields::fullNameJapanese}, {FullNameE, &NamePageFields::fullNameEnglish},
                {CopyrightJ, &NamePageFields::copyrightJapanese}, {CopyrightE, &NamePageFields::copyrightEnglish},
                {Version, &NamePageFields::version}};
            const auto member = std::find_if(std::begin(members), std::end(members),
                                             [field](const auto& entry) { return entry.first == field; })->second;
            // Text the font came with passes even where it breaks today's rules, so a user is not
            // stopped by a name they did not touch. With held null, only the field's state can
            // skip it.
            if (HoldsOwnText(f.*member, held ? &(held->*member) : nullptr) || !states.IsUnderTest(field))
                return NameCheck();
            // The general limit comes before the field's own rules, so an overlong text gets this
            // message first.
            if (NameCheck failure = NameWithinFieldLimit(field, f.*member))
                return failure;
            return step();
        };
    };
    return FirstNameFailure({
        under(FullNameJ, [&] { return JapaneseText(FullNameJ, f.fullNameJapanese, 4, Fail(FullNameJ, 61253), 30, Fail(FullNameJ, 61263), QStringLiteral("書体名[日本語用]")); }),
        under(FullNameE, [&]() -> NameCheck {
            // Characters are judged before length: a name of three letters with a forbidden
            // character gets the character message, and plain "Abc" gets 61254.
            if (!IsAscii(f.fullNameEnglish))
                return Fail(FullNameE, 61250);
            if (HasForbiddenEnglishChar(f.fullNameEnglish))
                return FailText(FullNameE, EnglishNameCharsMessage(QStringLiteral("書体名[英語用]")));
            if (f.fullNameEnglish.size() < 4)
                return Fail(FullNameE, 61254);
            return std::nullopt;
        }),
        under(CopyrightJ, [&]() -> NameCheck {
            if (f.copyrightJapanese.isEmpty())
                return Fail(CopyrightJ, 61257);
            // The empty text was refused above, so no lower bound is passed, and the message for a
            // short text is left empty.
            return JapaneseText(CopyrightJ, f.copyrightJapanese, 0, std::nullopt, 256, Fail(CopyrightJ, 61264),
                                QStringLiteral("著作権[日本語用]"));
        }),
        under(CopyrightE, [&]() -> NameCheck {
            if (f.copyrightEnglish.isEmpty())
                return Fail(CopyrightE, 61257);
            return AsciiText(CopyrightE, f.copyrightEnglish, Fail(CopyrightE, 61251));
        }),
        under(Version, [&]() -> NameCheck {
            if (f.version.isEmpty())
                return Fail(Version, 61258);
            return AsciiText(Version, f.version, Fail(Version, 61252));
        }),
    });
}

// Takes no states and no held names, so all five texts are tested whatever the font holds.
// Character rules for the English texts come first and the lengths and required texts later. With
// the name "Abc" and a non-ASCII version, the user therefore sees 61252 for the version before
// 61254 for the name.
NameCheck CheckWizardNames(NamePageFields& f)
{
    Trim({&f.fullNameJapanese, &f.fullNameEnglish, &f.copyrightJapanese, &f.copyrightEnglish, &f.version});
    return FirstNameFailure({
        [&] { return AsciiText(FullNameE, f.fullNameEnglish, Fail(FullNameE, 61250)); },
        [&]() -> NameCheck {
            if (HasForbiddenEnglishChar(f.fullNameEnglish))
                return FailText(FullNameE, EnglishNameCharsMessage(QStringLiteral("書体名[英語用]")));
            return std::nullopt;
        },
        [&] { return AsciiText(CopyrightE, f.copyrightEnglish, Fail(CopyrightE, 61251)); },
        [&] { return AsciiText(Version, f.version, Fail(Version, 61252)); },
        [&]() -> NameCheck {
            // Measured in code page 932 bytes like JapaneseText(), but with the upper bound tested
            // first. No length satisfies both conditions, so the order does not change the result.
            const int length = ByteLength(f.fullNameJapanese);
            if (length > 30)
                return Fail(FullNameJ, 61263);
            if (length < 4)
                return Fail(FullNameJ, 61253);
            return CheckShiftJis(FullNameJ, f.fullNameJapanese, QStringLiteral("書体名[日本語用]"));
        },
        [&] { return f.fullNameEnglish.size() < 4 ? Fail(FullNameE, 61254) : std::nullopt; },
        [&]() -> NameCheck {
            if (f.copyrightJapanese.isEmpty())
                return Fail(CopyrightJ, 61257);
            return JapaneseText(CopyrightJ, f.copyrightJapanese, 0, std::nullopt, 256, Fail(CopyrightJ, 61264),
                                QStringLiteral("著作権[日本語用]"));
        },
        [&] { return f.copyrightEnglish.isEmpty() ? Fail(CopyrightE, 61257) : std::nullopt; },
        [&] { return f.version.isEmpty() ? Fail(Version, 61258) : std::nullopt; },
    });
}

namespace {

QString AtLeastFour(const QString& label) { return label + QStringLiteral("は4文字(漢字で2文字)以上入力してください。"); }
// The figure in the text is fixed, so it must agree with the maximum that JapaneseRow() is given.
QString AtMost30(const QString& label) { return label + QStringLiteral("は30文字(漢字で15文字)以内にしてください。"); }
QString AtMost256(const QString& label) { return label + QStringLiteral("は256文字(漢字で128文字)以内にしてください。"); }
QString FourLetters(const QString& label) { return label + QStringLiteral("は4文字以上入力してください。"); }
QString Required(const QString& label) { return label + QStringLiteral("を入力してください。"); }

// A Japanese row: optionally required, optionally at least four bytes, at most max bytes.
Step JapaneseRow(int field, const QString& text, const QString& label, bool required, bool minimum, int max)
{
    // Captures copies of the texts, so the row judges the text as it was when the step was built.
    // CheckNameTable() must therefore trim before it builds its list.
    return [=]() -> NameCheck {
        // With minimum set and required not, an empty text is still refused, as 0 bytes is below
        // 4, but with the message about four characters. With neither set, an empty text meets no
        // length rule.
        if (required && text.isEmpty())
            return FailText(field, Required(label));
        // Any maximum other than 30 gets the wording for 256, so a third limit would need its own
        // message.
        return JapaneseText(field, text, minimum ? 4 : 0, FailText(field, AtLeastFour(label)), max,
                            FailText(field, max == 30 ? AtMost30(label) : AtMost256(label)), label);
    };
}

// An English row: ASCII, then optionally not empty or at least four letters.
Step EnglishRow(int field, const QString& text, const QString& label, bool kanaToo, bool required, bool minimum)
{
    return [=]() -> NameCheck {
        // ASCII is tested first, so a non-ASCII text of two letters gets the character message and
        // not the one about length.
        if (!IsAscii(text))
            return FailText(field, AsciiMessage(label, kanaToo));
        if (required && text.isEmpty())
            return FailText(field, Required(label));
        if (minimum && text.size() < 4)
            return FailText(field, FourLetters(label));
        return std::nullopt;
    };
}

Step PreferredRow(int field, const QString& text, bool setStarted, const Step& rules)
{
    // The row's own rules run first; then an empty text is refused with 10158 if the set has been
    // started. Typing a preferred family and leaving the preferred subfamily empty thus fails at
    // the subfamily row.
    return [=]() -> NameCheck {
        if (NameCheck failure = rules())
            return failure;
        return text.isEmpty() && setStarted ? Fail(field, 10158) : std::nullopt;
    };
}

NameCheck CheckSubfamily(const QString& subfamily)
{
    if (subfamily.isEmpty())
        return FailText(TableSubfamily, QStringLiteral("サブファミリーネームを入力してください。"));
    // The match is exact and case-sensitive, so "bold" is refused. IsBoldSubfamily() relies on
    // these spellings.
    static const QStringList allowed = {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                                        QStringLiteral("Bold Italic")};
    if (!allowed.contains(subfamily))
        return FailText(TableSubfamily, QStringLiteral("サブファミリーネームには、\n「Regular」\u3000「Bold」\u3000「Italic」\u3000「Bold Italic」\u3000のいずれかを入力してください。"));
    return std::nullopt;
}

NameCheck CheckPostScriptName(const QString& name)
{
    const QString label = QStringLiteral("PostScriptネーム");
    // The order fixes the message for a name that breaks several rules: non-ASCII first, then
    // forbidden characters, then fewer than four letters.
    if (!IsAscii(name))
        return FailText(TablePostScript, AsciiMessage(label, true));
    if (HasForbiddenEnglishChar(name))
        return FailText(TablePostScript, EnglishNameCharsMessage(label));
    if (name.size() < 4)
        return FailText(TablePostScript, FourLetters(label));
    return std::nullopt;
}

// The text of a row of the name table.
const QString* TableText(const FontNameStrings& n, int control)
{
    // CheckNameTable() dereferences the result for each of its steps, so a row added there needs a
    // case here. TableFullE has none and gives null.
    switch (control) {
    case TableFamilyJ: return &n.family.japanese;
    case TableFamilyE: return &n.family.english;
    case TableSubfamily: return &n.subfamily;
    case TableTypoFamilyJ: return &n.typoFamily.japanese;
    case TableTypoFamilyE: return &n.typoFamily.english;
    case TableTypoSubfamilyJ: return &n.typoSubfamily.japanese;
    case TableTypoSubfamilyE: return &n.typoSubfamily.english;
    case TableUniqueJ: return &n.uniqueId.japanese;
    case TableUniqueE: return &n.uniqueId.english;
    case TableFullJ: return &n.fullName.japanese;
    case TablePostScript: return &n.postScriptName;
    case TableCopyrightJ: return &n.copyright.japanese;
    case TableCopyrightE: return &n.copyright.english;
    case TableTrademarkJ: return &n.trademark.japanese;
    case TableTrademarkE: return &n.trademark.english;
    case Version: return &n.version;
    case TableDesignerJ: return &n.designer.japanese;
    case TableDesignerE: return &n.designer.english;
    case TableManufacturerJ: return &n.manufacturer.japanese;
    case TableManufacturerE: return &n.manufacturer.english;
    default: return nullptr;
    }
}

} // namespace

// held may be null, and then no row counts as the font's own. editable plays no part in the
// checks; it is used only for the weight decision at the end.
NameTableResult CheckNameTable(FontNameStrings& n, const NameFieldStates& states, bool editable, int weightClass,
                               const FontNameStrings* held)
{
    // Must come before the steps are built, since the rows copy their texts, and before comparing
    // with the held names, which are trimmed on their own side.
    Trim({&n.family.japanese, &n.family.english, &n.subfamily, &n.typoFamily.japanese, &n.typoFamily.english,
          &n.typoSubfamily.japanese, &n.typoSubfamily.english, &n.uniqueId.japanese, &n.uniqueId.english,
          &n.fullName.japanese, &n.postScriptName, &n.copyright.japanese, &n.copyright.english,
          &n.trademark.japanese, &n.trademark.english, &n.version, &n.designer.japanese, &n.designer.english,
          &n.manufacturer.japanese, &n.manufacturer.english});
    // One filled text of the four starts the set, and each empty row under test then fails with
    // 10158.
    const bool started = !n.typoFamily.japanese.isEmpty() || !n.typoFamily.english.isEmpty() ||
                         !n.typoSubfamily.japanese.isEmpty() || !n.typoSubfamily.english.isEmpty();
    // Used when the Japanese field of a pair is not under test. A Japanese preferred name the user
    // cannot edit then does not demand English ones, but an English one still demands the other.
    const bool englishStarted = !n.typoFamily.english.isEmpty() || !n.typoSubfamily.english.isEmpty();
    const QString jp = QStringLiteral("[日本語用]"), en = QStringLiteral("[英語用]");
    const QString typoFamily = QStringLiteral("拡張ファミリーネーム"), typoSub = QStringLiteral("拡張サブファミリーネーム");
    // The list order is the order of checking and so of the messages. Each entry repeats its id
    // outside the step, because the loop below needs it to decide whether to skip the row.
    const std::initializer_list<std::pair<int, Step>> steps = {
        {TableFamilyJ, JapaneseRow(TableFamilyJ, n.family.japanese, QStringLiteral("ファミリーネーム") + jp, false, true, 30)},
        {TableFamilyE, EnglishRow(TableFamilyE, n.family.english, QStringLiteral("ファミリーネーム") + en, false, false, true)},
        {TableSubfamily, [&] { return CheckSubfamily(n.subfamily); }},
        {TableTypoFamilyJ, PreferredRow(TableTypoFamilyJ, n.typoFamily.japanese, started,
                                        JapaneseRow(TableTypoFamilyJ, n.typoFamily.japanese, typoFamily + jp, false, false, 30))},
        {TableTypoFamilyE, PreferredRow(TableTypoFamilyE, n.typoFamily.english,
                                        states.IsUnderTest(TableTypoFamilyJ) ? started : englishStarted,
                                        EnglishRow(TableTypoFamilyE, n.typoFamily.english, typoFamily + en, false, false, false))},
        {TableTypoSubfamilyJ, PreferredRow(TableTypoSubfamilyJ, n.typoSubfamily.japanese, started,
                                           JapaneseRow(TableTypoSubfamilyJ, n.typoSubfamily.japanese, typoSub + jp, false, false, 30))},
        {TableTypoSubfamilyE, PreferredRow(TableTypoSubfamilyE, n.typoSubfamily.english,
                                           states.IsUnderTest(TableTypoSubfamilyJ) ? started : englishStarted,
                                           EnglishRow(TableTypoSubfamilyE, n.typoSubfamily.english, typoSub + en, true, false, false))},
        {TableUniqueJ, JapaneseRow(TableUniqueJ, n.uniqueId.japanese, QStringLiteral("フォント識別文字") + jp, false, true, 256)},
        {TableUniqueE, EnglishRow(TableUniqueE, n.uniqueId.english, QStringLiteral("フォント識別文字") + en, true, false, true)},
        {TableFullJ, JapaneseRow(TableFullJ, n.fullName.japanese, QStringLiteral("フルフォントネーム") + jp, false, true, 30)},
        {TablePostScript, [&] { return CheckPostScriptName(n.postScriptName); }},
        {TableCopyrightJ, JapaneseRow(TableCopyrightJ, n.copyright.japanese, QStringLiteral("著作権") + jp, true, false, 256)},
        {TableCopyrightE, EnglishRow(TableCopyrightE, n.copyright.english, QStringLiteral("著作権") + en, true, true, false)},
        {TableTrademarkJ, JapaneseRow(TableTrademarkJ, n.trademark.japanese, QStringLiteral("商標") + jp, true, false, 256)},
        {TableTrademarkE, EnglishRow(TableTrademarkE, n.trademark.english, QStringLiteral("商標") + en, true, true, false)},
        {Version, EnglishRow(Version, n.version, QStringLiteral("バージョン"), true, true, false)},
        {TableDesignerJ, JapaneseRow(TableDesignerJ, n.designer.japanese, QStringLiteral("デザイナー") + jp, false, false, 256)},
        {TableDesignerE, EnglishRow(TableDesignerE, n.designer.english, QStringLiteral("デザイナー") + en, true, false, false)},
        {TableManufacturerJ, JapaneseRow(TableManufacturerJ, n.manufacturer.japanese, QStringLiteral("製造元") + jp, false, false, 256)},
        {TableManufacturerE, EnglishRow(TableManufacturerE, n.manufacturer.english, QStringLiteral("製造元") + en, true, false, false)},
    };
    NameTableResult result;
    // The preferred names are one set: a row of it is checked while any row
    // of the set differs from the font's own (one typed asks for the others).
    const int preferred[] = {TableTypoFamilyJ, TableTypoFamilyE, TableTypoSubfamilyJ, TableTypoSubfamilyE};
    // Without held names this is false for each field, so no row is skipped as unchanged.
    auto ownText = [&](int field) { return held && HoldsOwnText(*TableText(n, field), TableText(*held, field)); };
    // True only if all four still match the font. Changing just the English preferred subfamily
    // makes it false, and the three untouched rows are then checked as well.
    const bool preferredOwn = std::all_of(std::begin(preferred), std::end(preferred), ownText);
    for (const auto& [field, step] : steps) {
        const bool inPreferredSet = std::find(std::begin(preferred), std::end(preferred), field) != std::end(preferred);
        // A row outside the preferred set is skipped on its own text alone; one inside it is
        // skipped only when the whole set is unchanged.
        if (!states.IsUnderTest(field) || (inPreferredSet ? preferredOwn : ownText(field)))
            continue;
        // A preferred name still the font's own is checked with its set, but
        // it was not typed: no limit holds it.
        if ((!ownText(field) && (result.failure = NameWithinFieldLimit(field, *TableText(n, field))))
            || (result.failure = step()))
            return result;
    }
    // Only a subfamily the user set asks for a weight; the font's own pair,
    // however it disagrees, is kept as read.
    result.weightBecomesBold = editable && states.IsUnderTest(TableSubfamily) && !ownText(TableSubfamily)
        && IsBoldSubfamily(n.subfamily) && weightClass != 700;
    // Reached only when no row failed. Typing "Bold" on an editable font of weight 400 sets the
    // flag, and at weight 700 it stays false. The weight itself is not changed here.
    return result;
}

} // namespace FontNameChecks
