#include "editor/GridView.h"

namespace {

// Room for the point number and the x and y columns until the table lays
// out its own columns.
constexpr int kStandInWidth = 160;

} // namespace

CGridView::CGridView(QWidget* parent) : CView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

int CGridView::GetPreferredWidth() const
{
    return kStandInWidth;
}

void CGridView::CommitEdit(bool) {}
