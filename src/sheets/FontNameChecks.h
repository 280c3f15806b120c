#pragma once
// The checks of the names a user enters: the names page of the
// font-information sheet, the name-table dialog and the names page of the
// new-font wizard. Each trims the strings it is given (trailing spaces) and
// answers with the first failure in its own order, or nothing.

#include "formats/FontNames.h"
#include "model/FontInfoValues.h"
#include "sheets/NameTextRules.h"

// Which fields a font lets the user change.
struct NameFieldStates {
    bool japaneseEnabled = true; // Japanese fields exist (not for Latin and symbol fonts)
    bool allReadOnly = false;    // not editable, a three-glyph font, or installed in a system folder
    bool namesReadOnly = false;  // installed elsewhere: the name rows are read-only

    static NameFieldStates For(const FontInfoValues& values);
    bool IsJapaneseField(int control) const;
    bool IsNameRow(int control) const;
    bool IsEnabled(int control) const { return japaneseEnabled || !IsJapaneseField(control); }
    bool IsReadOnly(int control) const;
    // A check applies to a field only while the user can change it.
    bool IsUnderTest(int control) const { return IsEnabled(control) && !IsReadOnly(control); }
};

// The five fields of a names page (sheet and wizard).
struct NamePageFields {
    QString fullNameJapanese; // 1029
    QString fullNameEnglish;  // 1030
    QString copyrightJapanese; // 1031
    QString copyrightEnglish;  // 1032
    QString version;           // 1033
};

namespace FontNameChecks {

enum Control : int {
    FullNameJ = 1029, FullNameE = 1030, CopyrightJ = 1031, CopyrightE = 1032, Version = 1033,
    TableFamilyJ = 1038, TableFamilyE = 1039, TableSubfamily = 1041, TableUniqueJ = 1042, TableUniqueE = 1043,
    TableFullJ = 1044, TableFullE = 1045, TablePostScript = 1046, TableCopyrightJ = 1047, TableCopyrightE = 1048,
    TableTrademarkJ = 1049, TableTrademarkE = 1050, TableTypoFamilyJ = 1051, TableTypoFamilyE = 1052,
    TableTypoSubfamilyJ = 1053, TableTypoSubfamilyE = 1054, TableDesignerJ = 1424, TableDesignerE = 1425,
    TableManufacturerJ = 1426, TableManufacturerE = 1427,
};

// How many characters the user may type into the field (UTF-16 units). A
// longer text the font already holds is shown whole and kept while nobody
// edits it; a longer text the user leaves after editing is refused on OK.
int FieldLimit(int control);

// The names page of the font-information sheet. With `held`, the names the
// font holds: a field whose text is still the font's own is accepted as it
// is (a copyright with (c) in it, say); only what the user typed is checked,
// its length against the field's limit first.
NameCheck CheckNames(NamePageFields& fields, const NameFieldStates& states, const NamePageFields* held = nullptr);
// The names page of the new-font wizard: every field under test, English first.
NameCheck CheckWizardNames(NamePageFields& fields);

struct NameTableResult {
    NameCheck failure;
    // The subfamily asks for a bold weight the font does not have yet: the
    // user is told and the weight class becomes 700.
    bool weightBecomesBold = false;
};
// The name-table dialog; the English full name is left as it is. With
// `held`, the names the font holds: rows still holding them are accepted,
// and a subfamily still the font's own asks for no weight.
NameTableResult CheckNameTable(FontNameStrings& names, const NameFieldStates& states, bool editable, int weightClass,
                               const FontNameStrings* held = nullptr);

// The subfamilies that require the weight class 700.
bool IsBoldSubfamily(const QString& subfamily);

} // namespace FontNameChecks
