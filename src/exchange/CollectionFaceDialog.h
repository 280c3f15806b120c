#pragma once
// The dialog that asks which font of a collection to open: it lists the full
// name of every face; OK (or a double click) chooses the selected one.

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <QDialog>

class QListWidget;

class CFontNumberDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFontNumberDlg(QWidget* parent = nullptr);

    // Fills the list; false (after telling the user) when a face of the
    // collection is damaged: the dialog then ends as cancelled.
    bool OnInitDialog();
    // IDOK with m_nFontNumber set to the selected face, or IDCANCEL.
    int DoModal();

    QListWidget* faceList() const { return m_list; }

    // The chosen face; -1 until the dialog ends with OK.
    int m_nFontNumber = -1;
    // Set by the caller: the collection with its header read, and its bytes.
    SfntCollection m_Collection;
    ByteReader m_File;

private:
    QListWidget* m_list = nullptr;
};
