#pragma once
// A folder for a listing that must go by names alone: files whose bytes say
// otherwise than their names, the types a file dialog shows for them, and
// which files were opened while a test watched (inotify).

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTest>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

// The names of the files in a folder that were opened since the watch began
// (the folder itself, opened to list it, is not counted).
class FileOpenWatch {
public:
    explicit FileOpenWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~FileOpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_watching; }
    QStringList Opened() const
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
    bool m_watching = false;
};

// A file whose bytes say otherwise than its name, with the type its name
// alone stands for.
struct MisleadingFile {
    QString name;
    QString typeOfName; // a MIME type name
};

// Writes into the folder a PDF under no extension and a name two types claim
// (a font and an office template) over no bytes; empty when one could not be
// written.
inline std::vector<MisleadingFile> WriteMisleadingFiles(const QString& folder)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* typeOfName;
    } files[] = {
        {"data", "%PDF-1.4\n", "application/octet-stream"},
        {"sheet.otf", "", "font/otf"},
    };
    std::vector<MisleadingFile> written;
    for (const auto& file : files) {
        QFile out(folder + u'/' + QString::fromLatin1(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return {};
        written.push_back({QString::fromLatin1(file.name), QString::fromLatin1(file.typeOfName)});
    }
    return written;
}

// The type names the files' names stand for, as a file dialog shows them.
inline QStringList TypesOfNames(const std::vector<MisleadingFile>& files)
{
    const QMimeDatabase types;
    QStringList names;
    for (const MisleadingFile& file : files)
        names << types.mimeTypeForName(file.typeOfName).comment();
    return names;
}

// The types a file dialog's model shows for the files of a folder, in order;
// an empty string for one it has not typed.
inline QStringList TypesShown(const QFileSystemModel& model, const QString& folder,
                              const std::vector<MisleadingFile>& files)
{
    QStringList shown;
    for (const MisleadingFile& file : files)
        shown << model.index(folder + u'/' + file.name, 2).data().toString();
    return shown;
}

// Waits until a file dialog's model has a type for every file of the
// folder, and gives them; false when one never came.
inline bool WaitForTypes(const QFileSystemModel& model, const QString& folder,
                         const std::vector<MisleadingFile>& files, QStringList& shown)
{
    const bool listed = QTest::qWaitFor([&] { return !TypesShown(model, folder, files).contains(QString()); }, 30000);
    shown = TypesShown(model, folder, files);
    return listed;
}

// Whether a file dialog's model has taken in the whole listing of a folder.
// The listing is made on a thread of the model's and reaches the model
// through the event loop, its entries before the word that it is complete:
// made right after the dialog, before any event is handled, this sees that
// word for the folder the dialog starts in. Once it has, every entry bears
// the type the model's provider gave it from the listing, whatever an
// earlier look-up of a single entry gave.
class FolderListed {
public:
    FolderListed(const QFileSystemModel& model, const QString& folder)
        : m_connection(QObject::connect(&model, &QFileSystemModel::directoryLoaded, [this, folder](const QString& path) {
              m_listed = m_listed || QFileInfo(path) == QFileInfo(folder);
          }))
    {
    }
    ~FolderListed() { QObject::disconnect(m_connection); }
    FolderListed(const FolderListed&) = delete;
    FolderListed& operator=(const FolderListed&) = delete;

    bool Wait() const { return QTest::qWaitFor([this] { return m_listed; }, 30000); }

private:
    bool m_listed = false;
    QMetaObject::Connection m_connection;
};
