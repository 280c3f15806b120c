#pragma once
// Which client owns the clipboard. On X this is the owner's window, asked of
// the server (never of the owner, so it is answered however the owner is);
// elsewhere the platform cannot tell one owner from another.

#include <cstdint>

// The clipboard's owner now: ids of two owners differ; 0 when there is none
// or the platform cannot tell.
uint32_t ClipboardOwnerId();
