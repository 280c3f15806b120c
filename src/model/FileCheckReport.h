#pragma once
// The font-file check's report: one line per glyph, in code page 932 with
// CR LF line ends, in a text file of the user's documents folder. The file is
// created empty when a run starts and every line is flushed as it is written,
// so that a cancelled or failed run leaves the report as far as it got.

#include <QFile>
#include <QString>

#include <climits>
#include <cstdint>

// A glyph's extent over all its points, control points included; all 0 for
// a glyph without points.
struct GlyphExtents {
    int points = 0;
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
};

// The font-wide extremes that glyphs without anomaly feed.
struct FontExtremes {
    int xMin = INT_MAX;
    int yMin = INT_MAX;
    int xMax = INT_MIN;
    int yMax = INT_MIN;
    bool fed = false;

    void Widen(const GlyphExtents& extents);
};

class FileCheckReport {
public:
    // The report of a font with that Japanese full name: "ファイルチェック結果 "
    // and the name, with every character a file name may not hold as "_".
    static QString PathFor(const QString& fontName);

    // Creates (or empties) the file, making its folder when missing; false
    // when it cannot be created.
    bool Create(const QString& path);
    const QString& Path() const { return m_path; }

    static QString GlyphLine(int glyph, const GlyphExtents& extents);
    // withTsb: the top side bearing is part of the line (vertical fonts).
    static QString AnomalyLine(int glyph, const GlyphExtents& extents, int lsb, int tsb, bool withTsb);
    static QString ExtremesLine(const FontExtremes& extremes);

    // Appends the lines; false when the file could not take them.
    bool WriteGlyph(int glyph, const GlyphExtents& extents);
    bool WriteAnomaly(int glyph, const GlyphExtents& extents, int lsb, int tsb, bool withTsb);
    bool WriteExtremes(const FontExtremes& extremes);

private:
    bool Append(const QString& text);

    QString m_path;
    QFile m_file;
};
