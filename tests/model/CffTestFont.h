#pragma once
// Test helpers for CFF fonts: the bytes of a font file with the place of its
// 'CFF ' table, and a document that has read that table.

#include "formats/ByteReader.h"
#include "geometry/GlyphPoint.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct CffTestFont {
    QByteArray bytes;
    uint64_t cffOffset = 0;
    uint64_t cffLength = 0;

    ByteReader file() const { return ByteReader(bytes); }
};

// The font file (face `face` of a collection) when it exists and has a 'CFF ' table.
std::optional<CffTestFont> LoadCffTestFont(const QString& path, int face = 0);

// One point of an outline as compared between decoders: position and whether
// it lies on the curve.
struct ComparedPoint {
    int x = 0;
    int y = 0;
    bool onCurve = false;
    bool contourEnd = false;

    bool operator==(const ComparedPoint&) const = default;
};

// The outline as contours of compared points, each contour without closing
// points that repeat its start and without zero-length lines (FreeType drops
// both; the document keeps the points the charstring draws).
std::vector<ComparedPoint> NormalisedOutline(const std::vector<CGlyphPoint>& outline);
