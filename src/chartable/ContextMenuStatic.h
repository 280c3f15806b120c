#pragma once
// The code field of the main window's dialog bar: a text with a context menu
// that copies the text and jumps to the character table. In gaiji mode the
// jump asks for a gaiji code (the document's gaiji picker, in a new window);
// otherwise the character table opens (or comes back) and selects the glyph
// of the active editing view. Without an editing view the jump does nothing.

#include "platform/CmdTarget.h"

#include <QLabel>

class QMenu;

class CContextMenuStatic : public QLabel, public CCmdTarget {
    Q_OBJECT
public:
    static constexpr unsigned ID_COPY = 32968;
    static constexpr unsigned ID_JUMP_TO_CHAR_LIST = 33074;
    // The clipboard receives at most this many characters of the text.
    static constexpr int kMaxCopiedLength = 255;

    explicit CContextMenuStatic(QWidget* parent = nullptr);

    // The menu the right button opens, its commands going to this field; the
    // caller owns it.
    QMenu* CreateContextMenu();
    void OnCopy();
    void OnJumpToCharList();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
