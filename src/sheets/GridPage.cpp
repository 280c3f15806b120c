/*
 * Builds the grid options as rows bound to members of EditOptionValues, then registers the check
 * that both numbers must pass. The minimum spacing can be edited only while the adapt box is
 * ticked.
 */
#include "sheets/GridPage.h"

#include "sheets/OptionChecks.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>

using V = EditOptionValues;

CGridPage::CGridPage()
    : COptionPage(QStringLiteral("グリッド"))
{
    AddCheck(Form(), "bSnapToGrid", QStringLiteral("グリッドへスナップ(&G)"), Member(&V::bSnapToGrid));
    AddNumber(Form(), "nGridSize", QStringLiteral("ｸﾞﾘｯﾄﾞｻｲｽﾞ(&S)："), kGridSizeRange, Member(&V::nGridSize));
    QCheckBox* adjust = AddCheck(Form(), "bAdjustGrid",
                                 QStringLiteral("画面の表示倍率に応じてグリッドの表示間隔を調整する(&A)"),
                                 Member(&V::bAdjustGrid));
    QSpinBox* spacing = AddNumber(Form(), "nViewGridSizeMin", QStringLiteral("最小表示間隔(&D)："),
                                  kViewGridSizeMinRange, Member(&V::nViewGridSizeMin), QStringLiteral("[ドット]"));
    // The spacing only matters while the grid adapts to the zoom; it keeps its value.
    spacing->setEnabled(adjust->isChecked());
    // toggled reports later changes only, so the starting state is set separately above.
    connect(adjust, &QCheckBox::toggled, spacing, &QWidget::setEnabled);
    // The check is a lambda so that it reads the fields when it runs, not now.
    SetCheck([this] { return CheckGridPage(Shown(EditOptionValues {})); });
}
