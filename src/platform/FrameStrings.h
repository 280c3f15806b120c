#pragma once
// String-table ids of the framework's own messages and titles.

constexpr unsigned IDS_SAVEFILE = 61441;          // "名前を付けて保存"
constexpr unsigned IDS_SAVEFILECOPY = 61442;      // "コピーの保存"
constexpr unsigned IDS_FAILED_TO_OPEN_DOC = 61697;
constexpr unsigned IDS_FAILED_TO_SAVE_DOC = 61698;
constexpr unsigned IDS_ASK_TO_SAVE = 61699;       // %1: the document's name
constexpr unsigned IDS_FAILED_TO_START_PRINT = 61704;
constexpr unsigned IDS_COMMAND_FAILURE = 61705;
constexpr unsigned IDS_UNTITLED = 57345;          // "無題"
