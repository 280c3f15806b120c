/*
 * Finds cursors and icons through fixed tables. A tool is first turned into a cursor id by
 * ToolCursorId, and LoadViewCursor then turns an id into a cursor, from an SVG image or else from
 * a system shape. Nothing is cached here: each call builds its cursor or icons anew, and as
 * pixmaps are involved, Qt's GUI application object must exist first.
 */
#include "editor/ViewCursors.h"

#include "model/GlyphTool.h"

#include <QPixmap>

#include <utility>

namespace {

struct CursorImage {
    int id;
    const char* name;
    // The hot spot is counted in pixels from the top left of the 32 by 32 pixmap LoadViewCursor
    // makes, so 16, 16 is its middle.
    int hotX;
    int hotY;
};

constexpr CursorImage kCursors[] = {
    {ViewCursor::InsertPoint, "cursor-insert-point", 3, 2}, {ViewCursor::AlignHorizontal, "cursor-align-horizontal", 16, 16},
    {ViewCursor::AlignVertical, "cursor-align-vertical", 16, 16}, {ViewCursor::Cross, "cursor-cross", 16, 16},
    {ViewCursor::Eraser, "cursor-eraser", 5, 27},       {ViewCursor::Lasso, "cursor-lasso", 3, 2},
    {ViewCursor::Pencil, "cursor-pencil", 2, 30},       {ViewCursor::Scroll, "cursor-scroll", 16, 16},
    {ViewCursor::Zoom, "cursor-zoom", 13, 13},          {ViewCursor::Pen, "cursor-pen", 2, 2},
    {ViewCursor::Knife, "cursor-knife", 2, 30},         {ViewCursor::Glue, "cursor-glue", 2, 2},
    {ViewCursor::Select, "cursor-select", 3, 2},
};

struct ToolCursor {
    uint8_t tool;
    int id; // 0: the hover cursor
};

// An id of 0 is free to mark the hover cursor because no ViewCursor constant is 0. A tool left out
// of this table makes ToolCursorId return nullopt.
constexpr ToolCursor kToolCursors[] = {
    {GlyphTool::Select, 0},
    {GlyphTool::RotateSkewBox, 0},
    {GlyphTool::Rectangle, ViewCursor::Cross},
    {GlyphTool::Ellipse, ViewCursor::Cross},
    {GlyphTool::Line, ViewCursor::Cross},
    {GlyphTool::Polygon, ViewCursor::Cross},
    {GlyphTool::GuideLine, ViewCursor::Cross},
    {GlyphTool::Ruler, ViewCursor::Cross},
    {GlyphTool::AlignVertical, ViewCursor::AlignVertical},
    {GlyphTool::AlignHorizontal, ViewCursor::AlignHorizontal},
    {GlyphTool::Pencil, ViewCursor::Pencil},
    {GlyphTool::ThickPencil, ViewCursor::Pencil},
    {GlyphTool::InsertPoint, ViewCursor::InsertPoint},
    {GlyphTool::Eraser, ViewCursor::Eraser},
    {GlyphTool::Zoom, ViewCursor::Zoom},
    {GlyphTool::Scroll, ViewCursor::Scroll},
    {GlyphTool::Lasso, ViewCursor::Lasso},
    {GlyphTool::CutOut, ViewCursor::Lasso},
    {GlyphTool::Pen, ViewCursor::Pen},
    {GlyphTool::Knife, ViewCursor::Knife},
    {GlyphTool::Glue, ViewCursor::Glue},
};

// The order is what callers rely on, since the icons are handed out by index only. "Top" is the
// max-y side, as y grows upwards in the glyph.
constexpr const char* kHandleIcons[9] = {
    "handle-corner-top-left", "handle-corner-top-right", "handle-corner-bottom-right",
    "handle-corner-bottom-left", "handle-centre", "handle-edge-right",
    "handle-edge-bottom", "handle-edge-left", "handle-edge-top",
};

// Builds a path in Qt's resource system: "cursor-pen" becomes ":/icons/cursor-pen.svg".
QString iconPath(const char* name)
{
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

} // namespace

// The selection box's codes have no images of their own: the system's
// cursors of the same meaning stand in.
constexpr std::pair<int, Qt::CursorShape> kHandleCursors[] = {
    {303, Qt::PointingHandCursor}, {152, Qt::SizeAllCursor},   {334, Qt::SizeHorCursor},
    {335, Qt::SizeVerCursor},      {336, Qt::SizeFDiagCursor}, {337, Qt::SizeBDiagCursor},
    {157, Qt::OpenHandCursor},     {156, Qt::SplitHCursor},    {158, Qt::SplitVCursor},
    {144, Qt::CrossCursor},        {151, Qt::ClosedHandCursor},
};

QCursor LoadViewCursor(int id)
{
    // The two tables share no id, so the order of the searches does not change the result.
    for (const CursorImage& image : kCursors)
        if (image.id == id)
            return QCursor(QIcon(iconPath(image.name)).pixmap(32, 32), image.hotX, image.hotY);
    for (const auto& [code, shape] : kHandleCursors)
        if (code == id)
            return QCursor(shape);
    return QCursor(Qt::ArrowCursor);
}

std::optional<int> ToolCursorId(uint8_t tool, int hoverCursor)
{
    // The pen gives 185 whatever the hover cursor is, while the select tool with a hover cursor of
    // 303 gives 303.
    for (const ToolCursor& entry : kToolCursors)
        if (entry.tool == tool)
            return entry.id ? entry.id : hoverCursor;
    return std::nullopt;
}

std::array<QIcon, 9> LoadTransformHandleIcons()
{
    std::array<QIcon, 9> icons;
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i] = QIcon(iconPath(kHandleIcons[i]));
    return icons;
}
