#pragma once
// "インストール済みフォントの選択": the user picks one installed font file.
// The open-installed-font command opens it as a font; the batch copy takes it
// as its source and also accepts fonts with TrueType outlines. Changing the
// sample or tall-row option (or the view while rows are tall) closes the
// dialog with the reopen flag set, and the opener opens a fresh one that
// reads the changed settings and selects the same face again.

#include <QDialog>
#include <QString>

class CKvListCtrl;
class CKvToolTipCtrl;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;

class CSelectInstalledDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectInstalledDlg(QWidget* parent = nullptr);
    ~CSelectInstalledDlg() override;

    // Builds the rows and the layout from the settings, then runs modally
    // (a runner installed for this class answers in tests). The settings of
    // the view, columns, sorting and size are written when it closes.
    int DoModal();
    void InitDialog();

    // ---- Set by the opener ----
    bool m_bIncludeTrueType = false;
    // In: the path to select when no face is named; out after OK: the chosen file.
    QString m_strResult;
    QString m_strPreselectFace;
    // ---- Read by the opener ----
    bool m_bReopen = false;
    // 1 report, 3 list.
    int m_nViewKind = 1;

    void OnViewList();
    void OnViewReport();
    void OnDrawSample();
    void OnLargeRows();
    void OnSelectionShown();
    QString GetSelectedFaceName() const;
    QString GetSelectedPath() const;

    CKvListCtrl* list() const { return m_list; }
    QCheckBox* sampleBox() const { return m_sample; }
    QCheckBox* tallRowsBox() const { return m_tallRows; }
    QToolButton* listButton() const { return m_listButton; }
    QToolButton* reportButton() const { return m_reportButton; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* sampleStrip() const { return m_sampleStrip; }
    QStatusBar* statusBar() const { return m_status; }

public slots:
    void accept() override;

protected:
    void done(int result) override;

private:
    void FillRows();
    // True when no width was saved and the first-start widths apply.
    bool ApplyColumns();
    void Preselect();
    void ApplyView();
    void CloseForReopen();
    void SaveSettings();
    int SelectedRow() const;

    CKvListCtrl* m_list = nullptr;
    QCheckBox* m_sample = nullptr;
    QCheckBox* m_tallRows = nullptr;
    QToolButton* m_listButton = nullptr;
    QToolButton* m_reportButton = nullptr;
    CKvToolTipCtrl* m_toolTips = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_sampleStrip = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_bSamples = false;
    bool m_bSaved = false;
};

// The opener's loop: runs the dialog, and again after a reopen with the face
// it asked to select, until the user chooses (the path) or cancels (empty).
QString PickInstalledFontFile(QWidget* parent, bool includeTrueType, const QString& current);
