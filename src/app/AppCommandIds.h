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
