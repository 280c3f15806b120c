#include "app/RunningCopyRecord.h"

#include "platform/AppFolders.h"
#include "platform/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kRecordPrefix = QStringLiteral("KivrelOpenFileInfo");
// The sibling editor publishes records of the same layout; they are only read.
const QString kSiblingRecordPrefix = QStringLiteral("MendroOpenFileInfo");
const QString kLockName = QStringLiteral("KivrelMutexName");
// Other copies are looked for under the numbers 0 to 999.
constexpr int kScanLimit = 1000;
// Creation has no limit of its own; this only stops a runaway loop.
constexpr int kCreateLimit = 1000000;

QString recordPath(int number)
{
    return QDir(CRunningCopyRecord::Folder()).filePath(kRecordPrefix + QString::number(number));
}

// The record number a file name stands for; -1 for any other name.
int numberOf(const QString& fileName, const QString& prefix = kRecordPrefix)
{
    if (!fileName.startsWith(prefix))
        return -1;
    const QString digits = fileName.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 3 || (digits.size() > 1 && digits.startsWith(u'0')))
        return -1;
    bool ok = false;
    const int number = digits.toInt(&ok, 10);
    return ok && number >= 0 && number < kScanLimit ? number : -1;
}

// Closes a descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Opens a file of the records' folder without following a link and without
// waiting, as a regular file alone: a named pipe put under a record's name
// would hold the open, and with it every start, for good. -1 otherwise.
int openRecordFile(const QByteArray& name, int flags)
{
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Serialises the creation and removal of records between copies.
class FolderLock {
public:
    FolderLock()
        : m_fd(::open(QFile::encodeName(QDir(CRunningCopyRecord::Folder()).filePath(kLockName)).constData(),
                      O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600))
    {
        m_locked = m_fd.valid() && ::flock(m_fd.get(), LOCK_EX) == 0;
    }
    bool locked() const { return m_locked; }

private:
    FileDescriptor m_fd;
    bool m_locked = false;
};

// A record whose owner no longer holds its lock belongs to a copy that ended
// without removing it.
bool ownerIsGone(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return false;
    ::flock(fd, LOCK_UN);
    return true;
}

std::optional<QByteArray> readRecord(int fd)
{
    QByteArray bytes(INSTANCEFILEINFO::kSize + 1, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    if (n < 0)
        return std::nullopt;
    bytes.resize(n);
    return bytes;
}

// Removes the record when its owner is gone; the caller holds the folder lock,
// so that no copy is creating a record of the same name meanwhile.
bool removeDeadRecord(const QByteArray& name)
{
    FileDescriptor fd(openRecordFile(name, O_RDONLY));
    if (!fd.valid() || !ownerIsGone(fd.get()))
        return false;
    if (const auto bytes = readRecord(fd.get())) {
        // The dead copy's message socket goes with it.
        if (const auto info = INSTANCEFILEINFO::Decode(*bytes); info && info->mainWindow != 0)
            QFile::remove(CRunningCopyRecord::SocketPath(info->mainWindow));
    }
    return ::unlink(name.constData()) == 0;
}

int openExclusive(const QByteArray& name)
{
    return ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

} // namespace

std::optional<QByteArray> INSTANCEFILEINFO::Encode() const
{
    if (path.size() >= kPathUnits)
        return std::nullopt;
    QByteArray bytes(kSize, '\0');
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    qToLittleEndian<uint32_t>(mainWindow, bytes.data() + kPathUnits * 2);
    return bytes;
}

std::optional<INSTANCEFILEINFO> INSTANCEFILEINFO::Decode(const QByteArray& bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    const auto byteAt = [&bytes](int i) { return static_cast<uint8_t>(bytes[i]); };
    INSTANCEFILEINFO info;
    int length = 0;
    while (length < kPathUnits && (byteAt(2 * length) | byteAt(2 * length + 1)) != 0)
        ++length;
    if (length == kPathUnits)
        return std::nullopt;
    info.path.resize(length);
    for (int i = 0; i < length; ++i)
        info.path[i] = QChar(static_cast<char16_t>(byteAt(2 * i) | (byteAt(2 * i + 1) << 8)));
    info.mainWindow = qFromLittleEndian<uint32_t>(bytes.constData() + kPathUnits * 2);
    return info;
}

CRunningCopyRecord::~CRunningCopyRecord()
{
    Release();
}

QString CRunningCopyRecord::Folder()
{
    const QString folder = AppFolders::runtimeFolder();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

QString CRunningCopyRecord::SocketPath(uint32_t mainWindow)
{
    return QDir(Folder()).filePath(QStringLiteral("kivrel-%1.sock").arg(mainWindow));
}

bool CRunningCopyRecord::Create()
{
    if (IsCreated())
        return true;
    FolderLock lock;
    if (!lock.locked())
        return false;
    for (int number = 0; number < kCreateLimit; ++number) {
        const QByteArray name = QFile::encodeName(recordPath(number));
        int raw = openExclusive(name);
        bool taken = raw < 0 && errno == EEXIST;
        // A dead copy's record frees its number at once.
        if (taken && removeDeadRecord(name)) {
            raw = openExclusive(name);
            taken = raw < 0 && errno == EEXIST;
        }
        if (taken)
            continue;
        if (raw < 0)
            return false;
        FileDescriptor fd(raw);
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            ::unlink(name.constData());
            return false;
        }
        m_fd = fd.release();
        m_number = number;
        m_info = INSTANCEFILEINFO();
        if (Write())
            return true;
        Release();
        return false;
    }
    return false;
}

void CRunningCopyRecord::Release()
{
    if (!IsCreated())
        return;
    {
        FolderLock lock;
        // Removed while still locked, so nobody takes it for a dead copy's record.
        ::unlink(QFile::encodeName(recordPath(m_number)).constData());
    }
    ::close(m_fd);
    m_fd = -1;
    m_number = -1;
}

bool CRunningCopyRecord::PublishOpenFilePath(const QString& path)
{
    const QString canonical = path.isEmpty() ? QString() : CanonicalPath(path);
    const bool fits = canonical.size() < INSTANCEFILEINFO::kPathUnits;
    m_info.path = fits ? canonical : QString();
    Write();
    return fits;
}

void CRunningCopyRecord::PublishMainWindow(uint32_t mainWindow)
{
    m_info.mainWindow = mainWindow;
    Write();
}

bool CRunningCopyRecord::Write()
{
    if (!IsCreated())
        return false;
    const auto bytes = m_info.Encode();
    if (!bytes)
        return false;
    return ::pwrite(m_fd, bytes->constData(), static_cast<size_t>(bytes->size()), 0) == bytes->size();
}

std::vector<RunningCopy> CRunningCopyRecord::ListCopies()
{
    return ListRecords(kRecordPrefix, true);
}

std::vector<RunningCopy> CRunningCopyRecord::ListSiblingCopies()
{
    return ListRecords(kSiblingRecordPrefix, false);
}

std::vector<RunningCopy> CRunningCopyRecord::ListRecords(const QString& prefix, bool removeDead)
{
    std::vector<RunningCopy> copies;
    const QDir folder(Folder());
    for (const QString& fileName : folder.entryList({prefix + u'*'}, QDir::Files | QDir::System)) {
        const int number = numberOf(fileName, prefix);
        if (number < 0)
            continue;
        const QString path = folder.filePath(fileName);
        FileDescriptor fd(openRecordFile(QFile::encodeName(path), O_RDONLY));
        if (!fd.valid())
            continue;
        if (ownerIsGone(fd.get())) {
            if (!removeDead)
                continue;
            FolderLock lock;
            if (lock.locked())
                removeDeadRecord(QFile::encodeName(path));
            continue;
        }
        const auto bytes = readRecord(fd.get());
        const auto info = bytes ? INSTANCEFILEINFO::Decode(*bytes) : std::nullopt;
        if (info)
            copies.push_back({number, *info});
    }
    std::sort(copies.begin(), copies.end(), [](const RunningCopy& a, const RunningCopy& b) { return a.number < b.number; });
    return copies;
}

uint32_t CRunningCopyRecord::FindInstanceByOpenFile(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QString wanted = CanonicalPath(path);
    for (const RunningCopy& copy : ListCopies())
        if (copy.info.mainWindow != 0 && copy.info.path == wanted)
            return copy.info.mainWindow;
    return 0;
}

QString CRunningCopyRecord::CanonicalPath(const QString& path)
{
    const QString canonical = CanonicalFileName(path);
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
