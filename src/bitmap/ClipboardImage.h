#pragma once
// A picture another program put on the clipboard, read as every image route
// reads one: up to ImageLimits (32,767 pixels a side, 2^26 pixels in all),
// refused beyond with its message. The toolkit's reader refuses any image of
// more than 128 MB by itself (an A4 page scanned at 600 dpi in colour), so for
// that one read it is let take what an image of checked sides needs.

#include "platform/ClipboardTypes.h"

#include <QImage>
#include <QString>

// The type of the offer that gives the picture: encoded bytes of an image
// type the reader knows, under any of the type's names (PNG first), else the
// toolkit's own picture of a copy made in this program; empty when the offer
// holds no picture.
QString ClipboardImageType(const QStringList& types);
inline bool HasClipboardImage(const QStringList& types)
{
    return !ClipboardImageType(types).isEmpty();
}

// The offer's picture; a null image with `error` set when it holds one that
// is too large or cannot be read, or its owner does not answer (empty when
// it holds none).
QImage ReadClipboardImage(const ClipboardOffer& offer, QString& error);

// Encoded image bytes as the clipboard gives them, under the same limits,
// refused for their size from the header before anything is decoded; a BMP
// is read by our own reader, as a BMP file is.
QImage DecodeImageBytes(const QByteArray& bytes, QString& error);
