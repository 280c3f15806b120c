#pragma once
// The running-copy record: every running copy of the program publishes the
// path of the font it has open and its main-window handle, so that another copy
// can hand a file over to the copy that already has it open, and list the
// copies for synchronisation.
//
// A record is a 524-byte file "KivrelOpenFileInfo<n>" in the program's private
// runtime folder (under XDG_RUNTIME_DIR, readable by this user only). The
// owning copy holds an exclusive lock on it for its whole life, so a record
// whose lock is free belongs to a copy that died; it is removed when seen.
// Creation and removal happen under the lock file "KivrelMutexName" of the
// same folder, so two copies starting together never share a number.
// The main-window handle of a copy is its process id: its message socket
// (CopyChannel) is named after it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct INSTANCEFILEINFO {
    static constexpr int kPathUnits = 260;
    static constexpr int kSize = 524;

    QString path;            // empty while no file is open
    uint32_t mainWindow = 0; // 0 until the main window exists

    // The 524 bytes, little-endian; nullopt when the path needs more than
    // 259 UTF-16 units.
    std::optional<QByteArray> Encode() const;
    // Reads a record; nullopt when it is not exactly 524 bytes or its path has
    // no terminating zero within its 260 units.
    static std::optional<INSTANCEFILEINFO> Decode(const QByteArray& bytes);
};

// One live copy as its record shows it.
struct RunningCopy {
    int number = 0;
    INSTANCEFILEINFO info;
};

class CRunningCopyRecord {
public:
    CRunningCopyRecord() = default;
    ~CRunningCopyRecord();
    CRunningCopyRecord(const CRunningCopyRecord&) = delete;
    CRunningCopyRecord& operator=(const CRunningCopyRecord&) = delete;

    // Takes the first free number from 0 and writes an empty record; false when
    // no record could be made.
    bool Create();
    // Removes this copy's record.
    void Release();
    bool IsCreated() const { return m_fd >= 0; }
    int GetNumber() const { return m_number; }

    // Publishes the path in its canonical form; an empty text clears it. A path too long
    // for the record is not published (the record then shows no file) and
    // false is returned.
    bool PublishOpenFilePath(const QString& path);
    void PublishMainWindow(uint32_t mainWindow);

    // The folder that holds the records; created on demand.
    static QString Folder();
    // Where the copy with that main-window handle listens for messages.
    static QString SocketPath(uint32_t mainWindow);
    // The live copies, by ascending number (records of dead copies are removed).
    static std::vector<RunningCopy> ListCopies();
    // The live copies of the sibling editor, from its records
    // "MendroOpenFileInfo<n>" in the same folder; read only, never removed.
    static std::vector<RunningCopy> ListSiblingCopies();
    // The main-window handle of the live copy with the lowest number whose
    // record holds exactly this path (after making both canonical); 0 for none.
    static uint32_t FindInstanceByOpenFile(const QString& path);
    // The form paths take in records: absolute, symbolic links resolved.
    static QString CanonicalPath(const QString& path);

private:
    bool Write();
    static std::vector<RunningCopy> ListRecords(const QString& prefix, bool removeDead);

    int m_fd = -1;
    int m_number = -1;
    INSTANCEFILEINFO m_info;
};
