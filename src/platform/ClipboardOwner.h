#pragma once
// Who holds the clipboard or the primary selection, asked of the X server
// (never of the owner, so it is answered however the owner is).
//
// An ownership is the owner's window and the time it took the selection, as
// the server announces each change of owner (XFixes): a client that takes
// the selection again, or a new client that the server gives the slot and
// so the very window id of one that ended, is a new ownership. A client
// holds the selection from one ownership to the next while no other client
// comes between and it does not end: a program that takes the clipboard
// again from a new window each time stays one client. Elsewhere the
// platform cannot tell one owner from another.

#include <QClipboard>

#include <cstdint>

struct ClipboardOwnership {
    // The owner's window; 0 when there is none or the platform cannot tell.
    uint32_t window = 0;
    // When it took the selection, by the server's clock; 0 for an ownership
    // that began before the program watched.
    uint32_t since = 0;
    // The holding client's stretch of ownerships: the same while one client
    // keeps the selection, another once a client ends or another takes it;
    // 0 with no owner.
    uint64_t client = 0;

    bool Known() const { return window != 0; }
    // Held by the same client, whatever it took the selection again with.
    bool SameClientAs(const ClipboardOwnership& other) const { return client != 0 && client == other.client; }
};

// The ownership now.
ClipboardOwnership ClipboardOwnerNow(QClipboard::Mode mode = QClipboard::Clipboard);
