/*
 * Holds the fixed contents of the main frame's tool bars and looks up the texts of their commands.
 * Each bar has an array of buttons, and some have a second array of command ids that start hidden;
 * kToolBars ties these to the bar's id, title and object name. The frame gets the whole table or
 * one bar by id. Tool tips and prompts are not stored here but cut from the command's string in
 * the string table.
 */
#include "app/BarButtonTable.h"

#include "platform/StringTable.h"

#include <array>
#include <stdexcept>

namespace {

// Command 0 marks a separator, so no real button may use 0.
constexpr BarButtonDef kSeparator{};

constexpr std::array kMainButtons = {
    BarButtonDef{32819, "font-info"},        BarButtonDef{32820, "glyph-info"},
    BarButtonDef{33183, "kerning"},          kSeparator,
    BarButtonDef{32902, "weight"},           BarButtonDef{32904, "outline-char"},
    BarButtonDef{32911, "white-out"},        BarButtonDef{32889, "macro"},
    BarButtonDef{32890, "macro-stop"},       BarButtonDef{32914, "macro-again"},
    BarButtonDef{32851, "font-control-panel"}, BarButtonDef{32852, "char-code-table"},
    BarButtonDef{33125, "tabs"},             BarButtonDef{132, "window-list"},
    kSeparator,
    BarButtonDef{57669, "help-context"},     BarButtonDef{57667, "help-contents"},
};
// These ids must match commands in kMainButtons. Seven buttons remain visible at the start, among
// them font-info, kerning and tabs.
constexpr std::array kMainHidden = {32902, 32904, 32911, 32889, 32890, 32914, 32851, 32852};

constexpr std::array kFileButtons = {
    BarButtonDef{33057, "new-gaiji"},     BarButtonDef{57600, "new-font"},
    BarButtonDef{57601, "open"},          BarButtonDef{32860, "open-installed"},
    BarButtonDef{57603, "save"},          kSeparator,
    BarButtonDef{32872, "batch-copy"},    BarButtonDef{32863, "import-bitmap"},
    BarButtonDef{32879, "import-csv"},    BarButtonDef{32871, "import-emf"},
    BarButtonDef{33067, "import-svg"},    BarButtonDef{32878, "export-csv"},
    BarButtonDef{33068, "export-svg"},    BarButtonDef{33070, "export-webfont"},
    BarButtonDef{57607, "print"},
};
// Hides the batch, import, export and print buttons; the two new commands, the two open commands
// and save stay visible.
constexpr std::array kFileHidden = {32872, 32863, 32879, 32871, 33067, 32878, 33068, 33070, 57607};

constexpr std::array kEditButtons = {
    BarButtonDef{57643, "undo"},          BarButtonDef{57644, "redo"},
    BarButtonDef{57635, "cut"},           BarButtonDef{57634, "copy"},
    BarButtonDef{57637, "paste"},         BarButtonDef{32815, "delete"},
    kSeparator,
    BarButtonDef{32856, "glyph-import"},
    kSeparator,
    BarButtonDef{32849, "reverse"},       BarButtonDef{32887, "fix-winding"},
    BarButtonDef{32888, "remove-overlap"}, BarButtonDef{32855, "edit-options"},
};
constexpr std::array kEditHidden = {32849, 32887, 32888};

// Command 33138 is the zoom slider and has no image, so its icon name is empty; code that loads
// icons by name has to allow for that. 33121 is the zoom combo, which does carry a name.
constexpr std::array kViewButtons = {
    BarButtonDef{32778, "other-char-new"}, BarButtonDef{32780, "prev-char-new"},
    BarButtonDef{32782, "next-char-new"},  kSeparator,
    BarButtonDef{32777, "other-char"},     BarButtonDef{32779, "prev-char"},
    BarButtonDef{32781, "next-char"},      kSeparator,
    BarButtonDef{32793, "zoom-in"},        BarButtonDef{32794, "zoom-out"},
    BarButtonDef{32795, "zoom-fit"},       BarButtonDef{33138, ""},
    BarButtonDef{33121, "zoom-percent"},   kSeparator,
    BarButtonDef{32796, "show-fill"},      BarButtonDef{32797, "show-points"},
    BarButtonDef{32969, "show-control-lines"}, BarButtonDef{33059, "show-winding"},
    BarButtonDef{33137, "show-bbox"},      BarButtonDef{32799, "show-grid"},
    BarButtonDef{32798, "show-guides"},    BarButtonDef{32800, "show-wallpaper"},
    BarButtonDef{32801, "show-template"},  kSeparator,
    BarButtonDef{32814, "char-list"},      BarButtonDef{33119, "related-chars"},
    BarButtonDef{33094, "preview"},
};

// The ids 32807 and 32808 must stay equal to kRectangleToolCommand and kEllipseToolCommand, whose
// buttons open the two sub tool bars.
constexpr std::array kDrawingButtons = {
    BarButtonDef{32772, "tool-select"},   BarButtonDef{32803, "tool-lasso"},
    BarButtonDef{33079, "tool-cut-select"}, BarButtonDef{32804, "tool-scroll"},
    BarButtonDef{32821, "tool-pen"},      BarButtonDef{32805, "tool-line"},
    BarButtonDef{32806, "tool-polygon"},  BarButtonDef{32807, "tool-rectangle"},
    BarButtonDef{32808, "tool-ellipse"},  BarButtonDef{32809, "tool-pencil"},
    BarButtonDef{33078, "tool-thick-pencil"}, BarButtonDef{32850, "tool-insert-point"},
    BarButtonDef{32810, "tool-eraser"},   BarButtonDef{32811, "tool-guide"},
    BarButtonDef{33076, "tool-ruler"},
};

constexpr std::array kRetouchButtons = {
    BarButtonDef{32791, "glue"},             BarButtonDef{32792, "knife"},
    BarButtonDef{32789, "align-horizontal"}, BarButtonDef{32790, "align-vertical"},
    BarButtonDef{32787, "mirror-horizontal"}, BarButtonDef{32788, "mirror-vertical"},
    BarButtonDef{32785, "centre-horizontal"}, BarButtonDef{32786, "centre-vertical"},
    BarButtonDef{33176, "rotate-skew"},
};

// The ids count up in a pattern from 32832: add 1 for a square, 2 for drawing from the centre, 4
// for counter-clockwise. So 32839 is 32832 + 7, the counter-clockwise square from the centre.
constexpr std::array kRectangleButtons = {
    BarButtonDef{32832, "rect-cw"},          BarButtonDef{32833, "square-cw"},
    BarButtonDef{32834, "rect-cw-centre"},   BarButtonDef{32835, "square-cw-centre"},
    BarButtonDef{32836, "rect-ccw"},         BarButtonDef{32837, "square-ccw"},
    BarButtonDef{32838, "rect-ccw-centre"},  BarButtonDef{32839, "square-ccw-centre"},
};

// Same pattern from 32840, with the circle in place of the square: 32845 is 32840 + 5, a
// counter-clockwise circle.
constexpr std::array kEllipseButtons = {
    BarButtonDef{32840, "ellipse-cw"},        BarButtonDef{32841, "circle-cw"},
    BarButtonDef{32842, "ellipse-cw-centre"}, BarButtonDef{32843, "circle-cw-centre"},
    BarButtonDef{32844, "ellipse-ccw"},       BarButtonDef{32845, "circle-ccw"},
    BarButtonDef{32846, "ellipse-ccw-centre"}, BarButtonDef{32847, "circle-ccw-centre"},
};

// The rows keep spans on the arrays above, not copies, so those arrays need static storage. The
// size 8 is written out: a ninth row would not compile, but a missing row would leave an empty bar
// with id 0 at the end.
const std::array<ToolBarDef, 8> kToolBars = {{
    {kMainToolBarId, 105, "MainToolBar", kMainButtons, kMainHidden, 122},
    {kFileToolBarId, 109, "FileToolBar", kFileButtons, kFileHidden, 123},
    {kEditToolBarId, 110, "EditToolBar", kEditButtons, kEditHidden, 124},
    {kViewToolBarId, 108, "ViewToolBar", kViewButtons, {}, 125},
    {kDrawingToolBarId, 106, "DrawingToolBar", kDrawingButtons, {}, 0},
    {kRetouchToolBarId, 107, "RetouchToolBar", kRetouchButtons, {}, 0},
    {kRectangleSubToolBarId, 0, "RectangleSubToolBar", kRectangleButtons, {}, 0},
    {kEllipseSubToolBarId, 0, "EllipseSubToolBar", kEllipseButtons, {}, 0},
}};

} // namespace

std::span<const ToolBarDef> MainFrameToolBarDefs()
{
    return kToolBars;
}

const ToolBarDef& ToolBarDefById(int barId)
{
    // A linear search is enough for eight rows; bar ids must be unique, as the first match wins.
    for (const ToolBarDef& bar : kToolBars) {
        if (bar.barId == barId)
            return bar;
    }
    // The result is a reference and cannot say "not found", so an unknown id throws. Callers pass
    // one of the k...ToolBarId constants.
    throw std::out_of_range("no tool bar with this id");
}

QString CommandToolTip(int command)
{
    // A command's string has the form prompt, line feed, tip: "Opens a font\nOpen" gives the tip
    // "Open". Without a line feed the whole text serves as the tip.
    const QString text = LoadKvString(static_cast<unsigned>(command));
    const qsizetype lineFeed = text.indexOf(u'\n');
    return lineFeed < 0 ? text : text.mid(lineFeed + 1);
}

QString CommandPrompt(int command)
{
    // Section 0 ends at the first line feed; a text without one comes back whole, so prompt and
    // tip are then the same.
    return LoadKvString(static_cast<unsigned>(command)).section(u'\n', 0, 0);
}
