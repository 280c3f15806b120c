#pragma once
// Qt's file dialog cannot enter a folder whose path holds bytes that are not
// UTF-8 (FileNameBytes.h): asked to start there, it starts in the program's
// current folder, and a name accepted there is saved there. While one of
// these lives, such a folder is reachable under a name Qt can use: a link
// named as the folder is shown, alone in a new private folder of the
// temporary folder, which stands for the folder's parent. The dialog starts
// at the link and lists the folder through it; the paths it answers are
// taken back to the real ones. The private folder is listed among the
// unfinished saves (UnfinishedSaves.h) while it lives, so that a copy killed
// while its dialog is open leaves it for the next start to remove.

#include "platform/LeftoverRemoval.h"

#include <QByteArray>
#include <QString>

#include <optional>

class DialogFolderLink {
public:
    // For the folder of `path` (or `path` itself when it is a folder); no
    // link when that folder's path is UTF-8 or the link cannot be made.
    explicit DialogFolderLink(const QString& path);
    ~DialogFolderLink();
    DialogFolderLink(const DialogFolderLink&) = delete;
    DialogFolderLink& operator=(const DialogFolderLink&) = delete;

    bool IsMade() const { return !m_link.isEmpty(); }
    // Whether Qt's dialog needs the link to list the folder: its path holds
    // bytes that are not UTF-8. Such a folder without its link cannot be
    // shown, and a dialog asked to start there starts elsewhere.
    bool IsNeeded() const { return m_needed; }
    // Why a link needed was not made, as an errno value: ENOENT when there
    // is no temporary folder to make it in.
    int FailureCause() const { return m_failure; }
    // `path` with its folder given as the link, for the dialog to start at;
    // `path` shown readably when there is no link.
    QString PathForDialog(const QString& path) const;
    // A path the dialog answered: one below the private folder is taken
    // back below the real parent (through the link, into the folder itself),
    // one in the temporary folder as the dialog reaches it into that folder;
    // any other comes back as given.
    QString RealPath(const QString& answered) const;
    // Whether the dialog lists the private folder itself, which stands for
    // the real parent and holds nothing but the link.
    bool IsPrivateFolder(const QString& dialogPath) const;
    // Whether the dialog lists the linked folder, or one below it, through the link.
    bool IsThroughLink(const QString& dialogPath) const;
    // The link's own path: the linked folder as the dialog lists it.
    const QString& LinkPath() const { return m_link; }
    // The path by which the dialog lists a real folder: the folder itself
    // where Qt can list it; else through the link, made over for that
    // folder when it is not the linked one. Empty when no link can name it.
    QString DialogPathOfFolder(const QString& folder);

private:
    // Links the folder under `name` (its shown name, cut to what the
    // temporary folder takes); false, the old link kept, where none can be made.
    bool Relink(const QString& folder, const QString& name);

    QByteArray m_privateFolder; // the stand-in for the parent
    // The same as the dialog reaches it: through this copy's descriptor of
    // the temporary folder where that folder is named in bytes.
    QByteArray m_dialogPrivateFolder;
    QString m_temporaryFolder; // that folder's real path, where so named
    int m_temporaryFd = -1;
    QString m_link;             // "<private folder>/<shown name>"
    QString m_folder;           // the real folder, its bytes kept
    bool m_needed = false;
    int m_failure = 0;
};

// The temporary folder the private folders are made in, as TMPDIR names it
// (/tmp when it names none), links resolved, its bytes kept: a name that is
// not UTF-8 is a folder all the same. Empty when it is not there.
QString DialogTemporaryFolder();

// At start-up, for the private folder of a copy that is no longer running:
// removes it with the links it holds, while it still looks like one (a
// folder of this user, named as these are, directly in the temporary folder
// and reached without a link, holding only symbolic links); the links are
// removed, never what they lead to. False when it was left alone.
bool RemoveLeftDialogFolder(const QString& path);
// The same for a private folder listed with the identity it was made under:
// wherever it lies (the copy that made it may have had another temporary
// folder), while it is still that folder, reached without a link.
bool RemoveLeftDialogFolder(const QString& path, const FileIdentity& identity);
// Whether a private folder listed with the identity it was made under, and
// left alone by this start, is still that folder: a later start may remove it.
bool LeftDialogFolderRemains(const QString& path, const FileIdentity& identity);
