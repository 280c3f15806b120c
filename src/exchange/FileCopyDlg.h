#pragma once
// The batch-copy dialog "一括コピー": the source and destination font files,
// the font type and metrics of a new destination, the filter applied to the
// copied outlines, and what to copy (a code list file, or a code range with
// its code kind). It checks the entries before it closes; the batch copy
// reads its members afterwards.

#include "exchange/GlyphTransfer.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>

class CDropFileEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Whether a typed code is valid for the code kind: 1 to 5 decimal digits for
// CID, 1 to 5 hexadecimal digits for Unicode, 1 to 4 for Shift-JIS and JIS.
bool IsValidCodeText(const QString& text, int codeKind);

class CFileCopyDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the buttons that ask for files.
    enum Button { BrowseSource = 1164, BrowseDestination = 1167, BrowseCodeFile = 1169 };

    explicit CFileCopyDlg(QWidget* parent = nullptr);
    ~CFileCopyDlg() override;

    // IDOK or IDCANCEL.
    int DoModal();

    // ---- Members, set before showing and read after OK ----
    QString m_strSourcePath;
    QString m_strDestinationPath;
    bool m_bSameMetrics = true;
    uint32_t m_nAscent = 880;
    uint32_t m_nDescent = 120;
    bool m_bSpecifyByFile = false;
    QString m_strCodeFilePath;
    bool m_bAllCodes = false;
    QString m_strFrom;
    QString m_strTo;
    bool m_bSameCode = false;
    QString m_strFirstTarget;
    int m_nCodeKind = 2; // radio index: CodeKind - 1
    int m_nFontType = 0; // 0 Std, 1 Pro, 2 Pr6N
    BatchFilterSettings m_Filter;

    // Asks for a file for one of the buttons; empty when cancelled. The
    // file dialogs unless a test puts its answers here.
    std::function<QString(Button button)> m_chooseFile;
    // Picks an installed font file starting from the current source; empty
    // when cancelled. The installed-font dialog unless a test answers.
    std::function<QString(const QString& current)> m_pickInstalled;

    // ---- Handlers ----
    void OnBrowseSource();
    void OnBrowseInstalled();
    void OnBrowseDestination();
    void OnBrowseCodeFile();
    void OnSameMetrics();
    void OnSpecifyByFile();
    void OnAllCodes();
    void OnSameCode();
    void OnFilterChange();
    void OnFilterSettings();
    void EnableNewFontControls(bool isNew);
    // Runs the checks in order; false after the message, with the focus on
    // the control to mend.
    bool Validate();

    // ---- Controls, for tests ----
    QLineEdit* sourceEdit() const;
    QLineEdit* destinationEdit() const;
    QLineEdit* codeFileEdit() const;
    QLineEdit* ascentEdit() const { return m_ascent; }
    QLineEdit* descentEdit() const { return m_descent; }
    QLineEdit* fromEdit() const { return m_from; }
    QLineEdit* toEdit() const { return m_to; }
    QLineEdit* firstTargetEdit() const { return m_firstTarget; }
    QCheckBox* sameMetricsBox() const { return m_sameMetrics; }
    QCheckBox* specifyByFileBox() const { return m_specifyByFile; }
    QCheckBox* allCodesBox() const { return m_allCodes; }
    QCheckBox* sameCodeBox() const { return m_sameCode; }
    QRadioButton* codeKindRadio(int index) const { return m_codeKinds[index]; }
    QRadioButton* fontTypeRadio(int index) const { return m_fontTypes[index]; }
    QComboBox* filterCombo() const { return m_filter; }
    QPushButton* filterSettingsButton() const { return m_filterSettings; }
    QPushButton* button(int id) const;
    QPushButton* okButton() const { return m_ok; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildSourceGroups(class QVBoxLayout& layout);
    void BuildCodeGroup(class QVBoxLayout& layout);
    // Controls to members and back.
    void TakeValues();
    void PutValues();
    // After a source was chosen with a button: CID is not offered for a
    // TrueType file (".ttf", and with the installed picker ".ttc").
    void ApplyCidRule(bool collectionsToo);
    QString DefaultChooseFile(Button button);
    QString DefaultPickInstalled(const QString& current);
    void Refuse(const QString& message, QWidget* focus);

    CDropFileEdit* m_source = nullptr;
    CDropFileEdit* m_destination = nullptr;
    CDropFileEdit* m_codeFile = nullptr;
    QLineEdit* m_ascent = nullptr;
    QLineEdit* m_descent = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_firstTarget = nullptr;
    QCheckBox* m_sameMetrics = nullptr;
    QCheckBox* m_specifyByFile = nullptr;
    QCheckBox* m_allCodes = nullptr;
    QCheckBox* m_sameCode = nullptr;
    QRadioButton* m_codeKinds[4] = {};
    QRadioButton* m_fontTypes[3] = {};
    QButtonGroup* m_codeKindGroup = nullptr;
    QButtonGroup* m_fontTypeGroup = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_filterSettings = nullptr;
    QPushButton* m_ok = nullptr;
    std::map<int, QPushButton*> m_buttons;
    bool m_bInitialised = false;
};
