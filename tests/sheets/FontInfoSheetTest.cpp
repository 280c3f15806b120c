// The font-information sheet as the user meets it: which fields can be
// changed, the weight a bold subfamily insists on, the metrics ranges, the
// gaiji mode's single page, and what OK does to a saved font.

#include "model/KivrelDoc.h"
#include "platform/InstalledFontList.h"
#include "sheets/FontInfoSheet.h"
#include "sheets/NumberField.h"

#include "FontCheckers.h"
#include "ModalDriver.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

const QString kDialogFace = QStringLiteral("MS UI Gothic");

// Data takes one path through the tests: load fills m_doc and m_before, run opens the sheet on a
// copy of those values, and the test then inspects sheet.m_values. Tests that look at a saved font
// pass the old and new values to ApplyFontInfo before calling saveAndKeep. GoogleTest builds a new
// fixture for each test, so document and folder start fresh.
class FontInfoSheet : public RecordedMessagesTest {
protected:
    // Returns void because GoogleTest's ASSERT macros require it; the values read are therefore
    // left in m_before. A failed ASSERT ends load itself, not the test that called it.
    void load(const char* file)
    {
        ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(file)));
        m_before = m_doc.MakeFontInfoValues();
    }
    // Runs the sheet on the values, driven by the action; the sheet's result.
    int run(CFontInfoSheet& sheet, const FontInfoValues& values, std::function<void(QWidget*)> action)
    {
        sheet.m_values = values;
        // The action has to be registered before the sheet opens, since DoModalWithFont does not
        // return until the sheet is closed. For the same reason the action must close the sheet
        // itself, by OK or cancel, and may capture the test's locals by reference.
        WhenModal(std::move(action));
        return sheet.DoModalWithFont(kDialogFace, 9);
    }
    static void ShowTab(QWidget* dialog, int index)
    {
        // Clicks the middle of the tab as a user would, so the page being left can still refuse.
        // Tests that expect a refusal check the active page afterwards.
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static QLineEdit* Edit(QWidget* dialog, int control)
    {
        // Finds the field by its control number, which is its object name, and takes the one on
        // view. A field on a hidden page gives null, so ShowTab must come before Edit for another
        // page's control.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>(QString::number(control)))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    QString saveAndKeep()
    {
        // The file lies in the fixture's temporary folder, so the path stays valid until the test
        // ends. A second call in the same test would write to the same path.
        const QString path = m_dir.filePath(QStringLiteral("Saved.otf"));
        EXPECT_TRUE(m_doc.DoSave(path, true));
        return path;
    }
    CKivrelDoc m_doc;
    FontInfoValues m_before;
    QTemporaryDir m_dir;
};

TEST_F(FontInfoSheet, FieldStatesFollowTheFontsKindAndPlace)
{
    // One font serves all the cases: kind and place are set by hand in a copy of its values, so
    // the field states are shown to follow these flags and not the font file.
    load("aj1-small.otf");
    // The last three columns are the expected states. Being installed locks the full names (1029,
    // 1030) but leaves 1031 to 1033 open; a system folder or a font that is not editable locks
    // them all. Latin disables the Japanese fields 1029 and 1031 without making them read-only.
    const struct {
        const char* name;
        int fontKind;
        bool editable, installed, systemFolder;
        bool japaneseEnabled, namesReadOnly, restReadOnly;
    } cases[] = {
        {"own Japanese font", 0, true, false, false, true, false, false},
        {"installed elsewhere", 0, true, true, false, true, true, false},
        {"installed in a system folder", 0, true, true, true, true, true, true},
        {"not editable", 0, false, false, false, true, true, true},
        {"Latin", 1, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontInfoValues values = m_before;
        values.fontKind = c.fontKind;
        values.editable = c.editable;
        values.installedFont = c.installed;
        values.systemFolder = c.systemFolder;
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        run(sheet, values, [&](QWidget* dialog) {
            EXPECT_EQ(Edit(dialog, 1029)->isEnabled(), c.japaneseEnabled);
            EXPECT_EQ(Edit(dialog, 1031)->isEnabled(), c.japaneseEnabled);
            EXPECT_EQ(Edit(dialog, 1029)->isReadOnly(), c.namesReadOnly);
            EXPECT_EQ(Edit(dialog, 1030)->isReadOnly(), c.namesReadOnly);
            for (int control : {1031, 1032, 1033})
                EXPECT_EQ(Edit(dialog, control)->isReadOnly(), c.restReadOnly) << control;
            // A locked name must also look locked, with a light gray background in place of the
            // usual one.
            if (c.namesReadOnly)
                EXPECT_EQ(Edit(dialog, 1030)->palette().color(QPalette::Base), QColor(240, 240, 240));
            ShowTab(dialog, 1);
            // The ascent follows the same rule as the fields other than the full names: being
            // installed does not lock it, but a system folder does. For the installed font outside
            // one this gives !true || false, so it stays open.
            EXPECT_EQ(Edit(dialog, 1035)->isReadOnly(), !c.editable || c.systemFolder);
            Click(dialog, "cancel");
        });
    }
    // Tests the path rule by itself: the system's shared font tree counts as a system folder, the
    // font folder under the user's root does not.
    EXPECT_TRUE(IsInSystemFolder(QStringLiteral("/usr/share/fonts/opentype/urw-base35/C059-Bold.otf")));
    EXPECT_FALSE(IsInSystemFolder(TestUserRoot() + QStringLiteral("/.local/share/fonts/Own.otf")));
}

TEST_F(FontInfoSheet, AnInstalledFontKeepsItsNamesButTakesANewCopyright)
{
    load("aj1-small.otf");
    FontInfoValues values = m_before;
    values.installedFont = true;
    CFontInfoSheet sheet(QStringLiteral("フォント情報"));
    const int result = run(sheet, values, [&](QWidget* dialog) {
        TypeInto(dialog, 1032, QStringLiteral("(c) New Owner"));
        TypeInto(dialog, 1033, QStringLiteral("Version 2.00"));
        Click(dialog, "ok");
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(sheet.m_values.names.copyright.english, QStringLiteral("(c) New Owner"));
    EXPECT_EQ(sheet.m_values.names.version, QStringLiteral("Version 2.00"));
    EXPECT_EQ(sheet.m_values.names.fullName, m_before.names.fullName);
    EXPECT_TRUE(NothingShown());
}

TEST_F(FontInfoSheet, TheFontsOwnNamesPassAndTypedOnesARecordCannotHoldAreRefusedByName)
{
    // The font's own English copyright holds (c), its Japanese names a middle
    // dot and Hangul: none of them is ASCII or Shift-JIS, and all pass.
    load("noto-names.otf");
    // Makes sure the fixture really holds a non-ASCII character in an ASCII-checked field; without
    // one, the first page change below would prove nothing.
    ASSERT_TRUE(m_before.names.copyright.english.contains(QChar(0xA9)));
    const struct {
        const char* name;
        int control;
        QString typed;
        unsigned stringId;
        QString message;
    } cases[] = {
        {"typed (c) in the English copyright", 1032, QStringLiteral("\u00a9 2025 Someone"), 61251,
         QStringLiteral("著作権[英語用]にはASCII文字列を入力してください。\n半角カタカナやひらがな、漢字は使用できません。")},
        {"typed e acute in the Japanese full name", 1029, QStringLiteral("明朝\u00e9"), 61284,
         QStringLiteral("書体名[日本語用]：シフトJISに存在しない文字は入力できません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontInfoValues values = m_before;
        values.fontKind = 0; // the Japanese fields are open to typing
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        run(sheet, values, [&](QWidget* dialog) {
            auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
            // Leaves the names page with nothing typed. The font's own names would fail the
            // character checks, so passing here shows that untouched fields are not held to them.
            ShowTab(dialog, 1);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_metricsPage);
            EXPECT_EQ(tabs->currentIndex(), 1);
            EXPECT_TRUE(NothingShown());
            ShowTab(dialog, 0);
            TypeInto(dialog, c.control, c.typed);
            // The same page change after typing must be refused. A click moves a QTabBar's current
            // tab by itself, so the sheet has to set it back to 0 as well as keep the names page.
            ShowTab(dialog, 1);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_namePage);
            EXPECT_EQ(tabs->currentIndex(), 0) << "the tab shown is the page shown";
            EXPECT_TRUE(ShownOnce(c.stringId, c.message));
            Click(dialog, "cancel");
        });
    }
}

TEST_F(FontInfoSheet, TheDescriptionFollowsTheFocus)
{
    load("aj1-small.otf");
    CFontInfoSheet sheet(QStringLiteral("フォント情報"));
    run(sheet, m_before, [&](QWidget* dialog) {
        // The label is looked up inside the names page because control numbers are not unique
        // across the sheet and its dialogs: 1039 is also an edit field in the metrics detail
        // dialog.
        auto* description = sheet.m_namePage.findChild<QLabel*>(QStringLiteral("1039"));
        Edit(dialog, 1032)->setFocus();
        EXPECT_EQ(description->text(), QStringLiteral("英語用のフォント著作権を設定してください。"));
        ShowTab(dialog, 1);
        // No field is focused by hand here, so this is the text the page opens with, the ascent's.
        // Its first nine characters are enough to tell it from the others.
        EXPECT_EQ(sheet.m_metricsPage.Description().left(9), QStringLiteral("アセントを設定して"));
        Edit(dialog, 1040)->setFocus();
        EXPECT_EQ(sheet.m_metricsPage.Description(), QStringLiteral("行と行の間のすき間です。"));
        Click(dialog, "cancel");
    });
}

TEST_F(FontInfoSheet, ABoldSubfamilyKeepsTheOthersPageUntilTheWeightChosenIsBold)
{
    load("aj1-small.otf");
    for (const QString& subfamily : {QStringLiteral("Bold"), QStringLiteral("bold")}) {
        SCOPED_TRACE(subfamily.toStdString());
        FontInfoValues values = m_before;
        values.names.subfamily = subfamily;
        values.weightClass = 700;
        // The rule is case-sensitive: "Bold" insists on a bold weight, while "bold" accepts 400 at
        // the first OK. In that second case the sheet is already closed, so the steps under this
        // condition must not run.
        const bool insists = subfamily == QStringLiteral("Bold");
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        const int result = run(sheet, values, [&](QWidget* dialog) {
            ShowTab(dialog, 2);
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("1308"));
            // The items stand for whole hundreds starting at 100: weight 700 is item 700 / 100 - 1
            // = 6, and item 3, chosen next, is weight 400.
            EXPECT_EQ(combo->currentIndex(), 6);
            combo->setCurrentIndex(3);
            Click(dialog, "ok");
            if (insists) {
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_TRUE(ShownOnce(0, QStringLiteral("サブファミリーネームが「Bold」か「Bold Italic」の時、\n太さは、中太 [ Bold ]にする必要があります。\n")));
                ShowTab(dialog, 0);
                EXPECT_EQ(sheet.GetActiveIndex(), 2);
                EXPECT_EQ(recorder().messages().size(), 1u) << "leaving for another page is refused too";
                // Empties the recorder so that NothingShown at the end judges the second OK alone,
                // which must pass with item 6 chosen.
                recorder().clear();
                combo->setCurrentIndex(6);
                Click(dialog, "ok");
            }
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(sheet.m_values.weightClass, insists ? 700 : 400);
        EXPECT_TRUE(NothingShown());
    }
}

// The others page visited and left as the font gave it: a weight between
// the named ones, or a bold subfamily beside another weight, is kept as
// read and refuses nothing; a weight chosen is taken.
TEST_F(FontInfoSheet, AWeightTheUserLeavesAloneStaysAsTheFontGivesIt)
{
    load("aj1-small.otf");
    // A weight of 350 lies between item 2 (300) and item 3 (400), so writing back whatever the
    // combo box shows would change it. Bold with 400 breaks the bold rule, yet passes as long as
    // the user chooses nothing; choosing item 6 gives 700.
    const struct {
        const char* subfamily;
        int given;
        int chosen; // the combo box's item, -1 for none
        int kept;
    } cases[] = {
        {"Regular", 350, -1, 350},
        {"Regular", 350, 3, 400},
        {"Regular", 950, -1, 950},
        {"Bold", 400, -1, 400},
        {"Bold", 400, 6, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subfamily << " " << c.given << " item " << c.chosen);
        FontInfoValues values = m_before;
        values.names.subfamily = QString::fromUtf8(c.subfamily);
        values.weightClass = c.given;
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        const int result = run(sheet, values, [&](QWidget* dialog) {
            ShowTab(dialog, 2);
            if (c.chosen >= 0)
                dialog->findChild<QComboBox*>(QStringLiteral("1308"))->setCurrentIndex(c.chosen);
            // Leaves the page by its tab before OK, so that a weight rewritten or refused on the
            // way out would show up as well as one changed by closing the sheet.
            ShowTab(dialog, 0);
            Click(dialog, "ok");
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(sheet.m_values.weightClass, c.kept);
        EXPECT_TRUE(NothingShown());
    }
}

// A name longer than its field takes is shown whole and can only shrink;
// typing stops at the limit, and a long name the user edited but left too
// long is refused on OK with the field's limit. On the names page and in the
// name table alike.
TEST_F(FontInfoSheet, TypingStopsAtAFieldsLimitAndAnEditedNameOverItIsRefused)
{
    load("names-long-english.otf");
    const QString longName = m_before.names.postScriptName;
    // The steps in check depend on this length: 35 is over the limit of 31, and still over it at
    // 34 after one Backspace, so the first OK has something to refuse.
    ASSERT_EQ(longName.size(), 35);
    // Both names must be equal, because check compares field 1030 (full name) and field 1046
    // (PostScript name) with the same longName.
    ASSERT_EQ(m_before.names.fullName.english, longName);
    // In `where` (the sheet or the name table): the field at `control`.
    auto check = [&](QWidget* where, int control) {
        auto* field = where->findChild<QLineEdit*>(QString::number(control));
        ASSERT_NE(field, nullptr);
        // A QLineEdit with a plain maximum length of 31 would cut the text when it is set; the
        // field must show all 35 characters.
        EXPECT_EQ(field->text(), longName);
        QTest::mouseClick(field, Qt::LeftButton);
        // End puts the cursor behind the text and drops a selection, so that the X would be
        // appended and not replace the name.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("X"));
        EXPECT_EQ(field->text(), longName) << "typing made a long name longer";
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), longName.left(34));
        Click(where, "ok");
        EXPECT_TRUE(where->isVisible());
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("31 文字以内で入力してください。")));
        EXPECT_EQ(where->focusWidget(), field);
        // Selecting everything lets the typed text replace the old name, bringing the length limit
        // back into play: of the 38 characters typed the first 31 stay, up to the W. The OK that
        // follows is accepted and closes the window.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("NovaTestAJ1SmallExtraCondensedW3Longer"));
        EXPECT_EQ(field->text(), QStringLiteral("NovaTestAJ1SmallExtraCondensedW"));
        Click(where, "ok");
    };
    CFontInfoSheet page(QStringLiteral("フォント情報"));
    ASSERT_EQ(run(page, m_before, [&](QWidget* dialog) { check(dialog, 1030); }), IDOK);
    EXPECT_EQ(page.m_values.names.fullName.english, QStringLiteral("NovaTestAJ1SmallExtraCondensedW"));

    CFontInfoSheet table(QStringLiteral("フォント情報"));
    ASSERT_EQ(run(table, m_before, [&](QWidget* dialog) {
                  // The name table opens on top of the sheet, from the button clicked next. Its
                  // action is registered first because that click does not return until check has
                  // closed the table; the sheet's own OK comes after.
                  WhenModal([&](QWidget* nameTable) { check(nameTable, 1046); }, dialog);
                  QTest::mouseClick(table.m_namePage.findChild<QPushButton*>(QStringLiteral("1034")), Qt::LeftButton);
                  Click(dialog, "ok");
              }),
              IDOK);
    EXPECT_EQ(table.m_values.names.postScriptName, QStringLiteral("NovaTestAJ1SmallExtraCondensedW"));
    // The full name was not typed here: it follows the PostScript name changed in the table.
    EXPECT_EQ(table.m_values.names.fullName.english, QStringLiteral("NovaTestAJ1SmallExtraCondensedW"));
}

TEST_F(FontInfoSheet, MetricsOutsideTheirRangesAreRefused)
{
    load("aj1-small.otf");
    // The ranges expected below go with an em of 1000, so the fixture's em is pinned first.
    ASSERT_EQ(m_before.unitsPerEm, 1000);
    const struct {
        int control;
        QString text;
        QString message;
    } cases[] = {
        {1035, QStringLiteral("499"), QStringLiteral("500 から 1200 までの整数を入力してください。")},
        {1035, QStringLiteral("1201"), QStringLiteral("500 から 1200 までの整数を入力してください。")},
        {1037, QStringLiteral("501"), QStringLiteral("0 から 500 までの整数を入力してください。")},
        {1040, QStringLiteral("2001"), QStringLiteral("0 から 2000 までの整数を入力してください。")},
        {1037, QStringLiteral("abc"), QStringLiteral("正の整数を入力してください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CFontInfoSheet sheet(QStringLiteral("フォント情報"));
        const int result = run(sheet, m_before, [&](QWidget* dialog) {
            ShowTab(dialog, 1);
            // The spin box stops at 1200, yet the typed 1201 must reach the check on OK and be
            // refused with a message, not be clamped without a word.
            EXPECT_EQ(sheet.m_metricsPage.Field(1035)->Spin()->maximum(), 1200);
            TypeInto(dialog, c.control, c.text);
            Click(dialog, "ok");
            EXPECT_TRUE(ShownOnce(0, c.message));
            // The refusal leads the user back to the field at fault. The sheet has to be still
            // open here, which IDCANCEL as the result confirms.
            EXPECT_EQ(dialog->focusWidget(), Edit(dialog, c.control));
            Click(dialog, "cancel");
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(FontInfoSheet, GaijiModeShowsTheMetricsPageOnly)
{
    load("aj1-small.otf");
    CFontInfoSheet sheet(QStringLiteral("フォント情報"));
    // Called before the sheet opens, so its tabs are built without the names page and OK has to
    // work with that page never created.
    sheet.RemoveNamePages();
    run(sheet, m_before, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QTabBar*>(QStringLiteral("tabs"))->count(), 1);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_metricsPage);
        Click(dialog, "ok");
    });
    EXPECT_FALSE(sheet.m_namePage.IsCreated());
}

TEST_F(FontInfoSheet, ChangingTheEnglishFullNameRenamesWhatFollowsItInTheSavedFont)
{
    load("aj1-small.otf");
    // Whether the font has a typographic family decides the result: an existing one is renamed, a
    // missing one stays empty and is not added to the file.
    const bool hadPreferred = !m_before.names.typoFamily.english.isEmpty();
    CFontInfoSheet sheet(QStringLiteral("フォント情報"));
    ASSERT_EQ(run(sheet, m_before, [&](QWidget* dialog) {
                  TypeInto(dialog, 1030, QStringLiteral("RenamedMincho"));
                  Click(dialog, "ok");
              }),
              IDOK);
    m_doc.ApplyFontInfo(m_before, sheet.m_values);
    const FontNameStrings& names = m_doc.m_Names;
    for (const QString& name : {names.family.english, names.uniqueId.english, names.postScriptName, names.trademark.english})
        EXPECT_EQ(name, QStringLiteral("RenamedMincho"));
    EXPECT_EQ(names.typoFamily.english, hadPreferred ? QStringLiteral("RenamedMincho") : QString());
    EXPECT_EQ(names.family.japanese, m_before.names.family.japanese);

    // Reads the saved name table independently: IDs 1, 4, 6, 7 and 16 are family, full name,
    // PostScript name, trademark and typographic family, here the Windows records in US English.
    // fontTools returns None for an absent record, which prints as "None".
    const CheckerRun names1 = RunFontTools(
        QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nn = TTFont(sys.argv[1])['name']\n"
                       "print(n.getName(1,3,1,0x409), n.getName(4,3,1,0x409), n.getName(6,3,1,0x409), n.getName(7,3,1,0x409), n.getName(16,3,1,0x409))"),
        {saveAndKeep()});
    ASSERT_EQ(names1.exitCode, 0) << names1.output.toStdString();
    EXPECT_EQ(names1.output, QStringLiteral("RenamedMincho RenamedMincho RenamedMincho RenamedMincho ") +
                                 (hadPreferred ? QStringLiteral("RenamedMincho") : QStringLiteral("None")));
}

TEST_F(FontInfoSheet, ARaisedAscentMovesTheVerticalMetricsOfTheSavedFont)
{
    load("aj1-small.otf");
    ASSERT_EQ(m_before.ascent, 880);
    ASSERT_EQ(m_before.descent, 120);
    const QString source = FixturePath("aj1-small.otf");
    CFontInfoSheet sheet(QStringLiteral("フォント情報"));
    const int result = run(sheet, m_before, [&](QWidget* dialog) {
        ShowTab(dialog, 1);
        // The detail dialog sets other Windows values first; the ascent typed afterwards wins.
        WhenModal([&](QWidget* detail) {
            TypeInto(detail, 1039, QStringLiteral("1000"));
            TypeInto(detail, 1041, QStringLiteral("200"));
            Click(detail, "ok");
        }, dialog);
        QTest::mouseClick(sheet.m_metricsPage.findChild<QPushButton*>(QStringLiteral("1034")), Qt::LeftButton);
        // OK in the detail dialog writes to the sheet's values at once. Checking 1000 here shows
        // that there was a different value for the ascent to override.
        EXPECT_EQ(sheet.m_values.usWinAscent, 1000);
        TypeInto(dialog, 1035, QStringLiteral("900"));
        Click(dialog, "ok");
    });
    ASSERT_EQ(result, IDOK);
    m_doc.ApplyFontInfo(m_before, sheet.m_values);
    EXPECT_EQ(m_doc.m_OS2.usWinAscent, 900);
    // The 200 typed in the detail dialog is dropped too: typing the ascent brings both Windows
    // values back to the page's own, 900 and the unchanged descent of 120.
    EXPECT_EQ(m_doc.m_OS2.usWinDescent, 120);
    const QString saved = saveAndKeep();
    const CheckerRun ots = RunOtsSanitize(saved);
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    // Compares the saved font (argv[1]) with its source (argv[2]). The ascent rose by 900 - 880 =
    // 20, so vertical origins rise by 20, and so do the top side bearings of glyphs with an
    // outline; empty glyphs keep theirs. A missing origin record counts as bad.
    const CheckerRun moved = RunFontTools(
        QStringLiteral(
            "import sys\nfrom fontTools.ttLib import TTFont\n"
            "a = TTFont(sys.argv[2]); b = TTFont(sys.argv[1])\n"
            "va, vb = a['VORG'], b['VORG']\n"
            "bad = [g for g in va.VOriginRecords if vb.VOriginRecords.get(g) != va.VOriginRecords[g] + 20]\n"
            "gs = a.getGlyphSet(); from fontTools.pens.boundsPen import BoundsPen\n"
            "outlined = 0\n"
            "for g in a.getGlyphOrder():\n"
            "    p = BoundsPen(gs); gs[g].draw(p)\n"
            "    want = a['vmtx'][g][1] + (20 if p.bounds else 0)\n"
            "    outlined += bool(p.bounds)\n"
            "    if b['vmtx'][g][1] != want: bad.append(g)\n"
            "print(vb.defaultVertOriginY, b['OS/2'].usWinAscent, b['OS/2'].usWinDescent, b['hhea'].ascent, len(bad), outlined > 0)"),
        {saved, source});
    ASSERT_EQ(moved.exitCode, 0) << moved.output.toStdString();
    // In order: default vertical origin, Windows ascent and descent, hhea ascent, number of wrong
    // glyphs, and whether some glyph had an outline. Without that last True, the zero could come
    // from a font of empty glyphs.
    EXPECT_EQ(moved.output, QStringLiteral("900 900 120 900 0 True"));
}

} // namespace
