#pragma once
// The program's help: which page of the Help folder answers which help
// context. Commands use 0x10000 + command id, dialogs and windows
// 0x20000 + their resource id, as the help buttons and menus pass them.

#include <QString>

#include <vector>

namespace HelpContext {

constexpr unsigned kContents = 0;             // the index page (help contents)
constexpr unsigned kMainWindow = 0x20080;     // main frame (128)
constexpr unsigned kGlyphWindow = 0x20081;    // glyph editing window (129)
constexpr unsigned kBitmapWindow = 0x20083;   // bitmap window (131)
constexpr unsigned kEmbeddedBitmap = 0x200EE; // embedded-bitmap window (238)
constexpr unsigned kWindowList = 0x10084;     // command 132, the window manager
constexpr unsigned kCharTable = 0x1802E;      // command 32814, the character list
constexpr unsigned kCharPicker = 0x18030;     // command 32816
constexpr unsigned kGlyphPreview = 0x18145;   // command 33093
constexpr unsigned kRelatedChars = 0x1815F;   // command 33119
constexpr unsigned kInputCode = 0x20087;      // dialog 135
constexpr unsigned kCharTableSize = 0x2008F;  // dialog 143
constexpr unsigned kSideBearings = 0x200B7;   // dialog 183
constexpr unsigned kBmpOption = 0x200D1;      // dialog 209
constexpr unsigned kFileCopy = 0x200E6;       // dialog 230
constexpr unsigned kRectSize = 0x200EC;       // dialog 236
constexpr unsigned kCircleSize = 0x200ED;     // dialog 237
constexpr unsigned kBmpRotate = 0x20122;      // dialog 290
constexpr unsigned kBmpExpandShear = 0x20123; // dialog 291
constexpr unsigned kCampusSize = 0x20128;     // dialog 296
constexpr unsigned kThicknessFilter = 0x200FF; // dialog 255
constexpr unsigned kOutlineFilter = 0x20100;   // dialog 256
constexpr unsigned kPreviewOneCode = 0x2015E;  // dialog 350
constexpr unsigned kPreviewOneSize = 0x2015F;  // dialog 351
constexpr unsigned kRelatedSetup = 0x20169;   // dialog 361
constexpr unsigned kInputNum = 0x20238;      // dialog 568
constexpr unsigned kPreviewSetup = 0x2023B;   // dialog 571
constexpr unsigned kSelectSynchro = 0x2023D;  // dialog 573
constexpr unsigned kSelectMendro = 0x2023E;   // dialog 573 in its second mode: the next topic
constexpr unsigned kPropoMetrics = 0x2023F;   // dialog 575
constexpr unsigned kBoldThin = 0x20258;       // dialog 600
constexpr unsigned kPrintSettings = 0x20102;  // dialog 258
constexpr unsigned kGuideLine = 0x200C1;      // dialog 193
constexpr unsigned kMiddleFont = 0x20232;     // dialog 562
constexpr unsigned kGaijiLink = 0x20153;      // dialog 339
constexpr unsigned kGaijiCode = 0x20154;      // dialog 340
constexpr unsigned kNameGlyphs = 0x20157;     // dialog 343
constexpr unsigned kMacro = 0x200F8;          // dialog 248
constexpr unsigned kMacroSetup = 0x200F9;     // dialog 249
constexpr unsigned kNewMacro = 0x20101;       // dialog 257
constexpr unsigned kResetSettings = 33200;    // the question of Tools > reset all settings

} // namespace HelpContext

struct HelpTopic {
    unsigned context = 0;
    const char* page = nullptr;  // file name inside the Help folder
    const char* title = nullptr; // the page's title, as the index lists it
};

// Every help context the program opens, with its page.
const std::vector<HelpTopic>& HelpTopics();

// The page file of a context; the index page for a context without one, so
// that a help request always lands on something useful.
QString HelpPageFor(unsigned context);
