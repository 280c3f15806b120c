// The menu bars as the user meets them: each kind of window shows its own
// menus, every item in its place with the key it shows, and the keys of the
// accelerator table that run the commands. Items are enabled by their
// commands' rules, asked as the menu opens.

#include "app/ChildFrameCodeBar.h"
#include "app/CommandTable.h"
#include "app/FrameMenus.h"
#include "platform/CmdTarget.h"
#include "platform/DocumentShell.h"

#include "common/MainWindowFixture.h"

#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the menu bars and accelerator tables of the running main window with tables written out
// by hand. shownItems goes through the bar's titles and lets collect descend into the submenus,
// bringing each menu up to date before reading it; the MenuBars fixture compares the resulting
// flat list with the expected one by position. Keys take a separate path: the two keysOf functions
// turn the written tables and the live accelerators into sets that can be compared. Further tests
// check enabling in three document states, whether handled commands can be reached, and the
// mnemonics in the menu table itself.
struct ExpectedItem {
    const char* path; // titles and the item's text with the key it shows
    unsigned id;
};

// The File menu with no window open, and behind an embedded-bitmap window.
const ExpectedItem kPlainFile[] = {
    {"ファイル(&F) > OpenTypeフォントの新規作成(&N)...\tCtrl+N", 57600},
    {"ファイル(&F) > 開く(&O)...\tCtrl+O", 57601},
    {"ファイル(&F) > 外字の作成(&G)...\tCtrl+G", 33057},
    {"ファイル(&F) > インストール済みを開く(&T)...", 32860},
    {"ファイル(&F) > 一括コピー(&Y)...", 32872},
    {"ファイル(&F) > 全終了(&Q)", 32848},
    {"ファイル(&F) > アプリケーションの終了(&X)", 57665},
};

// What every bar ends with after its own menus: View's synchronisation,
// Tools, Window and Help (the glyph window's bar adds to these).
const ExpectedItem kCommonTail[] = {
    {"表示(&V) > 他のKivrelを同期する(&Q)...", 33164},
    {"表示(&V) > Mendroを同期する(&T)...", 33195},
    {"ツール(&T) > フォントコントロールパネルの起動(&F)", 32851},
    {"ツール(&T) > 文字コード表の起動(&A)", 32852},
    {"ツール(&T) > マクロ(&M)...", 32889},
    {"ツール(&T) > 前回のマクロを再実行(&P)", 32914},
    {"ツール(&T) > マクロの中止(&S)", 32890},
    {"ツール(&T) > 設定を全て削除(&D)", 33135},
    {"ウィンドウ(&W) > 重ねて表示(&C)", 57650},
    {"ウィンドウ(&W) > 上下に並べて表示(&V)", 57651},
    {"ウィンドウ(&W) > 左右に並べて表示(&H)", 57652},
    {"ウィンドウ(&W) > アイコンの整列(&A)", 57649},
    {"ウィンドウ(&W) > タブで表示(&T)", 33125},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 重ねて表示(&C)", 33169},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 上下に並べて表示(&V)", 33171},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 左右に並べて表示(&H)", 33172},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > タイル状に並べて表示(&T)", 33173},
    {"ウィンドウ(&W) > ウィンドウ(&W)...", 132},
    {"ヘルプ(&H) > ヘルプ目次(&H)", 57667},
    {"ヘルプ(&H) > 状況依存のヘルプ(&C)", 57669},
    {"ヘルプ(&H) > バージョン情報(&A)...", 57664},
};

// Order matters, because expectBar compares by index: an item added to the program's menu has to
// be entered here at the same place. This table is complete in itself and isn't joined with
// kCommonTail, since the common entries are mixed with the glyph window's own; 33186, for example,
// stands between 33125 and the arrange submenu.
const ExpectedItem kGlyphBar[] = {
    {"ファイル(&F) > OpenTypeフォントの新規作成(&N)...\tCtrl+N", 57600},
    {"ファイル(&F) > 開く(&O)...\tCtrl+O", 57601},
    {"ファイル(&F) > 外字の作成(&G)...\tCtrl+G", 33057},
    {"ファイル(&F) > インストール済みを開く(&T)...", 32860},
    {"ファイル(&F) > 閉じる(&C)", 57602},
    {"ファイル(&F) > 上書き保存(&S)\tCtrl+S", 57603},
    {"ファイル(&F) > 名前を付けて保存(&A)...", 57604},
    {"ファイル(&F) > 壁紙(&B)...", 32861},
    {"ファイル(&F) > テンプレートフォント(&F)...", 32862},
    {"ファイル(&F) > インポート(&I) > ビットマップファイル(&B)...", 32863},
    {"ファイル(&F) > インポート(&I) > CSVファイル(&L)...", 32879},
    {"ファイル(&F) > インポート(&I) > 拡張メタファイル(&M)...", 32871},
    {"ファイル(&F) > インポート(&I) > SVGファイル(&V)...", 33067},
    {"ファイル(&F) > インポート(&I) > フォルダ内全てのファイル(&F)...", 33154},
    {"ファイル(&F) > エクスポート(&E) > CSVファイル(&L)...", 32878},
    {"ファイル(&F) > エクスポート(&E) > SVGファイル(&V)...", 33068},
    {"ファイル(&F) > エクスポート(&E) > 1文字Webフォント(&W)...", 33070},
    {"ファイル(&F) > 文字一覧PDFファイルを作成(&D)...", 32900},
    {"ファイル(&F) > 文字一覧テキストファイルを作成(&M)...", 33174},
    {"ファイル(&F) > 一括コピー(&Y)...", 32872},
    {"ファイル(&F) > 一時的にインストールする(&L)", 33080},
    {"ファイル(&F) > 印刷(&P)...", 57607},
    {"ファイル(&F) > 全終了(&Q)", 32848},
    {"ファイル(&F) > アプリケーションの終了(&X)", 57665},
    {"編集(&E) > 元に戻す(&U)\tCtrl+Z", 57643},
    {"編集(&E) > やり直し(&R)\tCtrl+Y", 57644},
    {"編集(&E) > 切り取り(&T)\tCtrl+X", 57635},
    {"編集(&E) > コピー(&C)\tCtrl+C", 57634},
    {"編集(&E) > 貼り付け(&P)\tCtrl+V", 57637},
    {"編集(&E) > 削除(&D)\tDel", 32815},
    {"編集(&E) > すべて選択(&L)\tCtrl+A", 57642},
    {"編集(&E) > 選択解除(&N)\tCtrl+D", 32818},
    {"編集(&E) > グリフ取り込み(&I)...", 32856},
    {"編集(&E) > Y極大点を追加(&Y)\tCtrl+Alt+Y", 33072},
    {"編集(&E) > 太くする(&B)\tCtrl+B", 33197},
    {"編集(&E) > 細くする(&H)\tCtrl+J", 33198},
    {"編集(&E) > 太くする／細くするの設定(&J)...", 33199},
    {"編集(&E) > 逆回り(&S)", 32849},
    {"編集(&E) > 巻き方向を修正(&W)", 32887},
    {"編集(&E) > オーバーラップ輪郭を削除(&V)", 32888},
    {"編集(&E) > オプション(&O)...", 32855},
    {"表示(&V) > 他の文字(&M) > 同じウィンドウ(&S)...\tCtrl+T", 32777},
    {"表示(&V) > 他の文字(&M) > 別ウィンドウ(&A)", 32778},
    {"表示(&V) > 前の文字(&V) > 同じウィンドウ(&S)\tCtrl+PageUp", 32779},
    {"表示(&V) > 前の文字(&V) > 別ウィンドウ(&A)", 32780},
    {"表示(&V) > 次の文字(&X) > 同じウィンドウ(&S)\tCtrl+PageDown", 32781},
    {"表示(&V) > 次の文字(&X) > 別ウィンドウ(&A)", 32782},
    {"表示(&V) > 文字一覧(&H)", 32814},
    {"表示(&V) > 関連文字一覧(&K)", 33119},
    {"表示(&V) > プレビュー(&S)", 33094},
    {"表示(&V) > 数値テーブルを表示(&L)", 1012},
    {"表示(&V) > 拡大(&Z)", 32793},
    {"表示(&V) > 縮小(&O)", 32794},
    {"表示(&V) > 1段階拡大(&I)\tCtrl++", 33045},
    {"表示(&V) > 1段階縮小(&U)\tCtrl+-", 33046},
    {"表示(&V) > ウィンドウに合わせる(&Y)\tCtrl+@", 32795},
    {"表示(&V) > 塗りつぶしで表示(&F)", 32796},
    {"表示(&V) > 制御点を表示(&P)", 32797},
    {"表示(&V) > 制御点番号を表示(&N)", 32812},
    {"表示(&V) > 制御点連結線を表示(&E)", 32969},
    {"表示(&V) > スケールを表示(&C)", 32813},
    {"表示(&V) > グリッド線を表示(&G)", 32799},
    {"表示(&V) > 補助線を表示(&D)", 32798},
    {"表示(&V) > 外接四角形を表示(&J)", 33137},
    {"表示(&V) > テンプレートフォントを表示(&W)", 32801},
    {"表示(&V) > 巻き方向矢印を表示(&R)", 33059},
    {"表示(&V) > 壁紙を表示(&A)", 32800},
    {"表示(&V) > 他のKivrelを同期する(&Q)...", 33164},
    {"表示(&V) > Mendroを同期する(&T)...", 33195},
    {"ツール(&T) > 描画ツールバー(&T) > 選択(&A)\tCtrl+Shift+A", 32772},
    {"ツール(&T) > 描画ツールバー(&T) > なげなわ(&B)\tCtrl+Shift+B", 32803},
    {"ツール(&T) > 描画ツールバー(&T) > 切り取り選択(&C)\tCtrl+Shift+C", 33079},
    {"ツール(&T) > 描画ツールバー(&T) > スクロール(&D)\tCtrl+Shift+D", 32804},
    {"ツール(&T) > 描画ツールバー(&T) > ペン(&E)\tCtrl+Shift+E", 32821},
    {"ツール(&T) > 描画ツールバー(&T) > 直線(&G)\tCtrl+Shift+G", 32805},
    {"ツール(&T) > 描画ツールバー(&T) > 多角形(&H)\tCtrl+Shift+H", 32806},
    {"ツール(&T) > 描画ツールバー(&T) > 長方形(&I)\tCtrl+Shift+I", 32807},
    {"ツール(&T) > 描画ツールバー(&T) > 楕円(&J)\tCtrl+Shift+J", 32808},
    {"ツール(&T) > 描画ツールバー(&T) > 鉛筆(&K)\tCtrl+Shift+K", 32809},
    {"ツール(&T) > 描画ツールバー(&T) > 太鉛筆(&L)\tCtrl+Shift+L", 33078},
    {"ツール(&T) > 描画ツールバー(&T) > 制御点の挿入(&M)\tCtrl+Shift+M", 32850},
    {"ツール(&T) > 描画ツールバー(&T) > 消しゴム(&O)\tCtrl+Shift+O", 32810},
    {"ツール(&T) > 描画ツールバー(&T) > 補助線(&P)\tCtrl+Shift+P", 32811},
    {"ツール(&T) > 描画ツールバー(&T) > 物差し(&Q)\tCtrl+Shift+Q", 33076},
    {"ツール(&T) > 描画ツールバー(&T) > 接着剤(&R)\tCtrl+Shift+R", 32791},
    {"ツール(&T) > 描画ツールバー(&T) > ナイフ(&S)\tCtrl+Shift+S", 32792},
    {"ツール(&T) > 描画ツールバー(&T) > 横方向点揃え(&T)\tCtrl+Shift+T", 32789},
    {"ツール(&T) > 描画ツールバー(&T) > 縦方向点揃え(&U)\tCtrl+Shift+U", 32790},
    {"ツール(&T) > 描画ツールバー(&T) > 横方向鏡面反転(&V)\tCtrl+Shift+V", 32787},
    {"ツール(&T) > 描画ツールバー(&T) > 縦方向鏡面反転(&W)\tCtrl+Shift+W", 32788},
    {"ツール(&T) > 描画ツールバー(&T) > 左右中央(&X)\tCtrl+Shift+X", 32785},
    {"ツール(&T) > 描画ツールバー(&T) > 上下中央(&Y)\tCtrl+Shift+Y", 32786},
    {"ツール(&T) > 描画ツールバー(&T) > 回転・斜体変形(&Z)\tCtrl+Shift+Z", 33176},
    {"ツール(&T) > 補助線(&L) > ファイルから読み込む(&O)...", 32937},
    {"ツール(&T) > 補助線(&L) > ファイルに保存(&F)...", 32936},
    {"ツール(&T) > 補助線(&L) > 初期値として保存(&D)", 32938},
    {"ツール(&T) > 補助線(&L) > すべて削除(&A)", 33120},
    {"ツール(&T) > 書体名文字へのグリフ取り込み(&G)...", 33060},
    {"ツール(&T) > GPOSテーブルのプロポーショナルメトリクス一覧を表示(&O)...", 33181},
    {"ツール(&T) > フォントコントロールパネルの起動(&F)", 32851},
    {"ツール(&T) > 文字コード表の起動(&A)", 32852},
    {"ツール(&T) > マクロ(&M)...", 32889},
    {"ツール(&T) > 前回のマクロを再実行(&P)", 32914},
    {"ツール(&T) > マクロの中止(&S)", 32890},
    {"ツール(&T) > 設定を全て削除(&D)", 33135},
    {"フィルタ(&L) > 太さ変更(&T)", 32902},
    {"フィルタ(&L) > 袋文字(&O)", 32904},
    {"フィルタ(&L) > 白抜き(&W)", 32911},
    {"フィルタ(&L) > 環境設定 > 太さ変更(&T)...", 32903},
    {"フィルタ(&L) > 環境設定 > 袋文字(&O)...", 32905},
    {"設定(&S) > フォント情報(&F)...", 32819},
    {"設定(&S) > 文字情報(&C)...\tCtrl+H", 32820},
    {"設定(&S) > カーニング(&K)...", 33183},
    {"ウィンドウ(&W) > 重ねて表示(&C)", 57650},
    {"ウィンドウ(&W) > 上下に並べて表示(&V)", 57651},
    {"ウィンドウ(&W) > 左右に並べて表示(&H)", 57652},
    {"ウィンドウ(&W) > アイコンの整列(&A)", 57649},
    {"ウィンドウ(&W) > タブで表示(&T)", 33125},
    {"ウィンドウ(&W) > アクティブ タブ（ウィンドウ）以外閉じる(&L)", 33186},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 重ねて表示(&C)", 33169},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 上下に並べて表示(&V)", 33171},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 左右に並べて表示(&H)", 33172},
    {"ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > タイル状に並べて表示(&T)", 33173},
    {"ウィンドウ(&W) > ウィンドウ(&W)...", 132},
    {"ヘルプ(&H) > ヘルプ目次(&H)", 57667},
    {"ヘルプ(&H) > 状況依存のヘルプ(&C)", 57669},
    {"ヘルプ(&H) > バージョン情報(&A)...", 57664},
};

// The bitmap window's own menus; the common ones follow.
const ExpectedItem kBitmapOwn[] = {
    {"ファイル(&F) > OpenTypeフォントの新規作成(&N)...\tCtrl+N", 57600},
    {"ファイル(&F) > 開く(&O)...\tCtrl+O", 57601},
    {"ファイル(&F) > 外字の作成(&G)...\tCtrl+G", 33057},
    {"ファイル(&F) > インストール済みを開く(&T)...", 32860},
    {"ファイル(&F) > ビットマップファイルを開く(&B)...", 32864},
    {"ファイル(&F) > 閉じる(&C)", 57602},
    {"ファイル(&F) > 上書き保存(&S)\tCtrl+S", 57603},
    {"ファイル(&F) > 一括コピー(&Y)...", 32872},
    {"ファイル(&F) > 全終了(&Q)", 32848},
    {"ファイル(&F) > アプリケーションの終了(&X)", 57665},
    {"編集(&E) > 元に戻す(&U)\tCtrl+Z", 57643},
    {"編集(&E) > やり直し(&R)\tCtrl+Y", 57644},
    {"編集(&E) > 切り取り(&T)\tCtrl+X", 57635},
    {"編集(&E) > コピー(&C)\tCtrl+C", 57634},
    {"編集(&E) > 貼り付け(&P)\tCtrl+V", 57637},
    {"編集(&E) > 選択範囲のクリア(&D)\tDel", 32815},
    {"編集(&E) > すべて選択(&L)\tCtrl+A", 57642},
    {"変形(&I) > 反転と回転(&F)...\tCtrl+R", 32962},
    {"変形(&I) > 伸縮と傾き(&S)...\tCtrl+W", 32963},
    {"変形(&I) > 色の反転(&I)\tCtrl+I", 32964},
    {"変形(&I) > キャンパスのサイズ(&A)...\tCtrl+E", 32965},
    {"変形(&I) > すべてクリア(&C)\tCtrl+Shift+N", 32966},
    {"変形(&I) > 背景を不透明にする(&D)", 32967},
};


// The keys of the accelerator table behind each bar, as the menus write them.
struct ExpectedKey {
    // Parsed by KeySequenceFromMenuText, so names such as Num and the doubled plus in Ctrl++ have
    // to follow the spelling that parser takes.
    const char* key;
    unsigned id;
};

// The order of entries is free here, unlike in the item tables, because keysOf puts them into a
// set.
const ExpectedKey kPlainKeys[] = {
    {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+G", 33057},
};

// One command may stand here under several keys: 33045 has Ctrl++, Ctrl+Shift++ and Ctrl+Num++.
// Entries such as Alt+Del for 33073 and F4 for 33159 have no item in kGlyphBar, so this table
// can't be derived from the menu texts.
const ExpectedKey kGlyphKeys[] = {
    {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+G", 33057}, {"Ctrl+S", 57603}, {"Ctrl+Z", 57643}, {"Alt+Backspace", 57643}, {"Ctrl+Y", 57644}, {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637}, {"Shift+Ins", 57637}, {"Del", 32815}, {"Ctrl+A", 57642}, {"Ctrl+D", 32818}, {"Ctrl+Alt+Y", 33072}, {"Ctrl+B", 33197}, {"Ctrl+J", 33198}, {"Ctrl+T", 32777}, {"Ctrl+PageUp", 32779}, {"Ctrl+PageDown", 32781}, {"Ctrl++", 33045}, {"Ctrl+Shift++", 33045}, {"Ctrl+Num++", 33045}, {"Ctrl+-", 33046}, {"Ctrl+Num+-", 33046}, {"Ctrl+@", 32795}, {"Ctrl+Shift+A", 32772}, {"Ctrl+Shift+B", 32803}, {"Ctrl+Shift+C", 33079}, {"Ctrl+Shift+D", 32804}, {"Ctrl+Shift+E", 32821}, {"Ctrl+Shift+G", 32805}, {"Ctrl+Shift+H", 32806}, {"Ctrl+Shift+I", 32807}, {"Ctrl+Shift+J", 32808}, {"Ctrl+Shift+K", 32809}, {"Ctrl+Shift+L", 33078}, {"Ctrl+Shift+M", 32850}, {"Ctrl+Shift+O", 32810}, {"Ctrl+Shift+P", 32811}, {"Ctrl+Shift+Q", 33076}, {"Ctrl+Shift+R", 32791}, {"Ctrl+Shift+S", 32792}, {"Ctrl+Shift+T", 32789}, {"Ctrl+Shift+U", 32790}, {"Ctrl+Shift+V", 32787}, {"Ctrl+Shift+W", 32788}, {"Ctrl+Shift+X", 32785}, {"Ctrl+Shift+Y", 32786}, {"Ctrl+Shift+Z", 33176}, {"Ctrl+H", 32820}, {"Alt+Del", 33073}, {"F5", 32793}, {"Shift+F5", 32793}, {"F6", 32794}, {"Shift+F6", 32794}, {"F4", 33159}, {"Ctrl+Shift+PageUp", 32779}, {"Ctrl+Shift+PageDown", 32781},
};

// The ids here have to agree with the bitmap window's items, not just the keys: Del must lead to
// 32815 and Ctrl+A to 57642 for the sets to match.
const ExpectedKey kBitmapKeys[] = {
    {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+G", 33057}, {"Ctrl+S", 57603}, {"Ctrl+Z", 57643}, {"Alt+Backspace", 57643}, {"Ctrl+Y", 57644}, {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637}, {"Shift+Ins", 57637}, {"Del", 32815}, {"Ctrl+A", 57642},
};

// Builds the comparable form of a written table. A key is parsed and turned back into text, so its
// spelling in the table needn't be the one Qt uses. An empty sequence would give empty text and
// could merge with another of the same id, which is why the key test looks for empty sequences
// among the glyph keys separately.
std::set<std::pair<QString, unsigned>> keysOf(std::span<const ExpectedKey> expected)
{
    std::set<std::pair<QString, unsigned>> keys;
    for (const ExpectedKey& key : expected)
        keys.insert({KeySequenceFromMenuText(QString::fromUtf8(key.key)).toString(), key.id});
    return keys;
}

// Builds the same form from the live accelerators. An action can carry several shortcuts, and each
// becomes a pair of its own: one action with Ctrl+Z and Alt+Backspace for 57643 gives two entries.
// The id comes from the property set on the accelerator, not from CommandIdOf as for menu items.
std::set<std::pair<QString, unsigned>> keysOf(const QList<QAction*>& accelerators)
{
    std::set<std::pair<QString, unsigned>> keys;
    for (QAction* action : accelerators) {
        for (const QKeySequence& key : action->shortcuts())
            keys.insert({key.toString(), action->property("kivrelAcceleratorId").toUInt()});
    }
    return keys;
}

// Stands in the File menu while there are no recent files.
constexpr unsigned kRecentFilesPlaceholder = 57616;

// One leaf of the walked menu bar. The action pointer is borrowed from the live menu, so a list is
// meant to be used soon after it was collected, before windows open or close.
struct ShownItem {
    QString path;
    unsigned id = 0;
    QAction* action = nullptr;
};

// Walks the shown menu bar as a user opens it: each menu is brought up to
// date as it opens. The list of recent files is left to its own test.
void collect(QMenu* menu, const QString& prefix, std::vector<ShownItem>& out)
{
    // Emitted by hand because no menu pops up here. It has to come before actions() is read, since
    // the connected handlers may change the entries, their texts and their enabled state.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        // Separators and hidden entries are dropped along with the recent files, so a separator
        // added to a menu doesn't shift the indexes that expectBar compares.
        if (action->isSeparator() || !action->isVisible() || action->property("kivrelRecentEntry").toBool()
            || CCmdTarget::CommandIdOf(*action) == kRecentFilesPlaceholder)
            continue;
        // From the prefix ファイル(&F), the submenu インポート(&I) gets the path "ファイル(&F) > インポート(&I)",
        // and its items add one more part to that. A submenu passes its path down but makes no
        // entry itself. The shown key after the tab is part of the action's text and so of the
        // path.
        const QString path = prefix + QStringLiteral(" > ") + action->text();
        if (action->menu())
            collect(action->menu(), path, out);
        else
            out.push_back({path, CCmdTarget::CommandIdOf(*action), action});
    }
}

// Walks depth first, so a submenu's leaves stand in the list where the submenu stands in its menu;
// the expected tables are written in that order. A title without a menu behind it is passed over.
std::vector<ShownItem> shownItems(QMenuBar& bar)
{
    std::vector<ShownItem> items;
    for (QAction* top : bar.actions()) {
        if (top->menu())
            collect(top->menu(), top->text(), items);
    }
    return items;
}

class MenuBars : public MainWindowTest {
protected:
    // Walks the bar anew at each call and so runs the menus' update handlers again. Nothing is
    // kept from an earlier call, which lets a test call it after a change and see the new state.
    std::vector<ShownItem> shown() { return shownItems(*main().menuBar()); }
    // The shown item of a command, or null.
    QAction* item(unsigned id)
    {
        for (const ShownItem& shownItem : shown()) {
            if (shownItem.id == id)
                return shownItem.action;
        }
        return nullptr;
    }
    void expectBar(std::span<const ExpectedItem> expected)
    {
        const std::vector<ShownItem> items = shown();
        // A size mismatch ends expectBar here, which keeps the loop from reading past the end of
        // the shorter list. It ends this helper alone: the calling test carries on with its next
        // statement.
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(items[i].path, QString::fromUtf8(expected[i].path)) << i;
            EXPECT_EQ(items[i].id, expected[i].id) << expected[i].path;
        }
    }
};

// Copies the items of both spans. The paths inside are pointers to string literals, so the copies
// stay valid for the whole run.
std::vector<ExpectedItem> joined(std::span<const ExpectedItem> first, std::span<const ExpectedItem> second)
{
    std::vector<ExpectedItem> items(first.begin(), first.end());
    items.insert(items.end(), second.begin(), second.end());
    return items;
}

// Built at program start from the constant tables above. The 7 File entries and the 21 common ones
// make 28 items for the empty frame.
const std::vector<ExpectedItem> kPlainBar = joined(kPlainFile, kCommonTail);
// Here 23 items of the bitmap window's own come before the 21 common ones, 44 in all.
const std::vector<ExpectedItem> kBitmapBar = joined(kBitmapOwn, kCommonTail);

TEST_F(MenuBars, TheEmptyFrameShowsTheFileViewToolsWindowAndHelpMenus)
{
    expectBar(kPlainBar);
}

TEST_F(MenuBars, AGlyphWindowBringsTheFontMenusAndClosingItTakesThemAway)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    expectBar(kGlyphBar);
    glyphFrame()->close();
    settle();
    // Compares with the complete plain table again, so a glyph menu left behind would already fail
    // on the item count.
    expectBar(kPlainBar);
}

TEST_F(MenuBars, ABitmapWindowBringsItsTransformMenuWhichLeavesWithIt)
{
    ASSERT_NE(main().OpenBitmapDocument(scanImage()), nullptr);
    settle();
    expectBar(kBitmapBar);
    main().MDIGetActive()->close();
    settle();
    // The 変形 items stand in kBitmapOwn and not in the plain table, so this comparison also shows
    // that they have gone.
    expectBar(kPlainBar);
}

TEST_F(MenuBars, ABitmapTabOverAMaximisedGlyphWindowTakesItsTransformMenuWhenItCloses)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    glyphFrame()->showMaximized();
    settle();
    ASSERT_NE(main().OpenBitmapDocument(scanImage()), nullptr);
    settle();
    // Guards the scenario: if the windows weren't in tabs, the steps below could pass without
    // trying the case the test is named for.
    ASSERT_TRUE(main().m_bTabs);
    expectBar(kBitmapBar);
    main().MDIGetActive()->close();
    // The glyph window comes back to the front once the closed tab is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        // Both conditions are needed. glyphFrame() can be null while the other window is in front,
        // and the item count tells the glyph bar from the bitmap bar with its 44 items. The count
        // says nothing about the contents, so expectBar still follows the wait.
        return glyphFrame() != nullptr && shown().size() == std::size(kGlyphBar);
    }, 30000)) << "waited for the glyph window's menus";
    expectBar(kGlyphBar);
}

TEST_F(MenuBars, EachBarHasTheKeysItsMenusShow)
{
    // The sets must be equal, so the comparison works in both directions: a key missing from the
    // program's table fails, and so does a key added there without an entry here.
    EXPECT_EQ(keysOf(main().menus().AcceleratorsOf(kNoDocumentMenu)), keysOf(kPlainKeys));
    EXPECT_EQ(keysOf(main().menus().AcceleratorsOf(kFontMenu)), keysOf(kGlyphKeys));
    EXPECT_EQ(keysOf(main().menus().AcceleratorsOf(kBitmapMenu)), keysOf(kBitmapKeys));
    // Every key parses: none is lost to a misspelt name.
    for (const ExpectedKey& key : kGlyphKeys)
        EXPECT_FALSE(KeySequenceFromMenuText(QString::fromUtf8(key.key)).isEmpty()) << key.key;
}

// Items of the glyph window's menus in three states of the document: as
// opened, after an edit, and in gaiji mode.
struct EnableCase {
    unsigned id;
    bool opened;
    bool edited;
    // Taken after the edit was undone and with gaiji mode on, so two things differ from the edited
    // state. That is why redo (57644) is true in this column while undo (57643) is false again.
    bool gaiji;
};

// A row reads as one command over time. 57642 goes true, false, true, because the deletion leaves
// nothing to select and the undo brings the outline back. 33080 goes true, true, false: the edit
// doesn't touch it, while gaiji mode turns it off.
const EnableCase kEnableCases[] = {
    {57603, false, true, false}, // 上書き保存
    {57604, true, true, false},  // 名前を付けて保存
    {57643, false, true, false}, // 元に戻す
    {57644, false, false, true}, // やり直し: the edit was undone
    {57634, false, false, false}, // コピー: nothing selected
    {32815, false, false, false}, // 削除
    {57642, true, false, true},  // すべて選択: the edit emptied the glyph
    {33072, true, false, true},  // Y極大点を追加
    {33199, true, true, true},   // 太くする／細くするの設定
    {32819, true, true, true},   // フォント情報
    {32820, true, true, false},  // 文字情報
    {33183, true, true, true},   // カーニング: the font has GPOS
    {32814, true, true, false},  // 文字一覧
    {33119, true, true, false},  // 関連文字一覧
    {33080, true, true, false},  // 一時的にインストールする
    {32900, true, true, false},  // 文字一覧PDFファイルを作成
    {33060, true, true, false},  // 書体名文字へのグリフ取り込み
    {33186, false, false, false}, // 他のウィンドウを閉じる: one window
    {32890, false, false, false}, // マクロの中止: none runs
};

TEST_F(MenuBars, ItemsFollowTheirCommandsRulesInEachStateOfTheDocument)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    // Copies plain bools out of the actions, so a snapshot keeps its values while later commands
    // change the live items. If an id were shown twice, the state of its last item would remain.
    auto states = [this] {
        std::map<unsigned, bool> enabled;
        for (const ShownItem& item : shown())
            enabled[item.id] = item.action->isEnabled();
        return enabled;
    };
    const std::map<unsigned, bool> opened = states();
    // The order matters: 57642 selects the whole glyph and 32815 then deletes the selection.
    // Without the first command there would be nothing to delete, and the document wouldn't become
    // modified.
    main().RunCommand(57642);
    main().RunCommand(32815);
    ASSERT_TRUE(doc->IsModified());
    const std::map<unsigned, bool> edited = states();
    // The undo gives the glyph its outline back, so that the third snapshot shows すべて選択 enabled.
    // The modified flag is then cleared explicitly, so the save item is looked at in a document
    // that counts as unchanged.
    main().RunCommand(57643);
    doc->SetModifiedFlag(false);
    state().bGaijiMode = true;
    const std::map<unsigned, bool> gaiji = states();
    for (const EnableCase& item : kEnableCases) {
        // Tests the first snapshot for the id before reading it. In the other two, at() throws if
        // the item has left the menu, which GoogleTest reports as a failure of the test.
        ASSERT_TRUE(opened.contains(item.id)) << item.id;
        EXPECT_EQ(opened.at(item.id), item.opened) << item.id;
        EXPECT_EQ(edited.at(item.id), item.edited) << item.id;
        EXPECT_EQ(gaiji.at(item.id), item.gaiji) << item.id;
    }
}

// Every command some window handles is within the user's reach: a menu
// item, a key, a bar button, a pop-up menu, or one of the few commands that
// only their id reaches.
TEST_F(MenuBars, EveryHandledCommandCanBeReached)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    // Kept now, before the bitmap window comes to the front, because the code bar is asked for its
    // buttons further down and glyphFrame() may not return this frame by then.
    CChildFrame* glyph = glyphFrame();
    ASSERT_NE(main().OpenBitmapDocument(scanImage()), nullptr);
    settle();

    // Starts with the commands that are reached by id alone. The blocks below do nothing but add
    // to this set, so their order among themselves doesn't matter.
    std::set<unsigned> reached(IdOnlyCommands().begin(), IdOnlyCommands().end());
    for (MenuBarKind kind : {kNoDocumentMenu, kFontMenu, kBitmapMenu, kEmbeddedBitmapMenu}) {
        for (QMenu* menu : main().menus().MenusOf(kind)) {
            // Searches the menu's object tree, submenus included, without opening anything.
            // Whether an item is visible or enabled therefore plays no part in whether its command
            // counts as reachable.
            for (QAction* action : menu->findChildren<QAction*>())
                reached.insert(CCmdTarget::CommandIdOf(*action));
        }
        for (QAction* key : main().menus().AcceleratorsOf(kind))
            reached.insert(key->property("kivrelAcceleratorId").toUInt());
    }
    for (QAction* action : main().findChildren<QAction*>()) {
        // An action that was created but placed on no widget has no associated objects. Counting
        // it would call a command reachable that the user can't get at.
        if (!action->associatedObjects().isEmpty())
            reached.insert(CCmdTarget::CommandIdOf(*action));
    }
    // An id is credited when its button is found on the glyph window's code bar, so taking a
    // button away there can make this test fail.
    for (unsigned id : {1012u, 32774u, 32773u, 32775u})
        if (glyph->codeBar()->button(id))
            reached.insert(id);
    // The bitmap window's bar names its buttons by their commands.
    for (QPushButton* button : main().findChildren<QPushButton*>()) {
        // Buttons whose object name isn't a number are left out through this flag; without it they
        // would add the id 0 that toUInt returns on failure.
        bool isId = false;
        const unsigned id = button->objectName().toUInt(&isId);
        if (isId)
            reached.insert(id);
    }
    for (const PopupItemDef& item : PopupItemTable())
        reached.insert(item.id);

    // Items of lists the program fills as they open: recent files, the
    // glyph window's recently shown characters, the remembered characters of
    // the view bar's drop-downs, the zoom steps of the status bar's button,
    // the export plug-ins and the bars' customise drop-downs.
    const std::pair<unsigned, unsigned> filledLists[] = {
        {57616, 57631}, {33001, 33040}, {32975, 32998}, {33139, 33153}, {32918, 32927}, {122, 125},
    };
    // Both ends of a range belong to it: 57616 to 57631 covers 16 ids.
    auto inFilledList = [&filledLists](unsigned id) {
        return std::any_of(std::begin(filledLists), std::end(filledLists),
                           [id](const auto& range) { return id >= range.first && id <= range.second; });
    };
    // What the route handles with a glyph window active, then a bitmap window.
    for (QMdiSubWindow* window : main().mdiArea()->subWindowList()) {
        main().mdiArea()->setActiveSubWindow(window);
        settle();
        // Tries the ids 1 to 65535 on the command route of the window just made active.
        // QueryHandler asks whether there is a handler without running the command. Ids nobody
        // handles are passed over, and a handled one has to be in the reached set or in one of the
        // filled lists. A new command without a menu item, key or button thus fails here with its
        // number.
        for (unsigned id = 1; id < 0x10000; ++id) {
            if (main().OnCmdMsg(id, CmdCode::QueryHandler, nullptr) && !inFilledList(id))
                EXPECT_TRUE(reached.contains(id)) << "command " << id << " cannot be reached";
        }
    }
}

// Within one menu of a bar, no two items share a mnemonic: the letter reaches
// one item.
TEST(MenuBarTable, NoTwoItemsOfAMenuShareAMnemonic)
{
    for (MenuBarKind kind : {kNoDocumentMenu, kFontMenu, kBitmapMenu, kEmbeddedBitmapMenu}) {
        // Begins empty for each kind of bar. One row of the table can serve several bars, as its
        // bars member is a bit mask, and items that never appear in the same bar may share a
        // letter.
        std::map<QString, std::map<QChar, QString>> letters; // menu path -> letter -> item
        for (const MenuItemDef& item : MenuItemTable()) {
            if (!(item.bars & kind))
                continue;
            QStringList path = QString::fromUtf8(item.path).split(QStringLiteral(" > "));
            // Each part of the path counts as an entry of the menu above it. For "ファイル(&F) >
            // 開く(&O)...", depth 0 enters F under the empty path, which stands for the bar itself,
            // and depth 1 enters O under ファイル(&F).
            for (qsizetype depth = 0; depth < path.size(); ++depth) {
                const QString& text = path[depth];
                const qsizetype amp = text.indexOf(QStringLiteral("(&"));
                // Entries without a mnemonic, such as 環境設定, can't clash and are passed over.
                if (amp < 0)
                    continue;
                const QString menu = path.mid(0, depth).join(QStringLiteral(" > "));
                // The offset of 2 steps over the bracket and the ampersand. Upper case makes (&f)
                // and (&F) count as the same letter.
                const QChar letter = text[amp + 2].toUpper();
                const QString seen = letters[menu][letter];
                // An empty string means that the letter is new in this menu. The same text may
                // turn up again without a clash, because a submenu's title recurs in the path of
                // each item below it: インポート(&I) is entered once for every import command.
                EXPECT_TRUE(seen.isEmpty() || seen == text)
                    << menu.toStdString() << ": " << seen.toStdString() << " and " << text.toStdString();
                letters[menu][letter] = text;
            }
        }
    }
}

} // namespace
