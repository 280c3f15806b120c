/*
 * Holds the menus, pop-ups and keys as constant tables and hands them out as read-only spans. Each
 * menu bar row carries a mask of the bars that show it, a path of titles that places it, and the
 * command id it sends; a pop-up row carries a menu number in place of the mask. The id is what
 * ties the tables together: the same command may stand in a bar, in several pop-ups and among the
 * extra keys. Nothing here runs a command or changes after start-up, so adding one means adding
 * its row and handling its id elsewhere.
 */
#include "app/CommandTable.h"

#include <array>

namespace {

// All four bar bits, 1 + 2 + 4 + 8 = 15. The bar without a document and the embedded-bitmap bar
// have no short name here because no row is theirs alone: they show exactly the kAll rows. A new
// bar kind needs its bit in kEveryMenu as well, or the common rows would be missing from it.
constexpr unsigned kAll = kEveryMenu;
constexpr unsigned kFont = kFontMenu;
constexpr unsigned kBitmap = kBitmapMenu;
// The mask 2 | 4 = 6. A row belongs to a bar when the two share a bit: 6 & 4 is 4, so the bitmap
// bar has Close, while 6 & 1 is 0, so the bar without a document has not. Separators carry masks
// too, chosen so that on no bar a menu starts with one or shows two in a row. When a row's mask
// changes, check the separators around it for every bar.
constexpr unsigned kFontAndBitmap = kFontMenu | kBitmapMenu;

// In menu order, bar by bar: each bar shows the rows that name it, in the
// order they stand here.
constexpr MenuItemDef kMenuItems[] = {
    // ---- ファイル ----
    {kAll, "ファイル(&F) > OpenTypeフォントの新規作成(&N)...", 57600, "Ctrl+N"},
    {kAll, "ファイル(&F) > 開く(&O)...", 57601, "Ctrl+O"},
    {kAll, "ファイル(&F) > 外字の作成(&G)...", 33057, "Ctrl+G"},
    {kAll, "ファイル(&F) > インストール済みを開く(&T)...", 32860},
    {kBitmap, "ファイル(&F) > ビットマップファイルを開く(&B)...", 32864},
    {kFontAndBitmap, "ファイル(&F) > 閉じる(&C)", 57602},
    {kFontAndBitmap, "ファイル(&F) > -", 0},
    {kFontAndBitmap, "ファイル(&F) > 上書き保存(&S)", 57603, "Ctrl+S"},
    {kFont, "ファイル(&F) > 名前を付けて保存(&A)...", 57604},
    {kFont, "ファイル(&F) > -", 0},
    {kFont, "ファイル(&F) > 壁紙(&B)...", 32861},
    {kFont, "ファイル(&F) > テンプレートフォント(&F)...", 32862},
    {kFont, "ファイル(&F) > -", 0},
    {kFont, "ファイル(&F) > インポート(&I) > ビットマップファイル(&B)...", 32863},
    {kFont, "ファイル(&F) > インポート(&I) > CSVファイル(&L)...", 32879},
    {kFont, "ファイル(&F) > インポート(&I) > 拡張メタファイル(&M)...", 32871},
    {kFont, "ファイル(&F) > インポート(&I) > SVGファイル(&V)...", 33067},
    {kFont, "ファイル(&F) > インポート(&I) > フォルダ内全てのファイル(&F)...", 33154},
    {kFont, "ファイル(&F) > エクスポート(&E) > CSVファイル(&L)...", 32878},
    {kFont, "ファイル(&F) > エクスポート(&E) > SVGファイル(&V)...", 33068},
    {kFont, "ファイル(&F) > エクスポート(&E) > 1文字Webフォント(&W)...", 33070, "", kExportPlugInsFollow},
    {kFont, "ファイル(&F) > 文字一覧PDFファイルを作成(&D)...", 32900},
    {kFont, "ファイル(&F) > 文字一覧テキストファイルを作成(&M)...", 33174},
    {kAll, "ファイル(&F) > -", 0},
    {kAll, "ファイル(&F) > 一括コピー(&Y)...", 32872},
    {kFont, "ファイル(&F) > 一時的にインストールする(&L)", 33080},
    {kFont, "ファイル(&F) > -", 0},
    {kFont, "ファイル(&F) > 印刷(&P)...", 57607},
    {kAll, "ファイル(&F) > -", 0},
    {kAll, "ファイル(&F) > 最近使ったファイル", 57616, "", kRecentFileList},
    {kAll, "ファイル(&F) > -", 0},
    {kAll, "ファイル(&F) > 全終了(&Q)", 32848},
    {kAll, "ファイル(&F) > アプリケーションの終了(&X)", 57665},

    // ---- 編集 ----
    {kFontAndBitmap, "編集(&E) > 元に戻す(&U)", 57643, "Ctrl+Z Alt+Backspace"},
    {kFontAndBitmap, "編集(&E) > やり直し(&R)", 57644, "Ctrl+Y"},
    {kFontAndBitmap, "編集(&E) > -", 0},
    {kFontAndBitmap, "編集(&E) > 切り取り(&T)", 57635, "Ctrl+X Shift+Del"},
    {kFontAndBitmap, "編集(&E) > コピー(&C)", 57634, "Ctrl+C Ctrl+Ins"},
    {kFontAndBitmap, "編集(&E) > 貼り付け(&P)", 57637, "Ctrl+V Shift+Ins"},
    {kFont, "編集(&E) > 削除(&D)", 32815, "Del"},
    {kBitmap, "編集(&E) > 選択範囲のクリア(&D)", 32815, "Del"},
    {kFontAndBitmap, "編集(&E) > -", 0},
    {kFontAndBitmap, "編集(&E) > すべて選択(&L)", 57642, "Ctrl+A"},
    {kFont, "編集(&E) > 選択解除(&N)", 32818, "Ctrl+D"},
    {kFont, "編集(&E) > -", 0},
    {kFont, "編集(&E) > グリフ取り込み(&I)...", 32856},
    {kFont, "編集(&E) > -", 0},
    {kFont, "編集(&E) > Y極大点を追加(&Y)", 33072, "Ctrl+Alt+Y"},
    {kFont, "編集(&E) > 太くする(&B)", 33197, "Ctrl+B"},
    {kFont, "編集(&E) > 細くする(&H)", 33198, "Ctrl+J"},
    {kFont, "編集(&E) > 太くする／細くするの設定(&J)...", 33199},
    {kFont, "編集(&E) > -", 0},
    {kFont, "編集(&E) > 逆回り(&S)", 32849},
    {kFont, "編集(&E) > 巻き方向を修正(&W)", 32887},
    {kFont, "編集(&E) > オーバーラップ輪郭を削除(&V)", 32888},
    {kFont, "編集(&E) > -", 0},
    {kFont, "編集(&E) > オプション(&O)...", 32855},

    // ---- 変形 (the bitmap window's own keys) ----
    {kBitmap, "変形(&I) > 反転と回転(&F)...", 32962, "Ctrl+R", kKeyOwnedByView},
    {kBitmap, "変形(&I) > 伸縮と傾き(&S)...", 32963, "Ctrl+W", kKeyOwnedByView},
    {kBitmap, "変形(&I) > 色の反転(&I)", 32964, "Ctrl+I", kKeyOwnedByView},
    {kBitmap, "変形(&I) > キャンパスのサイズ(&A)...", 32965, "Ctrl+E", kKeyOwnedByView},
    {kBitmap, "変形(&I) > すべてクリア(&C)", 32966, "Ctrl+Shift+N", kKeyOwnedByView},
    {kBitmap, "変形(&I) > 背景を不透明にする(&D)", 32967},

    // ---- 表示 ----
    {kFont, "表示(&V) > 他の文字(&M) > 同じウィンドウ(&S)...", 32777, "Ctrl+T"},
    {kFont, "表示(&V) > 他の文字(&M) > 別ウィンドウ(&A)", 32778},
    {kFont, "表示(&V) > 前の文字(&V) > 同じウィンドウ(&S)", 32779, "Ctrl+PageUp"},
    {kFont, "表示(&V) > 前の文字(&V) > 別ウィンドウ(&A)", 32780},
    {kFont, "表示(&V) > 次の文字(&X) > 同じウィンドウ(&S)", 32781, "Ctrl+PageDown"},
    {kFont, "表示(&V) > 次の文字(&X) > 別ウィンドウ(&A)", 32782},
    {kFont, "表示(&V) > -", 0},
    {kFont, "表示(&V) > 文字一覧(&H)", 32814},
    {kFont, "表示(&V) > 関連文字一覧(&K)", 33119},
    {kFont, "表示(&V) > プレビュー(&S)", 33094},
    {kFont, "表示(&V) > 数値テーブルを表示(&L)", 1012},
    {kFont, "表示(&V) > -", 0},
    {kFont, "表示(&V) > 拡大(&Z)", 32793},
    {kFont, "表示(&V) > 縮小(&O)", 32794},
    {kFont, "表示(&V) > 1段階拡大(&I)", 33045, "Ctrl++ Ctrl+Shift++ Ctrl+Num++"},
    {kFont, "表示(&V) > 1段階縮小(&U)", 33046, "Ctrl+- Ctrl+Num+-"},
    {kFont, "表示(&V) > ウィンドウに合わせる(&Y)", 32795, "Ctrl+@"},
    {kFont, "表示(&V) > -", 0},
    {kFont, "表示(&V) > 塗りつぶしで表示(&F)", 32796},
    {kFont, "表示(&V) > 制御点を表示(&P)", 32797},
    {kFont, "表示(&V) > 制御点番号を表示(&N)", 32812},
    {kFont, "表示(&V) > 制御点連結線を表示(&E)", 32969},
    {kFont, "表示(&V) > スケールを表示(&C)", 32813},
    {kFont, "表示(&V) > グリッド線を表示(&G)", 32799},
    {kFont, "表示(&V) > 補助線を表示(&D)", 32798},
    {kFont, "表示(&V) > 外接四角形を表示(&J)", 33137},
    {kFont, "表示(&V) > テンプレートフォントを表示(&W)", 32801},
    {kFont, "表示(&V) > 巻き方向矢印を表示(&R)", 33059},
    {kFont, "表示(&V) > 壁紙を表示(&A)", 32800},
    {kFont, "表示(&V) > -", 0},
    {kAll, "表示(&V) > 他のKivrelを同期する(&Q)...", 33164},
    {kAll, "表示(&V) > Mendroを同期する(&T)...", 33195},

    // ---- ツール ----
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 選択(&A)", 32772, "Ctrl+Shift+A"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > なげなわ(&B)", 32803, "Ctrl+Shift+B"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 切り取り選択(&C)", 33079, "Ctrl+Shift+C"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > スクロール(&D)", 32804, "Ctrl+Shift+D"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > ペン(&E)", 32821, "Ctrl+Shift+E"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 直線(&G)", 32805, "Ctrl+Shift+G"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 多角形(&H)", 32806, "Ctrl+Shift+H"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 長方形(&I)", 32807, "Ctrl+Shift+I"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 楕円(&J)", 32808, "Ctrl+Shift+J"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 鉛筆(&K)", 32809, "Ctrl+Shift+K"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 太鉛筆(&L)", 33078, "Ctrl+Shift+L"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 制御点の挿入(&M)", 32850, "Ctrl+Shift+M"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 消しゴム(&O)", 32810, "Ctrl+Shift+O"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 補助線(&P)", 32811, "Ctrl+Shift+P"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 物差し(&Q)", 33076, "Ctrl+Shift+Q"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 接着剤(&R)", 32791, "Ctrl+Shift+R"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > ナイフ(&S)", 32792, "Ctrl+Shift+S"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 横方向点揃え(&T)", 32789, "Ctrl+Shift+T"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 縦方向点揃え(&U)", 32790, "Ctrl+Shift+U"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 横方向鏡面反転(&V)", 32787, "Ctrl+Shift+V"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 縦方向鏡面反転(&W)", 32788, "Ctrl+Shift+W"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 左右中央(&X)", 32785, "Ctrl+Shift+X"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 上下中央(&Y)", 32786, "Ctrl+Shift+Y"},
    {kFont, "ツール(&T) > 描画ツールバー(&T) > 回転・斜体変形(&Z)", 33176, "Ctrl+Shift+Z"},
    {kFont, "ツール(&T) > 補助線(&L) > ファイルから読み込む(&O)...", 32937},
    {kFont, "ツール(&T) > 補助線(&L) > ファイルに保存(&F)...", 32936},
    {kFont, "ツール(&T) > 補助線(&L) > 初期値として保存(&D)", 32938},
    {kFont, "ツール(&T) > 補助線(&L) > すべて削除(&A)", 33120},
    {kFont, "ツール(&T) > -", 0},
    {kFont, "ツール(&T) > 書体名文字へのグリフ取り込み(&G)...", 33060},
    {kFont, "ツール(&T) > GPOSテーブルのプロポーショナルメトリクス一覧を表示(&O)...", 33181},
    {kFont, "ツール(&T) > -", 0},
    {kAll, "ツール(&T) > フォントコントロールパネルの起動(&F)", 32851},
    {kAll, "ツール(&T) > 文字コード表の起動(&A)", 32852},
    {kAll, "ツール(&T) > -", 0},
    {kAll, "ツール(&T) > マクロ(&M)...", 32889},
    {kAll, "ツール(&T) > 前回のマクロを再実行(&P)", 32914},
    {kAll, "ツール(&T) > マクロの中止(&S)", 32890},
    {kAll, "ツール(&T) > -", 0},
    {kAll, "ツール(&T) > 設定を全て削除(&D)", 33135},

    // ---- フィルタ ----
    {kFont, "フィルタ(&L) > 太さ変更(&T)", 32902},
    {kFont, "フィルタ(&L) > 袋文字(&O)", 32904},
    {kFont, "フィルタ(&L) > 白抜き(&W)", 32911},
    {kFont, "フィルタ(&L) > -", 0},
    {kFont, "フィルタ(&L) > 環境設定 > 太さ変更(&T)...", 32903},
    {kFont, "フィルタ(&L) > 環境設定 > 袋文字(&O)...", 32905},

    // ---- 設定 ----
    {kFont, "設定(&S) > フォント情報(&F)...", 32819},
    {kFont, "設定(&S) > 文字情報(&C)...", 32820, "Ctrl+H"},
    {kFont, "設定(&S) > カーニング(&K)...", 33183},

    // ---- ウィンドウ ----
    {kAll, "ウィンドウ(&W) > 重ねて表示(&C)", 57650},
    {kAll, "ウィンドウ(&W) > 上下に並べて表示(&V)", 57651},
    {kAll, "ウィンドウ(&W) > 左右に並べて表示(&H)", 57652},
    {kAll, "ウィンドウ(&W) > アイコンの整列(&A)", 57649},
    {kAll, "ウィンドウ(&W) > タブで表示(&T)", 33125},
    {kFont, "ウィンドウ(&W) > アクティブ タブ（ウィンドウ）以外閉じる(&L)", 33186},
    {kAll, "ウィンドウ(&W) > -", 0},
    {kAll, "ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 重ねて表示(&C)", 33169},
    {kAll, "ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 上下に並べて表示(&V)", 33171},
    {kAll, "ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > 左右に並べて表示(&H)", 33172},
    {kAll, "ウィンドウ(&W) > 全Kivrelを整列して表示(&E) > タイル状に並べて表示(&T)", 33173},
    {kAll, "ウィンドウ(&W) > -", 0},
    {kAll, "ウィンドウ(&W) > ウィンドウ(&W)...", 132},

    // ---- ヘルプ ----
    {kAll, "ヘルプ(&H) > ヘルプ目次(&H)", 57667},
    {kAll, "ヘルプ(&H) > 状況依存のヘルプ(&C)", 57669},
    {kAll, "ヘルプ(&H) > -", 0},
    {kAll, "ヘルプ(&H) > バージョン情報(&A)...", 57664},
};

// The pop-up menus, menu by menu, each in its item order.
#define KIVREL_EDIT_POPUP_ITEMS(menu, name)                                                                        \
    {menu, name " > 元に戻す(&U)", 57643}, {menu, name " > やり直し(&R)", 57644}, {menu, name " > -", 0},             \
        {menu, name " > 切り取り(&T)", 57635}, {menu, name " > コピー(&C)", 57634},                                    \
        {menu, name " > 貼り付け(&P)", 57637}, {menu, name " > 削除(&D)", 32815}, {menu, name " > -", 0},              \
        {menu, name " > すべて選択(&L)", 57642}, {menu, name " > 輪郭を選択(&O)", 33077},                              \
        {menu, name " > 選択解除(&N)", 32818}
// Like the edit block above, this expands to bare initialisers without a comma after the last one,
// so the table writes the comma after each use. The name has to be a string literal, since it is
// joined to the item text by literal concatenation; a variable would not compile. Separators
// between blocks are not part of either macro and are written as rows of their own: menu 215 is 11
// edit rows, one separator and 5 transform rows, 17 in all.
#define KIVREL_TRANSFORM_POPUP_ITEMS(menu, name)                                                                   \
    {menu, name " > 拡大・縮小...", 32866}, {menu, name " > 回転...", 32867}, {menu, name " > 上下斜体変形...", 32868}, \
        {menu, name " > 左右斜体変形...", 32869}, {menu, name " > 移動...", 32870}

// The menu number alone tells the pop-ups apart. Menus 186 and 594 have the same title but
// different items, so looking one up by its title would mix them. Rows of one menu stand together,
// and the rows of a sub-menu repeat its title in front of their own text, as the five extremum
// items of menu 594 do. The same word does not mean the same id: copy is 57634 in the edit menus,
// 32817 in the character table, 32968 in the code field and 33096 in the preview, so copying a row
// between menus needs its id looked at.
constexpr PopupItemDef kPopupItems[] = {
    // ---- The glyph view, chosen by the tool and what lies under the mouse ----
    KIVREL_EDIT_POPUP_ITEMS(191, "デフォルトのポップアップメニュー"),
    KIVREL_EDIT_POPUP_ITEMS(215, "選択範囲内右マウスボタンによるポップアップメニュー"),
    {215, "選択範囲内右マウスボタンによるポップアップメニュー > -", 0},
    KIVREL_TRANSFORM_POPUP_ITEMS(215, "選択範囲内右マウスボタンによるポップアップメニュー"),
    KIVREL_EDIT_POPUP_ITEMS(570, "回転・斜体変形ポップアップメニュー"),
    {570, "回転・斜体変形ポップアップメニュー > -", 0},
    {570, "回転・斜体変形ポップアップメニュー > 変形中心...", 32865},
    KIVREL_TRANSFORM_POPUP_ITEMS(570, "回転・斜体変形ポップアップメニュー"),
    {186, "右マウスボタンによるポップアップメニュー > 削除", 32822},
    {186, "右マウスボタンによるポップアップメニュー > 数値入力", 33175},
    {186, "右マウスボタンによるポップアップメニュー > -", 0},
    {186, "右マウスボタンによるポップアップメニュー > コーナーポイントに変換", 32823},
    {186, "右マウスボタンによるポップアップメニュー > スムーズポイントに変換", 32824},
    {186, "右マウスボタンによるポップアップメニュー > 輪郭開始点にする", 33158},
    {594, "右マウスボタンによるポップアップメニュー > 選択", 33187},
    {594, "右マウスボタンによるポップアップメニュー > 削除", 33188},
    {594, "右マウスボタンによるポップアップメニュー > 逆回り", 33194},
    {594, "右マウスボタンによるポップアップメニュー > -", 0},
    {594, "右マウスボタンによるポップアップメニュー > 極点を追加 > 上", 33189},
    {594, "右マウスボタンによるポップアップメニュー > 極点を追加 > 下", 33190},
    {594, "右マウスボタンによるポップアップメニュー > 極点を追加 > 左", 33191},
    {594, "右マウスボタンによるポップアップメニュー > 極点を追加 > 右", 33192},
    {594, "右マウスボタンによるポップアップメニュー > 極点を追加 > 上下左右", 33193},
    {192, "補助線上右マウスボタンによるポップアップメニュー > 削除", 32853},
    {192, "補助線上右マウスボタンによるポップアップメニュー > プロパティ...", 32854},
    {192, "補助線上右マウスボタンによるポップアップメニュー > ロック", 32935},

    // ---- The bitmap view's selection tools ----
    {288, "BMPポップアップメニュー > 切り取り(&T)", 57635},
    {288, "BMPポップアップメニュー > コピー(&C)", 57634},
    {288, "BMPポップアップメニュー > 貼り付け(&P)", 57637},
    {288, "BMPポップアップメニュー > 選択範囲のクリア(&D)", 32815},
    {288, "BMPポップアップメニュー > すべて選択(&L)", 57642},

    // ---- The character table: a cell, and the bar's menu button ----
    {142, "文字一覧 > コピー", 32817},
    {142, "文字一覧 > 貼り付け", 32875},
    {595, "文字一覧（縦書き） > 横書き用を表示", 33196},
    {595, "文字一覧（縦書き） > -", 0},
    {595, "文字一覧（縦書き） > コピー", 32817},
    {595, "文字一覧（縦書き） > 貼り付け", 32875},
    {360, "文字一覧メニュー > 編集文字指定...", 33113},
    {360, "文字一覧メニュー > 作成済み文字のみ表示", 33114},
    {360, "文字一覧メニュー > スライド中も画面をスクロールする", 33115},
    {360, "文字一覧メニュー > リストで表示", 33185},
    {360, "文字一覧メニュー > ヘルプ", 57670},
    {571, "文字一覧リストメニュー > 編集文字指定...", 33113},
    {571, "文字一覧リストメニュー > 作成済み文字のみ表示", 33114},
    {571, "文字一覧リストメニュー > テキストファイルの文字を表示", 33167},
    {571, "文字一覧リストメニュー > リストで表示", 33185},
    {571, "文字一覧リストメニュー > ヘルプ", 57670},

    // ---- The related-character window's menu button ----
    {363, "関連文字一覧メニュー > 作成済み文字のみ表示", 33116},
    {363, "関連文字一覧メニュー > 文字コードを表示", 33117},
    {363, "関連文字一覧メニュー > 一覧をテキストファイルに保存...", 33166},
    {363, "関連文字一覧メニュー > ヘルプ", 57670},

    // ---- The code field of the glyph window's code bar ----
    {297, "コード表示 > コピー(&C)", 32968},
    {297, "コード表示 > 文字一覧へジャンプ", 33074},

    // ---- The glyph preview: its page, and its bar's save button ----
    {352, "プレビュー > 切り取り(&T)", 33095},
    {352, "プレビュー > コピー(&C)", 33096},
    {352, "プレビュー > 貼り付け(&P)", 33097},
    {352, "プレビュー > 削除(&D)", 33091},
    {352, "プレビュー > すべて選択(&L)", 33098},
    {352, "プレビュー > 選択解除(&N)", 33099},
    {352, "プレビュー > すべての文字を削除(&F)", 33100},
    {352, "プレビュー > -", 0},
    {352, "プレビュー > 書式設定(&S)...", 33092},
    {353, "プレビュー保存 > 初期値として保存", 33101},
    {353, "プレビュー保存 > 名前を付けて保存...", 33102},
};

#undef KIVREL_EDIT_POPUP_ITEMS
#undef KIVREL_TRANSFORM_POPUP_ITEMS

// Every key here is bound for the glyph window's bar only. Several rows send an id that a menu
// item sends too: F5 and Shift+F5 both send 32793, and Ctrl+Shift+PageUp sends the 32779 of
// Ctrl+PageUp. The id is therefore the same with and without Shift, and the handler has to find
// out about Shift by other means. F4 and Alt+Del send 33159 and 33073, which stand in no menu or
// pop-up, so this table is their only key binding and their only entry in these tables.
constexpr AcceleratorDef kAcceleratorsOnly[] = {
    // Alt+Delete removes the contours that hold a selected point.
    {kFont, "Alt+Del", 33073},
    // Zoom in and out; with Shift held the zoom doubles instead of choosing the tool.
    {kFont, "F5", 32793},
    {kFont, "Shift+F5", 32793},
    {kFont, "F6", 32794},
    {kFont, "Shift+F6", 32794},
    // Fit to the window, then zoom.
    {kFont, "F4", 33159},
    // With Shift the neighbouring glyph skips glyphs without points.
    {kFont, "Ctrl+Shift+PageUp", 32779},
    {kFont, "Ctrl+Shift+PageDown", 32781},
};

// Reached only by their id: the embedded-bitmap window, the
// intermediate-weight font (its dialog is reached through a switch), the
// file check of the developer menu, which no window shows, the zoom
// choices that the status bar's zoom button and the view bar's slider and
// combo box send, and the status bar's X and Y panes, which answer nothing.
constexpr std::array kIdOnly = {
    32876u, 33155u, 32899u, 33062u, 33111u, 33138u, 33121u, 546u, 61239u, 61240u,
};

} // namespace

// The rows come in display order, and their order is the only thing that places items and
// separators within a menu. On any one bar no key stands twice, counting the extra keys as well;
// Del has two rows, both with id 32815, but one is for the glyph bar and the other for the bitmap
// bar. Keep to this when adding a key. A key's text can end in the plus key itself, as in "Ctrl++"
// or "Ctrl+Num++", so it cannot simply be split at each plus sign.
std::span<const MenuItemDef> MenuItemTable()
{
    return kMenuItems;
}

// Returns the rows of all pop-ups in one run, so a caller picks out the rows with its menu number
// and keeps their order. A separator has id 0 and must not be taken for a command.
std::span<const PopupItemDef> PopupItemTable()
{
    return kPopupItems;
}

// These keys are additional to the ones in the menu rows, so a bar's full key list needs both
// tables. A key listed here is not part of its item's menu row, which is why the plain zoom items
// carry no key text there.
std::span<const AcceleratorDef> AcceleratorOnlyTable()
{
    return kAcceleratorsOnly;
}

// The u suffix on each number matters: the array's element type is deduced from them, and only an
// array of unsigned converts to this span. A plain 32876 among them would not compile. As with the
// other three functions, the span points at a constant with static storage, so it stays valid for
// the whole run, needs no copy and can be read even while other globals are being initialised.
std::span<const unsigned> IdOnlyCommands()
{
    return kIdOnly;
}
