#pragma once
// The open-file dialog of the kerning import, with the box
// "追加でインポートする(&A)" that adds the file's pairs to the page's pairs
// instead of replacing them. It is Qt's own dialog (not the desktop's), so
// that the box can sit in it.

#include <QFileDialog>

class QCheckBox;

class CImportKerningDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CImportKerningDialog(QWidget* parent = nullptr);

    bool m_bAppend = false;

    int exec() override;

private:
    QCheckBox* m_appendCheck = nullptr;
};

// The filters and suffix both kerning-list dialogs use.
void SetKerningListFilters(QFileDialog& dialog);
