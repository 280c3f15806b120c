#pragma once
// Runs the kerning sheet on a document the way the user meets it and gives
// the tests its pages' controls.

#include "KerningFonts.h"
#include "ModalDriver.h"
#include "common/LineEditPaste.h"
#include "platform/Settings.h"
#include "sheets/KerningSheet.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <functional>

// The settings the sheet reads, back at their defaults.
inline void ResetKerningSettings()
{
    for (const char* name : {"Vertical", "LeftCIDisNowGlyph", "cx", "cy", "GPOSPrpportional"})
        WriteSettingDword(QStringLiteral("CharKerningPage"), QString::fromLatin1(name), 0);
    WriteSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("GypyhPreviewSize"), 117);
    WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("Vertical"), 0);
    WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("EnableSetButton"), 0);
}

using SheetAction = std::function<void(QWidget* dialog, CKerningSheet& sheet)>;

// Runs the sheet as the document's kerning command does; the action ends it.
inline int RunKerningSheet(CKivrelDoc& doc, uint16_t glyph, const SheetAction& action)
{
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&doc);
    sheet.m_charPage.SetCurrentGlyph(glyph);
    sheet.m_groupPage.SetDocument(&doc);
    if (doc.m_FontKind == 1) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    WhenModal([&](QWidget* dialog) { action(dialog, sheet); });
    return sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
}

template <class W = QWidget>
W* Control(QWidget* scope, int id)
{
    W* found = scope->findChild<W*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
}

inline void ShowKerningTab(QWidget* dialog, int index)
{
    auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

inline int SelectedRow(QAbstractItemView* list)
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// What a list shows, asked of its model as the view asks it.
inline int RowCount(const QAbstractItemView* list)
{
    return list->model()->rowCount();
}

inline QString CellText(const QAbstractItemView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// Runs the page's file dialog: picks the path and, for the import, the append box.
inline void AnswerFileDialog(QWidget* sheet, const QString& path, bool append)
{
    WhenModal(
        [path, append](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (QCheckBox* box = dialog->findChild<QCheckBox*>(QStringLiteral("1395"))) {
                EXPECT_EQ(box->text(), QStringLiteral("追加でインポートする(&A)"));
                box->setChecked(append);
            }
            AcceptFileDialogWith(dialog, path);
        },
        sheet);
}

// Opens the group editor of the class page's first side (button 1401; the
// second side's is 1402) and adds the characters to the group it shows, or,
// with `newGroup`, to a new group (グループ追加 with the number it
// proposes), then OK.
inline void AddToFirstSideGroup(QWidget* sheet, QWidget* page, const QString& characters, bool newGroup = false,
                                int sideButton = 1401)
{
    WhenModal(
        [characters, newGroup](QWidget* editor) {
            if (newGroup) {
                WhenModal([](QWidget* add) { Click(add, "ok"); }, editor);
                QTest::mouseClick(Control<QPushButton>(editor, 1412), Qt::LeftButton);
            }
            WhenModal(
                [characters](QWidget* add) {
                    // Another dialog than the one adding glyphs: the step
                    // failed (Control says so), and the dialog is closed.
                    auto* text = Control<QPlainTextEdit>(add, 1417);
                    if (!text) {
                        static_cast<QDialog*>(add)->reject();
                        return;
                    }
                    text->setPlainText(characters);
                    Click(add, "ok");
                },
                editor);
            QTest::mouseClick(Control<QPushButton>(editor, 1414), Qt::LeftButton);
            Click(editor, "ok");
            // An editor that kept its groups open (a message instead of OK)
            // is left with Cancel, so that what follows still runs.
            if (editor->isVisible()) {
                ADD_FAILURE() << "the group editor did not take OK";
                Click(editor, "cancel");
            }
        },
        sheet);
    QTest::mouseClick(Control<QPushButton>(page, sideButton), Qt::LeftButton);
}

// Presses the class page's 追加 (button 1395) and answers its dialog with
// the two group numbers and the value.
inline void AddClassPair(QWidget* sheet, QWidget* page, const QString& first, const QString& second, const QString& value)
{
    WhenModal(
        [first, second, value](QWidget* dialog) {
            auto* firstBox = Control<QComboBox>(dialog, 1410);
            auto* secondBox = Control<QComboBox>(dialog, 1411);
            ASSERT_TRUE(firstBox && secondBox);
            firstBox->setCurrentIndex(firstBox->findText(first));
            secondBox->setCurrentIndex(secondBox->findText(second));
            PasteInto(Control<QLineEdit>(dialog, 1403), value);
            Click(dialog, "ok");
        },
        sheet);
    QTest::mouseClick(Control<QPushButton>(page, 1395), Qt::LeftButton);
}
