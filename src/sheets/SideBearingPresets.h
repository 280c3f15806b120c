#pragma once
// The user's favourite pairs of left and right side bearings, kept one pair
// per line as "left,right" in a CP932 text file with CR LF line ends (read
// as any user text file, so a list saved from another editor is read too). The
// list shows each pair as "%6d\t%6d", sorted by that text.

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

using SideBearingPair = std::pair<int, int>;

// The pairs of the file's bytes in file order; blanks are ignored, empty
// lines and lines without two integers around a comma are passed over.
std::vector<SideBearingPair> ParseSideBearingPresets(const QByteArray& bytes);
// "%6d\t%6d": the list's text of a pair.
QString SideBearingEntryText(const SideBearingPair& pair);
// The pair of a list text; nothing for any other text.
std::optional<SideBearingPair> ParseSideBearingEntry(const QString& text);
// The file's bytes for the list's texts, in list order.
QByteArray SideBearingPresetBytes(const std::vector<QString>& entries);
// The full path of a file named relative to the user data folder, with
// either separator.
QString UserDataFilePath(const QString& relativeName);
