#pragma once
// The dialog that asks which font of a collection to open: it lists the full
// name of every face; OK (or a double click) chooses the selected one.

#include "model/ByteReader.h"

#include <QDialog>

class CKivrelDoc;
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
    // Set by the caller: the document with the collection header read, and
    // the collection's bytes.
    CKivrelDoc* m_pDoc = nullptr;
    ByteReader m_File;

private:
    QListWidget* m_list = nullptr;
};
