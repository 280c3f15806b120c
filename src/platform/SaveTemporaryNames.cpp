#include "platform/SaveTemporaryNames.h"

#include "platform/FileNameBytes.h"

#include <unistd.h>

namespace {

constexpr long kUsualNameLimit = 255;
// The letters that make the name unique.
constexpr qsizetype kUniqueLetters = 6;

} // namespace

long FolderNameLimit(const QString& folder)
{
    const long limit = ::pathconf(FileNameToBytes(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : kUsualNameLimit;
}

QString FileNameCutToBytes(const QString& name, qsizetype room)
{
    QString kept = name;
    while (!kept.isEmpty() && FileNameToBytes(kept).size() > room) {
        kept.chop(1);
        // Half of a character beyond the basic plane names nothing.
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
    }
    return kept;
}

std::optional<QString> SaveTemporaryStem(const QString& name, long folderNameLimit)
{
    // The two dots and the letters around the name.
    const qsizetype room = qsizetype(folderNameLimit) - 2 - kUniqueLetters;
    const QString kept = FileNameCutToBytes(name, room);
    if (kept.isEmpty() && !name.isEmpty())
        return std::nullopt;
    return u'.' + kept + u'.';
}
