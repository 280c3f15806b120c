#pragma once
// The proportional-metrics list of a font: one row per 'palt' (horizontal)
// or 'vpal' (vertical) entry, the text file the list saves, and where the
// preview draws a glyph set with its full advance and with its adjustment.

#include "formats/GposRecords.h"

#include <QByteArray>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct PropoMetricsRow {
    int glyph = 0;
    int cid = 0;      // what the list and the file show: the charset's CID
    QString text; // the glyph's character, empty without one
    int placement = 0;
    int advance = 0;
};

// The rows of a store, in store order; cidOf gives a glyph's CID.
std::vector<PropoMetricsRow> PropoMetricsRows(const std::vector<GPOS_SingleAdjustment>& store,
                                              const std::function<QString(int)>& textOf,
                                              const std::function<int(int)>& cidOf);
// The four column titles of the list and of the file.
QStringList PropoMetricsColumnTitles(bool vertical);
// The saved file's lines, after a UTF-16LE byte-order mark: the titles,
// then one line per row ("cid<TAB>"character"<TAB>placement<TAB>advance"),
// each ending CR LF.
QString PropoMetricsFileHeader(bool vertical);
QString PropoMetricsFileLine(const PropoMetricsRow& row);
// Writes the store's rows as they are made, through the safe-save file;
// false after telling the user (the target then holds what it held).
bool ExportPropoMetricsList(const QString& path, bool vertical, const std::vector<GPOS_SingleAdjustment>& store,
                            const std::function<QString(int)>& textOf, const std::function<int(int)>& cidOf);

// One half of the preview: its label's box, the glyph cell's top-left
// corner, the dashed baseline (horizontal preview only) and the red box of
// the advance.
struct PropoPreviewPart {
    QRect label;
    QPoint cell;
    QLineF baseline;
    QRectF advanceBox;
};
struct PropoPreviewLayout {
    int cellSize = 0;
    double scale = 0; // pixels per font unit
    PropoPreviewPart fixed;
    PropoPreviewPart proportional;
};

struct PropoPreviewInput {
    QSize client;
    int offset = 0; // the labels' width (horizontal) or height (vertical), in pixels
    int ascent = 0;
    int descent = 0;
    int advance = 0;       // advance width
    int advanceHeight = 0; // vertical only
    int verticalOrigin = 0; // vertical only
    int placement = 0;
    int advanceDelta = 0;
};

// Upper row "固定幅", lower row "プロポーショナル".
PropoPreviewLayout HorizontalPropoPreview(const PropoPreviewInput& in);
// Left column "固定高さ", right column "プロポーショナル".
PropoPreviewLayout VerticalPropoPreview(const PropoPreviewInput& in);
