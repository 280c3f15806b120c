/*
 * Lays out the general options as combo boxes and check boxes, each bound to its option value
 * through COptionPage. The page's own logic is the hint below the button size, which is worked out
 * again when the combo's index or the DPI kind changes.
 */
#include "sheets/OptionGeneralPage.h"

#include "sheets/OptionChecks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

using V = EditOptionValues;

COptionGeneralPage::COptionGeneralPage()
    : COptionPage(QStringLiteral("全般"))
{
    // The stored value is the position in the list: 0 follows the DPI, and 1 to 4 are fixed sizes.
    // The kinds ButtonSizeHint takes start at 0 for the small size, so they are one lower than
    // these positions.
    m_size = AddCombo(Form(), "toolbarSizeIndex", QStringLiteral("ツールバーのボタンサイズ（変更後再起動が必要）(&T)："),
                      {QStringLiteral("画面のDPI値に応じる"), QStringLiteral("小"), QStringLiteral("中"),
                       QStringLiteral("大"), QStringLiteral("特大")},
                      Member(&V::toolbarSizeIndex));
    m_dpiHint = new QLabel(this);
    m_dpiHint->setObjectName(QStringLiteral("dpiHint"));
    Form()->addRow(QString(), m_dpiHint);
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { UpdateDpiHint(); });
    // Adding the items already selected index 0 before the connection existed, so the first hint
    // has to be written by hand.
    UpdateDpiHint();
    AddCombo(Form(), "nPointDblClkMode", QStringLiteral("制御点ダブルクリック時の動作(&P)："),
             {QStringLiteral("何もしない"), QStringLiteral("端点ならコーナーポイント ⇔ スムーズポイント"),
              QStringLiteral("輪郭全体を選択"), QStringLiteral("内側の輪郭も含め全体を選択"),
              QStringLiteral("数値入力")},
             Member(&V::nPointDblClkMode));
    // Positions are stored here too, but they do not match the list above: selecting the whole
    // contour is 1 here and 2 for points. Inserting an item in the middle would change what saved
    // values mean.
    AddCombo(Form(), "nContourDblClkMode", QStringLiteral("輪郭線ダブルクリック時の動作(&O)："),
             {QStringLiteral("何もしない"), QStringLiteral("輪郭全体を選択"),
              QStringLiteral("内側の輪郭も含め全体を選択")},
             Member(&V::nContourDblClkMode));
    AddCheck(Form(), "bAutoOnRetouchRotate", QStringLiteral("制御点の複数選択で回転・斜体変形ボタンをONにする(&R)"),
             Member(&V::bAutoOnRetouchRotate));
    AddCheck(Form(), "bPaletteToolContinue", QStringLiteral("ツールバーのボタン選択状態を維持する(&B)"),
             Member(&V::bPaletteToolContinue));
    AddCheck(Form(), "bEnableDragContourLine", QStringLiteral("輪郭線をドラッグして編集できるようにする(&D)"),
             Member(&V::bEnableDragContourLine));
    AddCheck(Form(), "bEnableClickSelectLine", QStringLiteral("クリックで輪郭線を選択する(&K)"),
             Member(&V::bEnableClickSelectLine));
    AddCheck(Form(), "bEnableInternalClickSelRect",
             QStringLiteral("選択矩形内のクリックでドラッグできるようにする(&C)"), Member(&V::bEnableInternalClickSelRect));
}

void COptionGeneralPage::SetDpiButtonSizeKind(int kind)
{
    m_dpiButtonSizeKind = kind;
    UpdateDpiHint();
}

void COptionGeneralPage::UpdateDpiHint()
{
    // With kind 2 and the first item chosen the hint reads （大）; a fixed size empties it.
    m_dpiHint->setText(m_size->currentIndex() == 0 ? ButtonSizeHint(m_dpiButtonSizeKind) : QString());
}
