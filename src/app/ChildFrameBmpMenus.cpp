/*
 * Adds the bitmap transform menu to the main menu bar once, with a property on the bar recording
 * that it is there.
 */
#include "app/ChildFrameBmpMenus.h"

#include "app/MainFrame.h"

#include <QMenuBar>

namespace {

struct TransformItem {
    unsigned id;
    const char* text;
    const char* keys;
};

constexpr TransformItem kTransformItems[] = {
    {32962, "反転と回転(&F)...", "Ctrl+R"},   {32963, "伸縮と傾き(&S)...", "Ctrl+W"},
    {32964, "色の反転(&I)", "Ctrl+I"},        {32965, "キャンパスのサイズ(&A)...", "Ctrl+E"},
    {32966, "すべてクリア(&C)", "Ctrl+Shift+N"}, {32967, "背景を不透明にする(&D)", ""},
};

// The mark lives on the menu bar itself, so it lasts exactly as long as the menu it stands for.
const char kInstalledMark[] = "kivrelBitmapMenus";

} // namespace

void InstallBitmapFrameMenus(CMainFrame& main)
{
    QMenuBar* bar = main.menuBar();
    if (bar->property(kInstalledMark).toBool())
        return;
    bar->setProperty(kInstalledMark, true);
    QAction* before = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == QStringLiteral("ウィンドウ(&W)"))
            before = action;
    auto* menu = new QMenu(QStringLiteral("変形(&I)"), bar);
    // With no matching caption found, the null position makes Qt append the menu at the end.
    bar->insertMenu(before, menu);
    for (const TransformItem& item : kTransformItems) {
        QString text = QString::fromUtf8(item.text);
        // Qt shows the text after a tab in the shortcut column.
        if (*item.keys)
            text += QLatin1Char('\t') + QLatin1String(item.keys);
        QAction* action = main.AddCommand(menu, item.id, text);
        action->setCheckable(item.id == 32967);
    }
}
