#pragma once
// The name of a save's temporary file beside its target. A folder takes
// names of at most so many bytes (255 on most file systems, fewer on some),
// counted in the name's own bytes: a Japanese character takes three. The
// temporary name adds a dot before the target's name and seven characters
// after it, so a target name near the limit is cut short in it, at a
// character's end, rather than the save failing; nothing else reads the
// temporary name back but the clean-up, which goes by its dot and its six
// letters.

#include <QString>

#include <optional>

// The longest name in bytes the folder takes; 255 where its file system does
// not say.
long FolderNameLimit(const QString& folder);
// The name cut short at a character's end (never through a kept byte or a
// character beyond the basic plane) so that its bytes number at most `room`.
QString FileNameCutToBytes(const QString& name, qsizetype room);
// ".<name>.", the name cut short where the whole would leave no room for the
// six letters that follow in a folder of that limit (FolderNameLimit);
// nothing when the folder takes no name that long.
std::optional<QString> SaveTemporaryStem(const QString& name, long folderNameLimit);
