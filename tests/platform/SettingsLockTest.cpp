// The settings library's lock beside the store, which it takes for every
// write and waits on without end: a lock held and never given back, a stale
// one that cannot be removed while its removal's own lock is held, a link.
// A write gives up within a bound, the user is told once that settings are
// not being kept, and once the lock is free again writes go through.

#include "platform/AppFolders.h"
#include "platform/Settings.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// A write waits a couple of seconds at most; a test that sees this much
// has met a write that waits for good.
constexpr auto kSettingsLockHangBound = std::chrono::seconds(20);

QString StoreLockPath()
{
    return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini.lock"));
}

enum class HeldLock { HeldByALiveCopy, StaleWhileItsRemovalIsHeld, ALinkLeadingNowhere };

// What holds the lock's name for the test's length.
class LockHolder {
public:
    explicit LockHolder(HeldLock kind)
    {
        QDir().mkpath(AppFolders::settingsFolder());
        switch (kind) {
        case HeldLock::HeldByALiveCopy:
            m_held = std::make_unique<QLockFile>(StoreLockPath());
            m_held->setStaleLockTime(0);
            m_made = m_held->tryLock(0);
            break;
        case HeldLock::StaleWhileItsRemovalIsHeld: {
            // A copy that is gone, on this machine: stale by every rule.
            QFile stale(StoreLockPath());
            m_made = stale.open(QIODevice::WriteOnly)
                && stale.write("999999999\nkivrel\n" + QSysInfo::machineHostName().toUtf8() + '\n') > 0;
            m_held = std::make_unique<QLockFile>(StoreLockPath() + QStringLiteral(".rmlock"));
            m_held->setStaleLockTime(0);
            m_made = m_made && m_held->tryLock(0);
            break;
        }
        case HeldLock::ALinkLeadingNowhere:
            m_made = QFile::link(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("gone")), StoreLockPath());
            break;
        }
    }
    ~LockHolder() { Release(); }
    bool Made() const { return m_made; }
    void Release()
    {
        m_held.reset();
        QFile::remove(StoreLockPath());
    }

private:
    std::unique_ptr<QLockFile> m_held;
    bool m_made = false;
};

class SettingsLock : public RecordedMessagesTest, public ::testing::WithParamInterface<HeldLock> {};

// The write on a thread of its own, so that a write that waits for good
// fails the test: the lock is let go then and the write ends.
bool WriteWithin(LockHolder& holder, qint64& elapsedMs)
{
    QElapsedTimer clock;
    clock.start();
    auto write = std::async(std::launch::async, [] { return WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("x"), 7); });
    if (write.wait_for(kSettingsLockHangBound) != std::future_status::ready) {
        holder.Release();
        write.wait();
        elapsedMs = clock.elapsed();
        ADD_FAILURE() << "the write waited on the lock";
        return false;
    }
    elapsedMs = clock.elapsed();
    return write.get();
}

TEST_P(SettingsLock, AWriteGivesUpInABoundAndTheUserIsToldOnce)
{
    LockHolder holder(GetParam());
    ASSERT_TRUE(holder.Made());

    for (int write = 0; write < 2; ++write) {
        qint64 elapsedMs = 0;
        EXPECT_FALSE(WriteWithin(holder, elapsedMs)) << "write " << write;
        EXPECT_LT(elapsedMs, write == 0 ? 5000 : 1000) << "write " << write;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(recorder().messages().size(), 1u) << "told once a session";
    EXPECT_TRUE(recorder().messages().front().text.startsWith(QStringLiteral("設定を保存できません。")));

    holder.Release();
    EXPECT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("x"), 8));
    uint32_t read = 0;
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("x"), read) && read == 8);
}

INSTANTIATE_TEST_SUITE_P(Holders, SettingsLock,
                         ::testing::Values(HeldLock::HeldByALiveCopy, HeldLock::StaleWhileItsRemovalIsHeld,
                                           HeldLock::ALinkLeadingNowhere),
                         [](const auto& info) {
                             switch (info.param) {
                             case HeldLock::HeldByALiveCopy:
                                 return std::string("HeldByALiveCopy");
                             case HeldLock::StaleWhileItsRemovalIsHeld:
                                 return std::string("StaleWhileItsRemovalIsHeld");
                             case HeldLock::ALinkLeadingNowhere:
                                 return std::string("ALinkLeadingNowhere");
                             }
                             return std::string();
                         });

} // namespace
