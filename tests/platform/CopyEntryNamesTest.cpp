// Which copies' entries (lists of unfinished saves, folders of fonts
// installed for a while) a start may take for those of ended copies.

#include "platform/CopyEntryNames.h"

#include "common/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// The name with one of its dash-separated fields changed.
QByteArray WithField(const QByteArray& name, int field, const QByteArray& value)
{
    QList<QByteArray> fields = name.split('-');
    fields[field] = value;
    return fields.join('-');
}

// The name a copy with that process id has under another runtime folder.
QByteArray NameUnderAnotherRuntimeFolder(qint64 pid)
{
    QTemporaryDir runtime;
    const ScopedEnvironment folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    return CopyEntryName(pid);
}

// A copy of this machine with another runtime folder than this start's (a
// start by su, ssh or cron) is judged by its process: ended when no process
// runs with its id and start, or the machine has booted since; left alone
// while it runs, and whenever it may run on another machine or in another
// namespace of process ids. A copy of this start's session goes by the live
// ids given.
TEST(CopyEntryNames, ACopyOfThisMachineIsJudgedByItsProcessWhateverItsRuntimeFolder)
{
    const qint64 own = QCoreApplication::applicationPid();
    const QByteArray live = NameUnderAnotherRuntimeFolder(own);
    ASSERT_EQ(live.split('-').size(), 7) << live.toStdString() << ": no process start in the name";
    ASSERT_NE(live, CopyEntryName(own)) << "the runtime folder is not in the name";
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    const QByteArray endedName = NameUnderAnotherRuntimeFolder(endedPid);
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished());

    const QByteArray startedLater = QByteArray::number(live.split('-')[6].toULongLong() + 1);
    const struct {
        const char* what;
        QByteArray name;
        QList<qint64> livePids;
        bool endedCopy;
    } rows[] = {
        {"this process, another runtime folder", live, {}, false},
        {"a process that has ended", endedName, {}, true},
        {"its id used again by a process started later", WithField(live, 6, startedLater), {}, true},
        {"a boot before this one", WithField(live, 4, "00000000"), {}, true},
        {"another machine", WithField(live, 3, "00000000"), {}, false},
        {"another machine, its process id ended here", WithField(endedName, 3, "00000000"), {}, false},
        {"another namespace of process ids", WithField(endedName, 5, "1"), {}, false},
        {"this session, its id live", CopyEntryName(endedPid), {endedPid}, false},
        {"this session, its id not live", CopyEntryName(endedPid), {}, true},
        {"this session's process, its id not given", CopyEntryName(own), {}, true},
        {"an older build's, of another session", live.left(live.indexOf('-', 5 + QByteArray::number(own).size() + 1)), {}, false},
        {"an older build's, without session", "copy-" + QByteArray::number(endedPid), {}, true},
        {"a start that is not a number", WithField(endedName, 6, "x1"), {}, false},
        {"a field more", endedName + "-1", {}, false},
        {"another name", "kopy-" + QByteArray::number(endedPid), {}, false},
    };
    for (const auto& [what, name, livePids, endedCopy] : rows) {
        SCOPED_TRACE(what);
        SCOPED_TRACE(name.toStdString());
        const std::optional<qint64> pid = EndedCopyEntryPid(name, livePids);
        EXPECT_EQ(pid.has_value(), endedCopy);
        if (pid)
            EXPECT_EQ(*pid, name.split('-')[1].toLongLong());
    }
}

} // namespace
