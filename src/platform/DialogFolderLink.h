#pragma once
// Qt's file dialog cannot enter a folder whose path holds bytes that are not
// UTF-8 (FileNameBytes.h): asked to start there, it starts in the program's
// current folder, and a name accepted there is saved there. While one of
// these lives, such a folder is reachable under a name Qt can use: a link
// named as the folder is shown, alone in a new private folder of the
// temporary folder, which stands for the folder's parent. The dialog starts
// at the link and lists the folder through it; the paths it answers are
// taken back to the real ones.

#include <QByteArray>
#include <QString>

class DialogFolderLink {
public:
    // For the folder of `path` (or `path` itself when it is a folder); no
    // link when that folder's path is UTF-8 or the link cannot be made.
    explicit DialogFolderLink(const QString& path);
    ~DialogFolderLink();
    DialogFolderLink(const DialogFolderLink&) = delete;
    DialogFolderLink& operator=(const DialogFolderLink&) = delete;

    bool IsMade() const { return !m_link.isEmpty(); }
    // `path` with its folder given as the link, for the dialog to start at;
    // `path` shown readably when there is no link.
    QString PathForDialog(const QString& path) const;
    // A path the dialog answered: one below the private folder is taken
    // back below the real parent (through the link, into the folder itself);
    // any other comes back as given.
    QString RealPath(const QString& answered) const;

private:
    QByteArray m_privateFolder; // the stand-in for the parent
    QString m_link;             // "<private folder>/<shown name>"
    QString m_folder;           // the real folder, its bytes kept
};
