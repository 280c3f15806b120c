#pragma once
// The preview page stored as a layout file (".prev") and copied frames as the
// clipboard record: little-endian, no padding. A file starts with "prev",
// version 1, a reserved u32 and the frame count; a clipboard record with
// version 1 and no count. Each frame entry is its kind (u16) and the frame
// record of that kind. A file keeps a collecting several-characters frame
// without its characters; the clipboard keeps every list whole.

#include "sysfonts/GlyphPreviewWaku.h"

#include <QByteArray>

#include <memory>
#include <vector>

using PreviewFrameList = std::vector<std::unique_ptr<CGlyphPreviewWaku>>;

// The bytes of a layout file of the frames, in page order.
QByteArray WritePreviewLayout(const PreviewFrameList& frames);
// Replaces the frames by those of the file and gives a PreviewReadResult;
// the frames read before a failure stay. Entries of unknown kinds are
// passed over, but a file that claims frames and gives none is refused.
int ReadPreviewLayout(const QByteArray& bytes, PreviewFrameList& frames);

// The clipboard record of the selected frames (all when none is selected is
// not this function's business: it writes those it is given).
QByteArray WritePreviewClipboard(const std::vector<const CGlyphPreviewWaku*>& frames);
// The frames of a clipboard record, up to the first that fails; nothing when
// the version is not 1.
PreviewFrameList ReadPreviewClipboard(const QByteArray& bytes);
