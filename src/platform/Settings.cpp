#include "platform/Settings.h"

#include "platform/AppFolders.h"
#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"
#include "platform/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Values carry their type, as registry values do: "dword:<decimal>" or "sz:<text>".
const QString kDwordPrefix = QStringLiteral("dword:");
const QString kStringPrefix = QStringLiteral("sz:");
const QString kBytesPrefix = QStringLiteral("hex:");

QString storePath()
{
    return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini"));
}

QString keyOf(const QString& section, const QString& name)
{
    return section + u'/' + name;
}

// The store is parsed whole for every read outside a batch. Nothing the
// program writes comes near this size; a store beyond it is not the
// program's, and it is left alone: reads answer with the defaults and
// writes are refused, rather than every read parsing megabytes.
constexpr qint64 kMaxStoreBytes = qint64(4) << 20;

enum class StoreKind { Missing, Usable, NotOurs };

// Opens a settings file for reading without waiting (a named pipe put under
// its name would hold the open for good), as a regular file of a size the
// program writes; -1 with the kind otherwise.
int openStoreFile(const QString& path, StoreKind& kind)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        kind = errno == ENOENT ? StoreKind::Missing : StoreKind::NotOurs;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxStoreBytes) {
        ::close(fd);
        kind = StoreKind::NotOurs;
        return -1;
    }
    kind = StoreKind::Usable;
    return fd;
}

} // namespace

// A settings file as one open file: QSettings parses it through the
// descriptor's name under /proc/self/fd, so what it reads is the regular
// file checked on opening, whatever is put under its name meanwhile.
// Nothing when the file is missing or not the program's.
struct OpenedSettingsStore {
    explicit OpenedSettingsStore(const QString& path = storePath()) : path(path) { open(); }
    ~OpenedSettingsStore() { close(); }
    OpenedSettingsStore(const OpenedSettingsStore&) = delete;
    OpenedSettingsStore& operator=(const OpenedSettingsStore&) = delete;

    void open()
    {
        StoreKind kind = StoreKind::Missing;
        fd = openStoreFile(path, kind);
        if (fd >= 0)
            settings = std::make_unique<QSettings>(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat);
    }
    void close()
    {
        settings.reset();
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    }

    QString path;
    int fd = -1;
    std::unique_ptr<QSettings> settings;
    OpenedSettingsStore* outer = nullptr; // the batch this one runs in
};

namespace {

// The store of the innermost batch of reads on this thread, if any.
thread_local OpenedSettingsStore* t_batchStore = nullptr;

std::optional<QString> readRaw(const QString& section, const QString& name)
{
    std::optional<OpenedSettingsStore> own;
    OpenedSettingsStore* store = t_batchStore ? t_batchStore : &own.emplace();
    if (!store->settings)
        return std::nullopt;
    const QVariant raw = store->settings->value(keyOf(section, name));
    if (!raw.isValid())
        return std::nullopt;
    return raw.toString();
}

// How long a write waits for the settings library's lock: a copy holds it
// only while it writes. Once the lock could not be taken in that time, the
// writes after it wait only briefly, so that a lock nobody can take costs
// the session one wait, not one for every setting.
constexpr int kStoreLockWaitMs = 2000;
constexpr int kStoreLockRetryMs = 100;
std::atomic<bool> g_storeLockMissed = false;

// QSettings takes "<store>.lock" for every write and waits until it can,
// for good and deaf to SIGTERM: where the name holds anything but its own
// kind of file (a named pipe is opened and waited on, and a folder or a link
// is never taken for a lock it could remove), and where a lock left by a
// copy that ended can never be removed (a settings folder the user cannot
// write, a stray lock of the library's own beside it). So the store is
// written only while that name is free or a regular file, asked without
// following it, and while the lock can be taken here first, within a bound.
bool storeLockUsable()
{
    const QString lockPath = storePath() + QStringLiteral(".lock");
    struct stat status {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0 ? errno != ENOENT : !S_ISREG(status.st_mode))
        return false;
    QLockFile lock(lockPath);
    if (!lock.tryLock(g_storeLockMissed ? kStoreLockRetryMs : kStoreLockWaitMs)) {
        g_storeLockMissed = true;
        return false;
    }
    g_storeLockMissed = false;
    return true;
}

// Whether the store may be written: missing, or the program's regular file,
// not marked read-only. Checked without waiting before QSettings, which
// reads the file first and would wait on a named pipe, opens it by name,
// and replaces it whatever its marks.
bool storeWritable()
{
    StoreKind kind = StoreKind::Missing;
    const int fd = openStoreFile(storePath(), kind);
    if (fd >= 0)
        ::close(fd);
    return kind != StoreKind::NotOurs && OwnFileWritable(storePath()) && storeLockUsable();
}

std::atomic<bool> g_notWrittenTold = false;
// The object the box waits on for the event loop: a new session's reset
// deletes it, and a box not shown yet with it.
QObject* g_notWrittenCarrier = nullptr;

// Says once a session, when the program is back in its loop, that settings
// are not being kept: told in the middle of a write, the user would meet a
// box wherever a window happens to store its state.
void tellSettingsNotWritten()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_notWrittenTold.exchange(true))
        return;
    const QString text = QStringLiteral("設定を保存できません。\n設定ファイル %1 に書き込めないため、"
                                        "変更した設定は保存されません。\nファイルとその排他制御用ファイル (.lock) を確認してください。")
                             .arg(storePath());
    // Made on any thread, and carried to the program's own.
    auto* carrier = new QObject;
    carrier->moveToThread(app->thread());
    g_notWrittenCarrier = carrier;
    QMetaObject::invokeMethod(carrier, [text] { KvMessageBox(text, MB_OK | MB_ICONWARNING); }, Qt::QueuedConnection);
}

// Every batch's store reads what was just written, not what it loaded: the
// file written is a new one under the store's name.
void reopenBatchStore()
{
    for (OpenedSettingsStore* store = t_batchStore; store; store = store->outer) {
        store->close();
        store->open();
    }
}

bool writeRaw(const QString& section, const QString& name, const QString& raw)
{
    QDir().mkpath(AppFolders::settingsFolder());
    if (!storeWritable()) {
        tellSettingsNotWritten();
        return false;
    }
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(keyOf(section, name), raw);
    store.sync();
    const bool written = store.status() == QSettings::NoError;
    reopenBatchStore();
    if (!written)
        tellSettingsNotWritten();
    return written;
}

} // namespace

SettingsReadBatch::SettingsReadBatch() : m_store(std::make_unique<OpenedSettingsStore>()), m_outer(t_batchStore)
{
    // A store that is not the program's loads nothing: each read then
    // answers with the default.
    m_store->outer = m_outer;
    t_batchStore = m_store.get();
}

SettingsReadBatch::~SettingsReadBatch()
{
    t_batchStore = m_outer;
}

bool ReadSettingDword(const QString& section, const QString& name, uint32_t& value)
{
    const auto raw = readRaw(section, name);
    if (!raw || !raw->startsWith(kDwordPrefix))
        return false;
    bool ok = false;
    const uint32_t parsed = raw->mid(kDwordPrefix.size()).toUInt(&ok);
    if (ok)
        value = parsed;
    return ok;
}

bool ReadSettingDword(const QString& section, const QString& name, int32_t& value)
{
    uint32_t raw = static_cast<uint32_t>(value);
    if (!ReadSettingDword(section, name, raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool ReadSettingString(const QString& section, const QString& name, QString& value)
{
    const auto raw = readRaw(section, name);
    if (!raw || !raw->startsWith(kStringPrefix))
        return false;
    QString text = raw->mid(kStringPrefix.size());
    // A string stored with its terminating NUL reads back without it.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    value = text;
    return true;
}

bool WriteSettingDword(const QString& section, const QString& name, uint32_t value)
{
    return writeRaw(section, name, kDwordPrefix + QString::number(value));
}

bool WriteSettingString(const QString& section, const QString& name, const QString& value)
{
    return writeRaw(section, name, kStringPrefix + value);
}

bool ReadSettingPath(const QString& section, const QString& name, QString& value)
{
    const auto raw = readRaw(section, name);
    if (!raw || !raw->startsWith(kBytesPrefix))
        return ReadSettingString(section, name, value);
    const QByteArray hex = raw->mid(kBytesPrefix.size()).toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips what is not a digit: only a value it reads whole is a path.
    if (bytes.toHex() != hex.toLower() || bytes.contains('\0'))
        return false;
    value = FileNameFromBytes(bytes);
    return true;
}

bool WriteSettingPath(const QString& section, const QString& name, const QString& value)
{
    if (!FileNameHoldsBytes(value))
        return WriteSettingString(section, name, value);
    return writeRaw(section, name, kBytesPrefix + QString::fromLatin1(FileNameToBytes(value).toHex()));
}

namespace {

QString normalizedKey(QString key)
{
    key.replace(u'/', u'\\');
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

bool removeGroup(const QString& group)
{
    if (!QFileInfo::exists(storePath()))
        return true;
    if (!storeWritable()) {
        tellSettingsNotWritten();
        return false;
    }
    QSettings store(storePath(), QSettings::IniFormat);
    if (group.isEmpty())
        store.clear();
    else
        store.remove(group);
    store.sync();
    const bool removed = store.status() == QSettings::NoError;
    reopenBatchStore();
    return removed;
}

} // namespace

int DeleteRegistryTree(const QString& subkey)
{
    const QString key = normalizedKey(subkey);
    const QString product = QString::fromLatin1(kProductSettingsKey);
    if (key.isEmpty())
        return 0; // the whole hive is never ours to delete
    // The product key itself, or a key above it: every section goes.
    if (product.compare(key, Qt::CaseInsensitive) == 0
        || product.startsWith(key + u'\\', Qt::CaseInsensitive))
        return removeGroup(QString()) ? 1 : 0;
    const QString sectionPrefix = product + u'\\';
    if (!key.startsWith(sectionPrefix, Qt::CaseInsensitive))
        return 1; // nothing else is kept in this store: the key does not exist
    QString section = key.mid(sectionPrefix.size());
    section.replace(u'\\', u'/');
    return removeGroup(section) ? 1 : 0;
}

void GetUserDataFolder(QString& folder)
{
    folder = AppFolders::userDataFolder();
}

void ResetSettingsNotWrittenNotice()
{
    delete std::exchange(g_notWrittenCarrier, nullptr);
    g_notWrittenTold = false;
    g_storeLockMissed = false;
}

int ReadIniInt(const QString& iniPath, const QString& section, const QString& key, int defaultValue)
{
    const OpenedSettingsStore ini(iniPath);
    if (!ini.settings)
        return defaultValue;
    const QVariant raw = ini.settings->value(section + u'/' + key);
    if (!raw.isValid())
        return defaultValue;
    const QString text = raw.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    const qlonglong value = text.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    return static_cast<int>(static_cast<uint32_t>(value));
}
