#pragma once
// Path data that fontTools' SVG path pen writes for glyphs of a font (y
// upwards, font units): an SVG writer independent of this program.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// One "d" text per code, from face 0 of the font; empty when fontTools failed.
QList<QByteArray> FontToolsPathData(const QString& fontPath, const QList<uint32_t>& codes);

// A 1000-unit drawing of such path data, turned y downwards with the ascent
// 880 on top, as a drawing program would save it.
QByteArray FontToolsDrawing(const QByteArray& pathData);
