#pragma once
// WOFF 1.0 from an sfnt image: the header, one directory entry per sfnt
// table in the sfnt directory's order, and each table compressed with zlib
// at level 9 when that makes it shorter, else stored as it is, every table
// padded to 4 bytes. The table data follows the sfnt's own layout, so that
// the sfnt decoded from the WOFF is the same bytes.

#include <QByteArray>

// Replaces `woff` with the WOFF image of `sfnt`. False after a message
// ("作成した1文字フォントファイルが壊れています。" for a table beyond the image or a
// directory that cannot be read, "圧縮に失敗しました。" for a failed compression,
// the out-of-memory message); `woff` is then empty, so that a failed
// conversion never reaches a file.
bool ConvertToWOFF(const QByteArray& sfnt, QByteArray& woff);
