#pragma once
// Command ids and string ids of the application object.

constexpr unsigned ID_APP_EXIT_ALL = 32848;       // "全終了"
constexpr unsigned ID_FILE_OPEN_INSTALLED = 32860; // "インストール済みを開く"
constexpr unsigned ID_START_BATCH_COPY = 32872;   // posted by the "FileCopy" switch
constexpr unsigned ID_START_GAIJI = 33057;        // posted by the "Gaiji" switch
constexpr unsigned ID_START_MIDDLE_FONT = 33155;  // posted by the "MakeMiddleFile" switch

constexpr unsigned IDS_MAKER_NAME = 104;
constexpr unsigned IDS_APP_NAME = 128;
constexpr unsigned IDR_KIVRELTYPE = 129;
constexpr unsigned IDR_BITMAPTYPE = 131;
constexpr unsigned IDR_EMBEDDEDBITMAPTYPE = 238;
constexpr unsigned IDP_SHARED_MEMORY_FAILED = 61282;

// Commands of the main frame.
constexpr unsigned ID_WINDOW_LIST = 132;
constexpr unsigned ID_VIEW_CHAR_LIST = 32814;        // "文字一覧"
constexpr unsigned ID_VIEW_PREVIEW = 33094;          // "プレビュー", the font's own command
constexpr unsigned ID_VIEW_RELATED_CHARS = 33119;    // "関連文字一覧", the font's own command
constexpr unsigned ID_TOOL_FONTS_FOLDER = 32851;     // "フォントコントロールパネルの起動"
constexpr unsigned ID_TOOL_CHARACTER_MAP = 32852;    // "文字コード表の起動"
constexpr unsigned ID_WINDOW_TABS = 33125;           // "タブで表示"
constexpr unsigned ID_TOOL_RESET_SETTINGS = 33135;   // "設定を全て削除"
constexpr unsigned ID_ZOOM_SLIDER = 33138;
constexpr unsigned ID_HELP_FINDER = 57667;
constexpr unsigned ID_HELP_CONTEXT = 57669;
constexpr unsigned ID_INDICATOR_X = 61239;
constexpr unsigned ID_INDICATOR_Y = 61240;
constexpr unsigned IDS_EXECUTE_FAILED = 61265;       // "実行に失敗しました。"

// Arranging the main windows of all running copies, and the child windows.
constexpr unsigned ID_ARRANGE_COPIES_CASCADE = 33169;
constexpr unsigned ID_ARRANGE_COPIES_STACKED = 33171;
constexpr unsigned ID_ARRANGE_COPIES_SIDE_BY_SIDE = 33172;
constexpr unsigned ID_ARRANGE_COPIES_TILED = 33173;
constexpr unsigned ID_WINDOW_ARRANGE = 57649;
constexpr unsigned ID_WINDOW_CASCADE = 57650;
constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;
constexpr unsigned ID_WINDOW_TILE_VERT = 57652;
constexpr unsigned ID_SYNC_COPIES = 33164;   // "他のKivrelを同期する"
constexpr unsigned ID_SYNC_SIBLINGS = 33195; // "Mendroを同期する"
