#include "editor/ViewContextMenu.h"

#include "model/GlyphTool.h"

namespace {

std::vector<PopupMenuItem> editItems()
{
    return {{57643, QStringLiteral("元に戻す(&U)")},
            {57644, QStringLiteral("やり直し(&R)")},
            {0, {}},
            {57635, QStringLiteral("切り取り(&T)")},
            {57634, QStringLiteral("コピー(&C)")},
            {57637, QStringLiteral("貼り付け(&P)")},
            {32815, QStringLiteral("削除(&D)")},
            {0, {}},
            {57642, QStringLiteral("すべて選択(&L)")},
            {33077, QStringLiteral("輪郭を選択(&O)")},
            {32818, QStringLiteral("選択解除(&N)")}};
}

std::vector<PopupMenuItem> transformItems()
{
    return {{32866, QStringLiteral("拡大・縮小(&S)...")},
            {32867, QStringLiteral("回転(&R)...")},
            {32868, QStringLiteral("垂直方向に傾ける(&V)...")},
            {32869, QStringLiteral("水平方向に傾ける(&H)...")},
            {32870, QStringLiteral("移動(&M)...")}};
}

void append(std::vector<PopupMenuItem>& to, const std::vector<PopupMenuItem>& items)
{
    to.insert(to.end(), items.begin(), items.end());
}

} // namespace

int ChooseContextMenu(const ContextMenuInput& in)
{
    if (in.tool == GlyphTool::RotateSkewBox)
        return in.selection ? ViewPopupMenu::RotateSkew : ViewPopupMenu::None;
    if (in.tool != GlyphTool::Select)
        return ViewPopupMenu::None;
    if (in.selection)
        return ViewPopupMenu::Selection;
    if (in.cutPiece)
        return ViewPopupMenu::Default;
    if (in.point >= 0)
        return ViewPopupMenu::Point;
    if (in.segment >= 0)
        return ViewPopupMenu::Segment;
    return in.guide ? ViewPopupMenu::GuideLine : ViewPopupMenu::Default;
}

QString PopupMenuTitle(int menu)
{
    switch (menu) {
    case ViewPopupMenu::Selection: return QStringLiteral("選択範囲内右マウスボタンによるポップアップメニュー");
    case ViewPopupMenu::Point:
    case ViewPopupMenu::Segment: return QStringLiteral("右マウスボタンによるポップアップメニュー");
    case ViewPopupMenu::GuideLine: return QStringLiteral("補助線上右マウスボタンによるポップアップメニュー");
    case ViewPopupMenu::Default: return QStringLiteral("デフォルトのポップアップメニュー");
    case ViewPopupMenu::RotateSkew: return QStringLiteral("回転・斜体変形ポップアップメニュー");
    default: return {};
    }
}

std::vector<PopupMenuItem> PopupMenuItems(int menu)
{
    std::vector<PopupMenuItem> items;
    switch (menu) {
    case ViewPopupMenu::Default: return editItems();
    case ViewPopupMenu::Selection:
    case ViewPopupMenu::RotateSkew:
        items = editItems();
        items.push_back({0, {}});
        if (menu == ViewPopupMenu::RotateSkew)
            items.push_back({32865, QStringLiteral("変形の中心(&C)...")});
        append(items, transformItems());
        return items;
    case ViewPopupMenu::Point:
        return {{32822, QStringLiteral("削除(&D)")},
                {33175, QStringLiteral("数値入力(&N)...")},
                {0, {}},
                {32823, QStringLiteral("コーナーポイントに変換(&C)")},
                {32824, QStringLiteral("スムーズポイントに変換(&S)")},
                {33158, QStringLiteral("輪郭の始点にする(&F)")}};
    case ViewPopupMenu::Segment:
        return {{33187, QStringLiteral("選択(&S)")},
                {33188, QStringLiteral("削除(&D)")},
                {33194, QStringLiteral("反転(&R)")},
                {0, {}},
                {33189, QStringLiteral("極点を追加：上(&U)")},
                {33190, QStringLiteral("極点を追加：下(&B)")},
                {33191, QStringLiteral("極点を追加：左(&L)")},
                {33192, QStringLiteral("極点を追加：右(&I)")},
                {33193, QStringLiteral("極点を追加：上下左右(&A)")}};
    case ViewPopupMenu::GuideLine:
        return {{GuideCommand::Delete, QStringLiteral("削除")},
                {GuideCommand::Properties, QStringLiteral("プロパティ...")},
                {GuideCommand::Lock, QStringLiteral("ロック")}};
    default: return {};
    }
}
