#pragma once
// Noto Sans CJK's first face (65,535 glyphs) as a font the program edits,
// and the independent checks that a font written from it is complete.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

extern const QString kNotoSansCjkCollection;

// Runs a program to its end; a failure carries what it printed.
::testing::AssertionResult ProgramSucceeds(const QString& program, const QStringList& arguments);

// The first face of the collection as a file of its own at `path`, of a
// revision the program writes and without a signature, so that the user may
// edit it. With `widenExtents`, its box and side bearings reach past its
// glyphs', as a font made for a whole character collection's do, so that a
// save reads every glyph's box.
::testing::AssertionResult WriteEditableNotoFace(const QString& path, bool widenExtents = false);

// ots-sanitize passes the font, and fontTools decodes a CharString for every
// glyph the font counts; `glyphs`, when given, is the count it must have.
::testing::AssertionResult FontIsComplete(const QString& path, int glyphs = 0);
