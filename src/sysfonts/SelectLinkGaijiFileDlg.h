#pragma once
// The gaiji link dialog ("外字のリンク"): every Japanese OpenType family
// with its linked gaiji file, where the user picks a font for a new gaiji
// file, gives a font another file, removes a link or writes the links at
// once. OK hands the chosen font, its file and all links to the command
// that creates and opens the gaiji file.

#include "sysfonts/GaijiLinkEditor.h"

#include <QDialog>

#include <functional>

class CKvListCtrl;
class QLabel;
class QPushButton;

class CSelectLinkGaijiFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectLinkGaijiFileDlg(QWidget* parent = nullptr);
    ~CSelectLinkGaijiFileDlg() override;

    // Fills the rows; false (after telling the user) when no Japanese
    // OpenType font is installed.
    bool Prepare();
    int DoModal();

    // Asks for a link file for a face; empty when cancelled. The save-file
    // dialog unless a test puts its answer here.
    std::function<QString(const QString& faceName)> m_askPath;

    // Results after OK.
    QString m_strChosenPath;
    QString m_strChosenFaceName;
    std::vector<GaijiFontInfo> m_newLinks;

    GaijiLinkEditor& editor() { return m_editor; }
    CKvListCtrl* list() const { return m_list; }
    QPushButton* specifyButton() const { return m_specify; }
    QPushButton* unlinkButton() const { return m_unlink; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* timePane() const { return m_timePane; }
    QLabel* sizePane() const { return m_sizePane; }
    // Selects the row of a face (-1: none) as a click would.
    void SelectFace(const QString& faceName);

    void OnSpecifyLinkFile();
    void OnUnlink();
    void OnApplyLinks();

public slots:
    void accept() override;

protected:
    void done(int result) override;

private:
    int selectedRow() const;
    void updateButtons();
    void syncRows();

    GaijiLinkEditor m_editor;
    CKvListCtrl* m_list = nullptr;
    QPushButton* m_specify = nullptr;
    QPushButton* m_unlink = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_timePane = nullptr;
    QLabel* m_sizePane = nullptr;
};
