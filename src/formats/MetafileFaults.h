#pragma once
// Why a metafile gave a glyph no contours. The readers stop at the first
// fault and name it, with the record it was met in, so that an import that
// brings nothing says which of these it met instead of doing nothing.

#include <QString>

#include <cstdint>

enum class MetafileFault {
    None,
    NotAMetafile,    // neither an enhanced nor a Windows metafile
    NoPictureSize,   // a placeable header cut short, with 0 units per inch or an empty box
    DamagedRecord,   // a record's size, or a count in it, reaches past the record or the file
    NoFigures,       // no drawing record gives a point (a header alone, say)
    NoHeight,        // every point on one horizontal line: nothing to scale to the em
    OutOfRange,      // scaled to the em, the drawing would not fit the outline's coordinates
    TooManyPoints,   // more points than the import takes
    FiguresTooSmall, // every figure shrank below three points once scaled
};

// What reading a metafile came to; true when nothing went wrong.
struct MetafileReading {
    MetafileFault fault = MetafileFault::None;
    // The damaged record, counted from 1 (an enhanced metafile's header is
    // its first record, a Windows metafile's header is none), and its offset
    // in the data.
    uint64_t record = 0;
    uint64_t offset = 0;

    explicit operator bool() const { return fault == MetafileFault::None; }
};

// The words an import says when a metafile gave nothing; empty for None.
QString MetafileFaultMessage(const MetafileReading& reading);
