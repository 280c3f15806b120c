#pragma once
// Reading a BMP, JPEG (".jpg", ".jpeg", ".jpe") or PNG file as the 1-bit,
// bottom-up image the bitmap window edits and traces. The extension picks
// the reader; colour images become 1 bit by lightness.

#include "bitmap/Dib.h"

#include <QString>

#include <memory>

class BinaryFile;

// The file as a BMP source, positioned at its start: a JPEG or PNG file
// (by its extension, in any case) decoded into memory, anything else opened
// as it is. Null with `error` set to the message to show (empty when a
// failed open was already reported).
std::unique_ptr<BinaryFile> OpenImageAsBmp(const QString& path, QString& error);
// The same, a PNG given as the 1-bit BMP the monochrome load would make of it
// when `monochrome`.
std::unique_ptr<BinaryFile> OpenImageAsBmp(const QString& path, QString& error, bool monochrome);

class QImage;

// False with `error` set to the message to show when the file cannot be
// read (empty when a failed open was already reported). With darkIndexZero
// the colour table is put in the order every tool assumes, entry 0 dark.
bool LoadImageAsMonochrome(const QString& path, CDib& image, QString& error, bool darkIndexZero);

// Swaps the indices of a 1-bit image whose entry 0 is the light one; the
// picture stays the same.
void MakeIndexZeroDark(CDib& image);

// A picture of any format (a clipboard image) as a 1-bit image by lightness,
// entry 0 dark; false when it cannot be converted.
bool MonochromeFromImage(const QImage& picture, CDib& image);
