#pragma once
// Which client owns the clipboard or the primary selection. On X this is the
// client that owns the owner's window, asked of the server (never of the
// owner, so it is answered however the owner is): a program that takes the
// clipboard again from a new window each time stays one owner. Elsewhere the
// platform cannot tell one owner from another.

#include <QClipboard>

#include <cstdint>

// The owner now: ids of two clients differ; 0 when there is none or the
// platform cannot tell.
uint32_t ClipboardOwnerId(QClipboard::Mode mode = QClipboard::Clipboard);
