// The name-table dialog as the names page opens it: the all-or-none rule of
// the preferred names, the English full name following the PostScript name,
// a bold subfamily setting the weight, trailing spaces, and Cancel.

#include "model/KivrelDoc.h"
#include "sheets/FontInfoSheet.h"
#include "platform/StringTable.h"
#include "sheets/NameTableDlg.h"

#include "ModalDriver.h"
#include "common/TestSupport.h"

#include <QDialog>
#include <QLineEdit>

namespace {

// Drives the name table through the real chain of modal dialogs: the font information sheet runs,
// its names page opens the table, and the test's action works on the table's controls. Values go
// from m_doc into m_values, from there into the sheet, and come back in the sheet's own m_values
// once its dialogs close. m_values itself stays as it was and serves as the state to compare with.
// A test therefore loads a font and adjusts m_values before it calls runTable, and reads m_sheet
// and m_tableResult afterwards. Messages are recorded by the base class and checked by id or text.
class NameTableDialog : public RecordedMessagesTest {
protected:
    void load(const char* file)
    {
        ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(file)));
        m_values = m_doc.MakeFontInfoValues();
        // The fixtures carry no trademark, which the table insists on.
        m_values.names.trademark = m_values.names.fullName;
    }
    // Opens the sheet, presses the names page's detail button, runs the
    // action in the name table and closes the sheet with OK.
    int runTable(std::function<void(QWidget*)> action)
    {
        m_sheet.m_values = m_values;
        // Queued before DoModalWithFont, which does not return until the sheet closes. The action
        // runs from the sheet's event loop, so the captured references are still alive then.
        WhenModal([&](QWidget* sheet) {
            // Queued before OnNameTable for the same reason. Passing the sheet as `outer` matters:
            // until the table appears the sheet is the active modal dialog, and the action would
            // otherwise run on it.
            WhenModal([&](QWidget* table) {
                action(table);
                // A table left open would keep OnNameTable from returning and hang the test. It is
                // reported with the last recorded message, which usually tells why OK was refused,
                // and then rejected so that both loops can end.
                if (table->isVisible()) {
                    ADD_FAILURE() << "the name table stayed open"
                                  << (recorder().empty() ? std::string() : recorder().last().text.toStdString());
                    static_cast<QDialog*>(table)->reject();
                }
            }, sheet);
            // Returns after the table has closed; only then can the sheet take the click that ends
            // it.
            m_tableResult = m_sheet.m_namePage.OnNameTable();
            Click(sheet, "ok");
        });
        return m_sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    }
    // Finds an edit by its object name, which is the control number in decimal, and gives null
    // when there is none.
    static QLineEdit* Edit(QWidget* dialog, int control)
    {
        return dialog->findChild<QLineEdit*>(QString::number(control));
    }
    CKivrelDoc m_doc;
    FontInfoValues m_values;
    // A member, so that its values and page controls can still be read after the sheet has closed.
    CFontInfoSheet m_sheet{QStringLiteral("フォント情報")};
    bool m_tableResult = false;
};

TEST_F(NameTableDialog, TheFontsOwnNamesPassAsTheyAre)
{
    // (c) in the copyright, (tm) in the trademark, Hangul in the designer:
    // the font holds them, so the table takes them back unchanged.
    ASSERT_TRUE(m_doc.LoadFontFile(FixturePath("noto-names.otf")));
    // Does not go through load(), which would overwrite the trademark under test with the full
    // name.
    m_values = m_doc.MakeFontInfoValues();
    // Makes sure the fixture really holds the trademark sign; without it the comparison below
    // would prove little.
    ASSERT_TRUE(m_values.names.trademark.english.contains(QChar(0x2122)));
    runTable([](QWidget* table) { Click(table, "ok"); });
    EXPECT_TRUE(m_tableResult);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_sheet.m_values.names.copyright, m_values.names.copyright);
    EXPECT_EQ(m_sheet.m_values.names.trademark, m_values.names.trademark);
    EXPECT_EQ(m_sheet.m_values.names.designer, m_values.names.designer);
}

TEST_F(NameTableDialog, ALatinEnglishPreferredFamilyNeedsItsSubfamily)
{
    load("latin-253.otf");
    ASSERT_EQ(m_values.fontKind, 1);
    // Both are cleared so that the family typed below is the only preferred name in the table.
    m_values.names.typoFamily = {};
    m_values.names.typoSubfamily = {};
    runTable([&](QWidget* table) {
        EXPECT_FALSE(Edit(table, 1051)->isEnabled());
        TypeInto(table, 1052, QStringLiteral("TestSans"));
        Click(table, "ok");
        // The refused OK leaves the table open with the focus on the missing field, and the same
        // table is then completed and accepted.
        EXPECT_TRUE(table->isVisible());
        EXPECT_TRUE(ShownOnce(10158, LoadKvString(10158)));
        EXPECT_EQ(table->focusWidget(), Edit(table, 1054));
        TypeInto(table, 1054, QStringLiteral("Regular"));
        Click(table, "ok");
    });
    EXPECT_TRUE(m_tableResult);
    EXPECT_EQ(m_sheet.m_values.names.typoFamily.english, QStringLiteral("TestSans"));
    EXPECT_EQ(m_sheet.m_values.names.typoSubfamily.english, QStringLiteral("Regular"));
}

TEST_F(NameTableDialog, PreferredNamesOfAJapaneseFontAreAllOrNone)
{
    load("aj1-small.otf");
    const int controls[] = {1051, 1052, 1053, 1054};
    const QString texts[] = {QStringLiteral("試験"), QStringLiteral("Test"), QStringLiteral("標準"), QStringLiteral("Regular")};
    for (int empty = 0; empty < 4; ++empty) {
        SCOPED_TRACE(controls[empty]);
        // Each refused round has a sheet of its own, so m_sheet is run for the first time by the
        // complete set at the end.
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        sheet.m_values = m_values;
        WhenModal([&](QWidget* sheetWindow) {
            WhenModal([&](QWidget* table) {
                // The field meant to be empty is typed into as well: TypeInto deletes the old text
                // first, so nothing from the font stays there. With empty = 2, control 1053 is
                // blank and must receive the focus.
                for (int i = 0; i < 4; ++i)
                    TypeInto(table, controls[i], i == empty ? QString() : texts[i]);
                Click(table, "ok");
                EXPECT_TRUE(ShownOnce(10158, LoadKvString(10158)));
                EXPECT_EQ(table->focusWidget(), Edit(table, controls[empty]));
                Click(table, "cancel");
            }, sheetWindow);
            sheet.m_namePage.OnNameTable();
            Click(sheetWindow, "cancel");
        });
        sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    }
    runTable([&](QWidget* table) {
        for (int i = 0; i < 4; ++i)
            TypeInto(table, controls[i], texts[i]);
        Click(table, "ok");
    });
    EXPECT_TRUE(m_tableResult);
    EXPECT_EQ(m_sheet.m_values.names.typoSubfamily.japanese, QStringLiteral("標準"));
}

TEST_F(NameTableDialog, ThePostScriptNameBecomesTheEnglishFullName)
{
    load("aj1-small.otf");
    QStringList seen;
    runTable([&](QWidget* table) {
        // Typed key by key instead of through TypeInto, because the full name is read after each
        // letter. It has to follow while typing, not just when the field is left or the table
        // closes.
        QLineEdit* postScript = Edit(table, 1046);
        postScript->setFocus();
        postScript->selectAll();
        QTest::keyClick(postScript, Qt::Key_Backspace);
        for (QChar c : QStringLiteral("Abcd")) {
            QTest::keyClicks(postScript, QString(c));
            seen << Edit(table, 1045)->text();
        }
        EXPECT_TRUE(Edit(table, 1045)->isReadOnly());
        Click(table, "ok");
    });
    EXPECT_EQ(seen, QStringList({QStringLiteral("A"), QStringLiteral("Ab"), QStringLiteral("Abc"), QStringLiteral("Abcd")}));
    EXPECT_EQ(m_sheet.m_values.names.fullName.english, QStringLiteral("Abcd"));
    EXPECT_EQ(m_sheet.m_values.names.postScriptName, QStringLiteral("Abcd"));
    // The copy in syncedFullName and the names page's own edit must follow too, or the sheet would
    // hold two different English names.
    EXPECT_EQ(m_sheet.m_values.syncedFullName.english, QStringLiteral("Abcd"));
    EXPECT_EQ(m_sheet.m_namePage.Edit(1030)->text(), QStringLiteral("Abcd"));
}

TEST_F(NameTableDialog, ABoldSubfamilyMakesTheWeightBold)
{
    load("aj1-small.otf");
    // Set to 400 so that the 700 found afterwards can only come from the new subfamily.
    m_values.weightClass = 400;
    runTable([&](QWidget* table) {
        TypeInto(table, 1041, QStringLiteral("Bold"));
        Click(table, "ok");
    });
    EXPECT_TRUE(m_tableResult);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("サブファミリーネームが「Bold」か「Bold Italic」なので、[その他]タブで設定する太さは、中太 [ Bold ]に変更されます。")));
    EXPECT_EQ(m_sheet.m_values.weightClass, 700);
    EXPECT_EQ(m_sheet.m_values.names.subfamily, QStringLiteral("Bold"));
}

TEST_F(NameTableDialog, TheFontsOwnBoldSubfamilyAsksForNoWeight)
{
    load("aj1-small.otf");
    // The opposite of typing "Bold": here the sheet opens with it. OK without an edit must leave
    // the weight at 400 and show no message, although the two do not agree.
    m_values.names.subfamily = QStringLiteral("Bold");
    m_values.weightClass = 400;
    runTable([&](QWidget* table) { Click(table, "ok"); });
    EXPECT_TRUE(m_tableResult);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_sheet.m_values.weightClass, 400);
    EXPECT_EQ(m_sheet.m_values.names, m_values.names);
}

TEST_F(NameTableDialog, AnInstalledFontKeepsItsNamesAndTakesANewDesigner)
{
    load("aj1-small.otf");
    m_values.installedFont = true;
    // Has spaces, which a PostScript name cannot contain, so a PostScript name copied over it
    // would show in the last check.
    m_values.names.fullName.english = QStringLiteral("Kivrel Test AJ1 Small");
    m_values.syncedFullName = m_values.names.fullName;
    runTable([&](QWidget* table) {
        for (int control : {1038, 1039, 1041, 1046, 1049, 1050})
            EXPECT_TRUE(Edit(table, control)->isReadOnly()) << control;
        // The designer stays editable while the names above are read-only, and OK must still take
        // it over.
        TypeInto(table, 1425, QStringLiteral("A. Designer"));
        Click(table, "ok");
    });
    EXPECT_TRUE(m_tableResult);
    EXPECT_EQ(m_sheet.m_values.names.designer.english, QStringLiteral("A. Designer"));
    // The PostScript name does not replace a full name the user cannot change.
    EXPECT_EQ(m_sheet.m_values.names.fullName.english, QStringLiteral("Kivrel Test AJ1 Small"));
}

TEST_F(NameTableDialog, ATrailingSpaceIsCutAndCancelChangesNothing)
{
    load("aj1-small.otf");
    runTable([&](QWidget* table) {
        TypeInto(table, 1041, QStringLiteral("Regular "));
        Click(table, "ok");
    });
    EXPECT_TRUE(m_tableResult);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_sheet.m_values.names.subfamily, QStringLiteral("Regular"));

    // A second sheet, since m_sheet already holds the result of the first run; m_values was not
    // changed by it.
    CFontInfoSheet other(QStringLiteral("フォント情報"));
    other.m_values = m_values;
    WhenModal([&](QWidget* sheetWindow) {
        WhenModal([&](QWidget* table) {
            TypeInto(table, 1038, QStringLiteral("別の名前"));
            TypeInto(table, 1046, QStringLiteral("Other"));
            Click(table, "cancel");
        }, sheetWindow);
        // The table is cancelled but the sheet is then closed with OK. Unchanged names at the end
        // are thus owed to the table's Cancel and not to a cancelled sheet.
        EXPECT_FALSE(other.m_namePage.OnNameTable());
        Click(sheetWindow, "ok");
    });
    ASSERT_EQ(other.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), IDOK);
    EXPECT_EQ(other.m_values.names, m_values.names);
}

} // namespace
