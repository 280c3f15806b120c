#pragma once
// What the main frame's eight tool bars hold: their ids, titles, buttons
// (command ids and images) and the buttons each starts with hidden.

#include <QString>

#include <span>

// Bar ids, which the design also uses as the bars' command ids.
constexpr int kMainToolBarId = 0xE800;
constexpr int kFileToolBarId = 405;
constexpr int kEditToolBarId = 415;
constexpr int kViewToolBarId = 425;
constexpr int kDrawingToolBarId = 432;
constexpr int kRetouchToolBarId = 440;
constexpr int kRectangleSubToolBarId = 446;
constexpr int kEllipseSubToolBarId = 452;

// Buttons of the view tool bar that are not plain buttons.
constexpr int kOtherCharNewWindowCommand = 32778;
constexpr int kOtherCharSameWindowCommand = 32777;
constexpr int kZoomSliderCommand = 33138;
constexpr int kZoomComboCommand = 33121;
// Drawing tools whose buttons open a sub tool bar from their corner.
constexpr int kRectangleToolCommand = 32807;
constexpr int kEllipseToolCommand = 32808;

struct BarButtonDef {
    int command = 0;          // 0: a separator
    const char* icon = "";    // name of the image under :/icons, without ".svg"
};

struct ToolBarDef {
    int barId = 0;
    unsigned titleStringId = 0; // 0: the bar has no title
    const char* objectName = "";
    std::span<const BarButtonDef> buttons;
    std::span<const int> hiddenAtStart;
    int customiseCommand = 0; // 0: no customise button
};

// The six docking bars in the order the frame creates them, then the two sub tool bars.
std::span<const ToolBarDef> MainFrameToolBarDefs();
const ToolBarDef& ToolBarDefById(int barId);

// The tool tip of a command: the text after the line feed of its string.
QString CommandToolTip(int command);
// The prompt shown in the status bar: the text before the line feed.
QString CommandPrompt(int command);
