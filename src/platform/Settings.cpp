#include "platform/Settings.h"

#include "platform/AppFolders.h"
#include "platform/FileNameBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <optional>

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

// The store of the innermost batch of reads on this thread, if any.
thread_local QSettings* t_batchStore = nullptr;

// The store is parsed whole for every read outside a batch. Nothing the
// program writes comes near this size; a store beyond it is not the
// program's, and it is left alone: reads answer with the defaults and
// writes are refused, rather than every read parsing megabytes.
constexpr qint64 kMaxStoreBytes = qint64(4) << 20;

bool storeTooLarge()
{
    return QFileInfo(storePath()).size() > kMaxStoreBytes;
}

std::optional<QString> readRaw(const QString& section, const QString& name)
{
    if (!t_batchStore && storeTooLarge())
        return std::nullopt;
    std::optional<QSettings> own;
    QSettings* store = t_batchStore;
    if (!store)
        store = &own.emplace(storePath(), QSettings::IniFormat);
    const QVariant raw = store->value(keyOf(section, name));
    if (!raw.isValid())
        return std::nullopt;
    return raw.toString();
}

bool writeRaw(const QString& section, const QString& name, const QString& raw)
{
    if (storeTooLarge())
        return false;
    QDir().mkpath(AppFolders::settingsFolder());
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(keyOf(section, name), raw);
    store.sync();
    const bool written = store.status() == QSettings::NoError;
    // A batch's store reads the value just written, not what it loaded.
    if (t_batchStore)
        t_batchStore->sync();
    return written;
}

} // namespace

SettingsReadBatch::SettingsReadBatch() : m_outer(t_batchStore)
{
    // Too large a store is not loaded: each read then answers with the default.
    if (storeTooLarge())
        return;
    m_store = std::make_unique<QSettings>(storePath(), QSettings::IniFormat);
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
    QSettings store(storePath(), QSettings::IniFormat);
    if (group.isEmpty())
        store.clear();
    else
        store.remove(group);
    store.sync();
    const bool removed = store.status() == QSettings::NoError;
    if (t_batchStore)
        t_batchStore->sync();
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

int ReadIniInt(const QString& iniPath, const QString& section, const QString& key, int defaultValue)
{
    if (!QFileInfo::exists(iniPath))
        return defaultValue;
    QSettings ini(iniPath, QSettings::IniFormat);
    const QVariant raw = ini.value(section + u'/' + key);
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
