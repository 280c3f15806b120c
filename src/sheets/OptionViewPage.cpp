/*
 * Builds the view page of the options as rows of check boxes, four on the page's own form and the
 * rest in a group for newly opened windows. Each row is tied to an int in EditOptionValues through
 * an accessor.
 */
#include "sheets/OptionViewPage.h"

#include <QFormLayout>

using V = EditOptionValues;

COptionViewPage::COptionViewPage()
    : COptionPage(QStringLiteral("表示"))
{
    AddCheck(Form(), "bDrawCoordinateValue", QStringLiteral("[物差し]ツール時に制御点座標値を表示(&M)"),
             Member(&V::bDrawCoordinateValue));
    AddCheck(Form(), "bDispSelectLineBold", QStringLiteral("選択されている輪郭線を太く表示する(&B)"),
             Member(&V::bDispSelectLineBold));
    AddCheck(Form(), "bDispSelectPointBold", QStringLiteral("選択されている制御点を大きく表示する(&O)"),
             Member(&V::bDispSelectPointBold));
    AddCheck(Form(), "bDispTmplFontWhenNoPoint",
             QStringLiteral("制御点がない場合、テンプレートフォントで灰色文字を表示する(&T)"),
             Member(&V::bDispTmplFontWhenNoPoint));
    // What a newly opened glyph window starts with.
    QFormLayout* defaults = AddGroup(QStringLiteral("ウィンドウオープン時の初期値"));
    // Indexed like kDisplayDefaults and displayDefaults, so a new caption must take the same
    // position in all three.
    const QString captions[] = {
        QStringLiteral("塗りつぶしで表示(&F)"),       QStringLiteral("制御点番号を表示(&N)"),
        QStringLiteral("制御点を表示(&P)"),           QStringLiteral("制御点連結線を表示(&E)"),
        QStringLiteral("スケールを表示(&C)"),         QStringLiteral("グリッド線を表示(&G)"),
        QStringLiteral("テンプレートフォントを表示(&W)"), QStringLiteral("巻き方向矢印を表示(&R)"),
        QStringLiteral("外接四角形を表示(&J)"),
    };
    // Listed in the order the page shows them.
    const size_t order[] = {0, 1, 2, 3, 7, 8, 4, 5, 6};
    // Position 4 shows index 7, the winding arrows. The accessor captures i by value because it
    // outlives the loop.
    for (const size_t i : order)
        AddCheck(defaults, kDisplayDefaults[i].name, captions[i], [i](V& v) -> int& { return v.displayDefaults[i]; });
}
