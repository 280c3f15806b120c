#pragma once
// The numeric point table, the first pane of a glyph child frame: hidden at
// width 0 until the user shows it. Only its place in the frame exists so far;
// its rows, columns and in-place editor come with the point table.

#include "platform/View.h"

class CGridView : public CView {
    Q_OBJECT
public:
    explicit CGridView(QWidget* parent = nullptr);

    // The width the frame gives the pane when the table is shown.
    int GetPreferredWidth() const;
    // Applies a pending in-place edit; with hide, puts the editor away.
    void CommitEdit(bool hide);
};
