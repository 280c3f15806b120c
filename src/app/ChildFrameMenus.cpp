/*
 * Adds the glyph window's commands to the main window's menu bar, reusing menus that already exist
 * and creating the others. InstallGlyphFrameMenus does its work once per menu bar and goes through
 * the File, View, Settings and Tools menus in turn. The static tables supply the longer runs of
 * items, in menu order, and addItem turns each entry into a command of the main frame.
 */
#include "app/ChildFrameMenus.h"

#include "app/ChildFrameCodeBar.h"
#include "app/ChildFrameCommandIds.h"
#include "app/GlyphFileMenus.h"
#include "app/MyApp.h"
#include "app/MainFrame.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// One menu entry. The strings are UTF-8 literals, and an empty shortcut yields an empty key
// sequence, so the action gets no key.
struct MenuItem {
    unsigned id;
    const char* text;
    const char* shortcut;
};

// Text with its mnemonic, as the menus show it; the accelerator is the
// action's shortcut.
constexpr MenuItem kDrawingTools[] = {
    {32772, "選択(&A)", "Ctrl+Shift+A"},          {32807, "長方形(&I)", "Ctrl+Shift+I"},
    {32808, "楕円(&J)", "Ctrl+Shift+J"},          {32805, "直線(&G)", "Ctrl+Shift+G"},
    {32806, "多角形(&H)", "Ctrl+Shift+H"},        {32790, "縦方向点揃え(&U)", "Ctrl+Shift+U"},
    {32789, "横方向点揃え(&T)", "Ctrl+Shift+T"},  {32809, "鉛筆(&K)", "Ctrl+Shift+K"},
    {33078, "太鉛筆(&L)", "Ctrl+Shift+L"},        {32850, "制御点の挿入(&M)", "Ctrl+Shift+M"},
    {32811, "補助線(&P)", "Ctrl+Shift+P"},        {33076, "物差し(&Q)", "Ctrl+Shift+Q"},
    {32810, "消しゴム(&O)", "Ctrl+Shift+O"},      {32804, "スクロール(&D)", "Ctrl+Shift+D"},
    {32803, "なげなわ(&B)", "Ctrl+Shift+B"},      {32821, "ペン(&E)", "Ctrl+Shift+E"},
    {33079, "切り取り選択(&C)", "Ctrl+Shift+C"},  {32792, "ナイフ(&S)", "Ctrl+Shift+S"},
    {32791, "接着剤(&R)", "Ctrl+Shift+R"},        {33176, "回転・斜体変形(&Z)", "Ctrl+Shift+Z"},
};

constexpr MenuItem kDisplaySwitches[] = {
    {FrameCmd::DispFill, "塗りつぶしで表示(&F)", ""},
    {FrameCmd::DispPointMark, "制御点を表示(&P)", ""},
    {FrameCmd::DispPointText, "制御点番号を表示(&N)", ""},
    {FrameCmd::DispConnectLine, "制御点連結線を表示(&E)", ""},
    {FrameCmd::DispScale, "スケールを表示(&C)", ""},
    {FrameCmd::DispGridLine, "グリッド線を表示(&G)", ""},
    {FrameCmd::DispGuideLines, "補助線を表示(&D)", ""},
    {FrameCmd::DispBoundingBox, "外接四角形を表示(&J)", ""},
    {FrameCmd::DispTemplateFont, "テンプレートフォントを表示(&W)", ""},
    {FrameCmd::DispContourStartMark, "巻き方向矢印を表示(&R)", ""},
    {FrameCmd::DispWallpaper, "壁紙を表示(&A)", ""},
};

// Dynamic property set on the menu bar once the items are installed.
const char kInstalledMark[] = "kivrelGlyphMenus";

// The document's sheets and lists.
constexpr unsigned kFontInfoCommand = 32819;
constexpr unsigned kCharInfoCommand = 32820;
constexpr unsigned kKerningCommand = 33183;
constexpr unsigned kPropoMetricsListCommand = 33181;

// The menu of the bar with that title, made before `before` when missing.
QMenu* menuTitled(QMenuBar& bar, const QString& title, const QString& before)
{
    // The title must match exactly, including the mnemonic such as (&F); otherwise a second menu
    // is made beside the existing one. Actions without a submenu are passed over.
    for (QAction* action : bar.actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    auto* menu = new QMenu(title, &bar);
    QAction* beforeAction = nullptr;
    for (QAction* action : bar.actions()) {
        if (action->text() == before)
            beforeAction = action;
    }
    // When no action is titled `before`, beforeAction is still null and Qt appends the menu at the
    // end of the bar. The bar is the new menu's parent and so deletes it.
    bar.insertMenu(beforeAction, menu);
    return menu;
}

QAction* addItem(CMainFrame& main, QMenu* menu, const MenuItem& item)
{
    const QString shortcut = QString::fromUtf8(item.shortcut);
    QAction* action = main.AddCommand(menu, item.id, QString::fromUtf8(item.text), QKeySequence(shortcut));
    // Items are checkable by default so that they can show a switch or the current tool; zooming
    // out and the two zoom steps are the exceptions. A new one-shot command added through here
    // needs to join this list, or it will toggle a check mark when chosen.
    action->setCheckable(item.id != FrameCmd::ZoomOut && item.id != FrameCmd::ZoomStepUp
                         && item.id != FrameCmd::ZoomStepDown);
    return action;
}

void addZoomItems(CMainFrame& main, QMenu* view)
{
    // setShortcuts replaces the whole list, so the plain key given to addItem has to be repeated
    // along with its Shift form.
    QAction* zoomIn = addItem(main, view, {FrameCmd::ZoomIn, "拡大(&Z)", "F5"});
    // Shift with the key doubles instead of choosing the zoom tool.
    zoomIn->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::SHIFT | Qt::Key_F5)});
    QAction* zoomOut = addItem(main, view, {FrameCmd::ZoomOut, "縮小(&O)", "F6"});
    zoomOut->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    QAction* stepUp = addItem(main, view, {FrameCmd::ZoomStepUp, "1段階拡大(&I)", ""});
    // Some keyboards need Shift to type a plus, and the keypad key carries its own modifier, so
    // each form is listed separately.
    stepUp->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                          QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
    QAction* stepDown = addItem(main, view, {FrameCmd::ZoomStepDown, "1段階縮小(&U)", ""});
    stepDown->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
    addItem(main, view, {FrameCmd::FitToWindow, "ウィンドウに合わせる(&Y)", "Ctrl+@"});
    // F4 has no menu item: fit to the window, then zoom.
    main.AddCommand(&main, FrameCmd::FitThenZoom, QStringLiteral("F4"), QKeySequence(Qt::Key_F4));
}

} // namespace

void InstallGlyphFrameMenus(CMainFrame& main)
{
    QMenuBar* bar = main.menuBar();
    // A property that was never set reads as false, so only the first call for this bar goes on.
    // Without this test each further call would add all the items again.
    if (bar->property(kInstalledMark).toBool())
        return;
    bar->setProperty(kInstalledMark, true);
    const QString window = QStringLiteral("ウィンドウ(&W)");

    QMenu* file = menuTitled(*bar, QStringLiteral("ファイル(&F)"), window);
    QAction* firstSeparator = nullptr;
    // Finds the end of the menu's first group, where the two new items belong. It stays null when
    // the menu has no separator.
    for (QAction* action : file->actions()) {
        if (action->isSeparator() && !firstSeparator)
            firstSeparator = action;
    }
    QAction* wallpaper = main.AddCommand(file, FrameCmd::Wallpaper, QStringLiteral("壁紙(&B)..."));
    QAction* templateFont = main.AddCommand(file, FrameCmd::TemplateFont, QStringLiteral("テンプレートフォント(&F)..."));
    // insertAction moves an action the menu already holds instead of doubling it. Both go directly
    // before the separator, so the wallpaper item stays ahead of the template font; without a
    // separator they are left where AddCommand put them.
    if (firstSeparator) {
        file->insertAction(firstSeparator, wallpaper);
        file->insertAction(firstSeparator, templateFont);
    }
    // Without an application object an empty list of export menus is passed.
    InstallGlyphFileMenus(main, *file, firstSeparator, CMyApp::Get() ? CMyApp::Get()->m_ExportMenuDefs : std::vector<ExportMenuDef>());

    QMenu* view = menuTitled(*bar, QStringLiteral("表示(&V)"), window);
    addItem(main, view, {CodeBarId::PointTable, "数値テーブルを表示(&L)", ""});
    view->addSeparator();
    addZoomItems(main, view);
    view->addSeparator();
    for (const MenuItem& item : kDisplaySwitches)
        addItem(main, view, item);
    // The glyph's embedded bitmaps, when the font has them.
    view->addSeparator();
    addItem(main, view, {32876, "ビットマップフォント(&B)", ""});

    // Kept in a variable because it serves twice: as the position for the settings menu and as the
    // title looked up below. The two have to be identical.
    const QString tools = QStringLiteral("ツール(&T)");
    QMenu* settings = menuTitled(*bar, QStringLiteral("設定(&S)"), tools);
    // These go to AddCommand directly, not through addItem, so they are not made checkable here.
    main.AddCommand(settings, kFontInfoCommand, QStringLiteral("フォント情報(&F)..."));
    main.AddCommand(settings, kCharInfoCommand, QStringLiteral("文字情報(&C)..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    main.AddCommand(settings, kKerningCommand, QStringLiteral("カーニング(&K)..."));

    QMenu* toolMenu = menuTitled(*bar, tools, window);
    // The drawing tools get a submenu of their own, filled in table order.
    QMenu* drawing = toolMenu->addMenu(QStringLiteral("描画ツールバー(&T)"));
    for (const MenuItem& item : kDrawingTools)
        addItem(main, drawing, item);
    main.AddCommand(toolMenu, kPropoMetricsListCommand,
                    QStringLiteral("GPOSテーブルのプロポーショナルメトリクス一覧を表示(&O)..."));
    addItem(main, toolMenu, {33060, "書体名文字へのグリフ取り込み(&G)...", ""});
}
