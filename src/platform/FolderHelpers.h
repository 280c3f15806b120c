#pragma once
// Files and folders: existence tests, folder trees, the folder picker and the
// user's special folders.

#include <QString>
#include <QStringList>

class QWidget;

// Special-folder ids, numbered as the design's callers pass them.
enum SpecialFolder : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_FONTS = 0x0014,
    CSIDL_APPDATA = 0x001a,
    CSIDL_LOCAL_APPDATA = 0x001c,
    CSIDL_COMMON_APPDATA = 0x0023,
    CSIDL_MYPICTURES = 0x0027,
};

// The path exists and is not a folder.
bool FileExists(const QString& path);
// The path names an existing folder; "/" always exists.
bool FolderExists(const QString& path);
// Creates the folder part of a file path with every missing level.
void CreateFolderForPath(const QString& filePath);
// Low 32 bits of the file's size; -1 when its status cannot be read.
int GetFileLength(const QString& path);

// Copies every entry of source whose name does not begin with "." into target,
// folders recursively. With onlyNewer, an existing target file newer than its
// source is kept. A target that is no regular file the user may write (a
// file marked read-only, a link, a folder, a named pipe) is always kept; a
// file is written as a new file that takes the target's name, and a source
// is read only as a regular file, never waited on. 1 done, 0 when the
// folders are missing, the same, or the source is empty or a subfolder copy
// failed.
int CopyFolderTree(const QString& source, const QString& target, bool onlyNewer);
// Deletes the folder with everything in it; 0 when a file cannot be deleted
// (the folder and the remaining entries then stay).
int DeleteFolderTree(const QString& folder);
// Appends the full paths of the files of folder matching the pattern, a
// folder's own files before those of its subfolders.
void FindFilesRecursive(const QString& folder, const QString& pattern, bool recurse, QStringList& files);

// Lets the user choose a folder ("フォルダを選択してください"), starting at
// initialFolder; with rootFolder given, a choice outside it is refused.
// 1 chosen (the whole path in `chosen`), 2 cancelled, 0 refused.
int BrowseForFolder(QWidget* owner, const QString& initialFolder, const QString& rootFolder, QString& chosen);

// The path of a special folder; 1 found, 0 for an id without a counterpart.
int GetSpecialFolderPath(int folderId, QString& path);
