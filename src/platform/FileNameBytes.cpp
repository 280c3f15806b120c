#include "platform/FileNameBytes.h"

#include "platform/Cp932.h"
#include "platform/UserText.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kKeptByteBase = 0xDC00;

// A kept byte is a lone low surrogate in that range; the low half of a pair
// (a character beyond U+FFFF) may fall in it too and is not one. Decoding
// never writes a lone high surrogate, so a kept byte never follows one.
bool isKeptByte(const QString& name, qsizetype i)
{
    const char16_t unit = name[i].unicode();
    return unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(name[i - 1].unicode()));
}

bool isContinuation(uint8_t byte, uint8_t low = 0x80, uint8_t high = 0xBF)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 character at `at`, 0 when the byte
// there does not begin one. Overlong forms, encoded surrogates and code
// points beyond U+10FFFF are not characters: their bytes are kept.
int utf8Length(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(byte(at + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(byte(at + 1), low, high) && isContinuation(byte(at + 2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
        const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(byte(at + 1), low, high) && isContinuation(byte(at + 2)) && isContinuation(byte(at + 3))
            ? 4
            : 0;
    }
    return 0;
}

QByteArray joinPath(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The one entry of the folder that holds bytes and is shown as `shown`.
std::optional<QByteArray> uniqueShownEntry(const QByteArray& folder, const QString& shown)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.isEmpty() ? "." : folder.constData()),
                                                      ::closedir);
    if (!listing)
        return std::nullopt;
    std::optional<QByteArray> found;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        const QString kept = FileNameFromBytes(name);
        const QString readable = FileNameForDisplay(kept);
        if (readable == kept)
            continue; // shown as Qt shows it
        if (QFile::decodeName(name) != shown && readable != shown)
            continue;
        if (found)
            return std::nullopt; // two names look the same: neither is taken
        found = name;
    }
    return found;
}

bool statOf(const QString& path, struct stat& status)
{
    return !path.isEmpty() && ::stat(FileNameToBytes(path).constData(), &status) == 0;
}

} // namespace

QString FileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8Length(bytes, at);
        if (length == 0) {
            name.append(QChar(char16_t(kKeptByteBase + uint8_t(bytes[at]))));
            ++at;
            continue;
        }
        name.append(QString::fromUtf8(bytes.constData() + at, length));
        at += length;
    }
    return name;
}

QByteArray FileNameToBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            bytes.append(QStringView(name).mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isKeptByte(name, i)) {
            flushRun(i);
            bytes.append(char(name[i].unicode() - kKeptByteBase));
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

bool FileNameHoldsBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isKeptByte(name, i))
            return true;
    return false;
}

namespace {

// One part of a path: where all its bytes read as code page 932 they are
// that, even those that happen to form a UTF-8 character (一時 is 88 EA 8E 9E,
// whose last three bytes are UTF-8's ꎞ); otherwise each run of kept bytes
// is decoded on its own, U+FFFD for every byte that is not code page 932.
// A part whose bytes are all UTF-8 is read as the text reader reads a
// user's file: as that UTF-8, unless its reading holds a character nobody
// writes and its bytes read whole as code page 932 (a gaiji before 時,
// F1 80 8E 9E, is an unassigned code point in UTF-8); UTF-8 of characters
// people write stays as it is.
QString Utf8NamePartForDisplay(const QString& part)
{
    const bool ascii = std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return part;
    const QByteArray bytes = part.toUtf8();
    return UserTextHasMark(bytes) ? part : DecodeUserText(bytes);
}

QString NamePartForDisplay(const QString& part)
{
    if (!FileNameHoldsBytes(part))
        return Utf8NamePartForDisplay(part);
    if (const std::optional<QString> whole = Cp932::decode(FileNameToBytes(part)))
        return *whole;
    QString shown;
    QByteArray run;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (isKeptByte(part, i)) {
            run.append(char(part[i].unicode() - kKeptByteBase));
            continue;
        }
        if (!run.isEmpty()) {
            shown += Cp932::decodeLenient(run);
            run.clear();
        }
        shown += part[i];
    }
    if (!run.isEmpty())
        shown += Cp932::decodeLenient(run);
    return shown;
}

} // namespace

QString FileNameForDisplay(const QString& name)
{
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return name;
    QStringList parts = name.split(u'/');
    for (QString& part : parts)
        part = NamePartForDisplay(part);
    return parts.join(u'/');
}

QString ResolveShownFileName(const QString& path)
{
    if (path.isEmpty() || FileNameExists(path) || FileNameIsSymLink(path))
        return path;
    QByteArray resolved = path.startsWith(u'/') ? QByteArray("/") : QByteArray();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        QByteArray next = joinPath(resolved, FileNameToBytes(part));
        struct stat status {};
        if (::lstat(next.constData(), &status) != 0) {
            if (const auto entry = uniqueShownEntry(resolved, part))
                next = joinPath(resolved, *entry);
        }
        resolved = next;
    }
    return FileNameFromBytes(resolved);
}

bool FileNameExists(const QString& path)
{
    struct stat status {};
    return statOf(path, status);
}

bool FileNameIsSymLink(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && ::lstat(FileNameToBytes(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool FileNameIsRegularFile(const QString& path)
{
    struct stat status {};
    return statOf(path, status) && S_ISREG(status.st_mode);
}

bool FileNameIsWritable(const QString& path)
{
    if (path.isEmpty() || ::access(FileNameToBytes(path).constData(), W_OK) != 0)
        return false;
    struct stat status {};
    return !statOf(path, status) || !S_ISREG(status.st_mode) || (status.st_mode & 0222) != 0;
}

bool FileNameIsReadOnlyFile(const QString& path)
{
    return FileNameIsRegularFile(path) && !FileNameIsWritable(path);
}

bool RemoveFileName(const QString& path)
{
    return !path.isEmpty() && ::unlink(FileNameToBytes(path).constData()) == 0;
}

QString CanonicalFileName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(FileNameToBytes(path).constData(), nullptr),
                                                         std::free);
    return resolved ? FileNameFromBytes(QByteArray(resolved.get())) : QString();
}
