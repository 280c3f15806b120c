#pragma once
// Fonts and independent expectations for the layout-table tests: the stores
// and lists the document reads, the same gathered by fontTools, small fonts
// compiled by fontTools from feature text, and fonts with a rebuilt GPOS.

#include "model/KivrelDoc.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The container, the fixed tables, GPOS and GSUB of the face.
void ReadLayoutFont(CKivrelDoc& doc, const QByteArray& file, uint32_t face = 0);

// What fontTools gathers under the first 'kana' script (else the first):
// "palt", "vpal" ([glyph, placement, advance], sorted), "kern", "vkrn"
// ([first, second, value], sorted), "kernClasses", "vkrnClasses"
// ({coverage, first: {glyph: class}, second, values: [[c1, c2, value]]},
// class 0 left out), "vert", "vrt2", "aaltSingles" ([source, substitute] in
// order), "aaltAlternates" ([glyph, [alternates]] in order).
QJsonObject FontToolsLayout(const QString& path, int face = 0);
// The document's stores and lists in the same shape.
QJsonObject DocumentLayout(const CKivrelDoc& doc);

// A CFF font of `glyphs` glyphs named g1.. (glyph 0 .notdef) with the features
// of the feature-file text, compiled by fontTools.
QByteArray CompileFeatureFont(const QString& featureText, int glyphs = 120);

// The file with its GPOS replaced by the planned table, appended at the end,
// with the directory and checksums brought up to date as a save does.
QByteArray WithPlannedGpos(CKivrelDoc& doc, const QByteArray& file);
