#include "sheets/OptionLimtDataPage.h"

#include "sheets/OptionChecks.h"

COptionLimtDataPage::COptionLimtDataPage()
    : COptionPage(QStringLiteral("データ範囲"))
{
    // Shown X min, X max, Y max, Y min; kept X min, X max, Y min, Y max.
    AddCoordinates(AddGroup(QStringLiteral("制御点の有効範囲")), &EditOptionValues::pointLimit,
                   {{{"pointLimitMinX", "X最小値(&L)：", 0},
                     {"pointLimitMaxX", "X最大値(&R)：", 1},
                     {"pointLimitMaxY", "Y最大値(&T)：", 3},
                     {"pointLimitMinY", "Y最小値(&B)：", 2}}});
    SetCheck([this] { return CheckDataRangePage(Shown(EditOptionValues {}).pointLimit); });
}
