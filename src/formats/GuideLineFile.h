#pragma once
// The guide-line file (".guide"): both guide lists of an editing view, saved
// and loaded. Little-endian: a 16-byte signature, a version, the program
// version, blocks of guides by kind, and an end marker.

#include "geometry/GuideLine.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

struct GuideLineLists {
    std::vector<CGuideLine> vertical;   // file kind 0
    std::vector<CGuideLine> horizontal; // file kind 1

    bool empty() const { return vertical.empty() && horizontal.empty(); }
};

// The version this program writes; newer files are refused.
constexpr uint16_t kGuideLineFileVersion = 3;

QByteArray EncodeGuideLineFile(const GuideLineLists& lists);

enum class GuideLineReadResult { Ok, NotGuideLineFile, NewerVersion, Truncated };
// Reads the file's bytes into the lists. A wrong signature or a newer version
// leaves the lists untouched; a file cut short leaves the guides read so far.
GuideLineReadResult DecodeGuideLineFile(const QByteArray& bytes, GuideLineLists& lists);

// Writes the lists to an open, writable file; 1 on success, 0 after showing
// the write-error message.
int WriteGuideLineFile(QIODevice& file, const GuideLineLists& lists);
// Reads an open file into the lists; 1 on success, 0 on failure, shown to the
// user when report is set. The read-error box names the file by the device's
// own name, or by `fileName`: a file opened from a descriptor has none.
int ReadGuideLineFile(QIODevice& file, GuideLineLists& lists, bool report);
int ReadGuideLineFile(QIODevice& file, const QString& fileName, GuideLineLists& lists, bool report);
