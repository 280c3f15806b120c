#pragma once
// The XHTML sample page of the one-character web font: it loads the written
// font files through @font-face (WOFF, OpenType, SVG, in that order) and
// shows the character. UTF-8 without byte-order mark, LF line ends.

#include <QByteArray>
#include <QString>

#include <cstdint>

// Each name is the bare file name of a written font file, empty when that
// file was not written.
QByteArray MakeWebFontSamplePage(uint32_t code, const QString& woffName, const QString& otfName,
                                 const QString& svgName);
// Writes the page to htmlPath; false after the file-open or write message.
bool WriteWebFontSamplePage(uint32_t code, const QString& htmlPath, const QString& woffName, const QString& otfName,
                            const QString& svgName);
