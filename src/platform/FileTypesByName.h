#pragma once
// The icons and type names the file dialogs show for their entries, told
// from each entry's name and kind alone. Qt's own provider reads a file's
// first bytes when its name does not settle the type, on the UI thread, for
// every entry a dialog lists or completes: a file the system makes up, such
// as /proc/kmsg, blocks that read for good and the program with it. This
// one never opens a file; it only asks the file system what kind of entry
// it is (a folder, a file, a link).

#include <QFileIconProvider>

class FileTypesByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The one provider every file dialog of the program shares.
    static FileTypesByName& Shared();
};
