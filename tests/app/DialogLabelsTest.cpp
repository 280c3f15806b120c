// The labels of the program's dialogs: a label's mnemonic ("(&A)") moves the
// focus to its field and shows underlined. Every dialog the menus, the glyph
// view's pop-ups, the sheets' pages and their buttons open is walked: each
// label's Alt+key is pressed on the real dialog, a value typed and read back
// from the label's field, and no text may show an "&" as it stands.

#include "bitmap/BmpOptionDlg.h"
#include "model/FontInfoValues.h"
#include "sheets/NewFontSheet.h"

#include "DialogRoutes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// The texts of the labels whose mnemonic fails: without a field to move to
// the label shows the "&" itself; a field that takes no focus itself leaves
// the mnemonic going nowhere, focus proxy or not.
QStringList MnemonicFaults(const QWidget& dialog)
{
    QStringList found;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich || !QString(text).remove(QStringLiteral("&&")).contains(u'&'))
            continue;
        const QWidget* field = label->buddy();
        if (!field)
            found << text;
        else if (field->focusPolicy() == Qt::NoFocus)
            found << text + QStringLiteral(" (no focus)");
    }
    return found;
}

using DialogLabels = dialog_walk::DialogRoutesTest;

// The menus of the glyph window and of the bitmap window, the glyph view's
// pop-ups (on a guide line, inside a selection) and, from their dialogs, the
// sheets' pages and every dialog a "..." button opens.
TEST_F(DialogLabels, EveryLabelsKeyOfTheDialogsUsersReachLeadsToItsFieldAndKeepsWhatIsTyped)
{
    WalkEveryMenuRoute();
    if (HasFatalFailure())
        return;
    EXPECT_GT(m_walk.seen.size(), 40) << m_walk.seen.join(u',').toStdString();
    if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
        std::cout << m_walk.seen.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

// Dialogs the menus reach only through another dialog, a window's own bar or
// menu, or a second running copy (the batch tools while a font is open).
TEST_F(DialogLabels, EveryLabelMnemonicOfTheDialogsReachedAnotherWayReachesAField)
{
    FontInfoValues values;
    for (const auto& [make, open] : dialog_walk::DialogsReachedAnotherWay(values, *m_doc)) {
        const std::unique_ptr<QDialog> dialog = make();
        EXPECT_TRUE(MnemonicFaults(*dialog).isEmpty())
            << dialog->windowTitle().toStdString() << ": " << MnemonicFaults(*dialog).join(u',').toStdString();
        m_walk.WalkWhat(dialog->windowTitle(), [&dialog, &open] { open(*dialog); });
    }
    // The new-font wizard, which the test frame's shell does not start.
    CNewFontSheet wizard(&main());
    EXPECT_TRUE(m_walk.WalkWhat(QStringLiteral("新規作成"), [&wizard] { wizard.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9); }));
    if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
        std::cout << m_walk.seen.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

TEST_F(DialogLabels, ALabelsMnemonicMovesTheFocusToItsField)
{
    CBmpOptionDlg dialog;
    dialog.m_bDeleteNoise = 1;
    dialog.m_bMedianFilter = 1;
    dialog.OnInitDialog();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // ゴミと見なす面積(&A) and フィルタの口径(&F) with their edits.
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_A, 1250}, {Qt::Key_F, 1311}};
    for (const auto& [key, control] : cases) {
        QWidget* field = dialog.control(control);
        ASSERT_NE(field, nullptr) << control;
        ASSERT_TRUE(field->isEnabled()) << control;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << control;
    }
}

} // namespace
