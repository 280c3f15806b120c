// The list of unfinished saves a start reads for a copy that no longer runs:
// the input is such a list, followed by the line of a save's new file this
// process has just left in its own folder. Whatever the input holds before
// it (damage, lines too long, odd line ends, made-up records), that leftover
// is removed and its line goes, by the starts that reach it; anything else
// the input names is left to the rules of the removal, which take only a
// file still as the save made it, and keep the lines of disks out of reach.

#include "FuzzSupport.h"
#include "platform/AppFolders.h"
#include "platform/CopyEntryNames.h"
#include "platform/KvMirrorFile.h"
#include "platform/UnfinishedSaves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

constexpr qint64 kDeadCopy = 4000000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    // The temporary folder of the process's own, where a dialog's private
    // folders would be.
    const QString temporary = FuzzScratchFolder() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));
    QDir().mkpath(FuzzScratchFolder() + QStringLiteral("/fonts"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A save of this process's own, left as a kill leaves it: its new file
    // and the line of its list.
    const QString target = FuzzScratchFolder() + QStringLiteral("/fonts/font.otf");
    const QString ownList = QDir(AppFolders::userDataFolder())
                                .filePath(QStringLiteral("UnfinishedSaves/") + QFile::decodeName(OwnCopyEntryName()));
    QByteArray line;
    QString leftover;
    {
        CKvMirrorFile file;
        if (!file.Open(target, DiskFile::modeCreate | DiskFile::modeReadWrite | DiskFile::shareDenyNone))
            return 0;
        leftover = file.GetMirrorName();
        QFile list(ownList);
        if (list.open(QIODevice::ReadOnly))
            line = list.readAll();
        const QByteArray kept = QFile::encodeName(leftover) + "-kept";
        if (::link(QFile::encodeName(leftover).constData(), kept.constData()) != 0)
            return 0;
        file.Abort();
        ::rename(kept.constData(), QFile::encodeName(leftover).constData());
    }
    const QString deadList = QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves/copy-%1").arg(kDeadCopy));
    {
        QFile list(deadList);
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        list.write(reinterpret_cast<const char*>(data), qint64(size));
        list.write("\n" + line);
    }
    // A start judges a bounded part of a long list, the next starts the
    // rest: as many starts as the list can hold lines.
    for (qsizetype start = 0; start <= qsizetype(size) / kUnfinishedStepsPerStart + 1 && QFileInfo::exists(deadList); ++start)
        RemoveUnfinishedSavesOfEndedCopies({});
    // The save's own leftover, named on a line of its own, is never lost.
    QFile left(deadList);
    if (QFileInfo::exists(leftover) || (left.open(QIODevice::ReadOnly) && left.readAll().contains(line.trimmed())))
        std::abort();
    QFile::remove(deadList);
    return 0;
}
