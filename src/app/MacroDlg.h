#pragma once
// The macro dialog: the macros of the macro folder, and Run, Edit (create
// and open in the user's editor), Delete and the folder choice. Run reads
// the macro's text and ends the dialog with it; the main frame runs it.

#include "app/MacroFolder.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLineEdit;

class CMacroDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMacroDlg(QWidget* parent = nullptr);

    // Reads the editor and fills the list; then shows the dialog (tests
    // answer through ModalRunner<CMacroDlg>). With no folder the dialog
    // first offers the sample folder.
    int DoModal();
    // What DoModal does before the dialog is shown, for tests that drive it.
    void Prepare();

    // ---- Data, as the main frame fills and reads it ----
    QString m_strMacroName;
    QString m_strFolder;
    QString m_strEditor;
    QString m_strStartup = QStringLiteral("Main");
    QString m_strObjName = QStringLiteral("Application");
    // After Run: the macro's text, its file and whether it is VBScript.
    QString m_strMacroText;
    QString m_strFilePath;
    bool m_bVBScript = false;

    // ---- Buttons ----
    void OnRun();
    void OnEdit();
    void OnDelete();
    void OnChooseFolder();
    // The settings dialog: editor, start procedure and object name, stored on OK.
    void OnSettings();
    // Asks whether to use the documents folder and copy the samples there.
    void OfferSampleFolder();

    const std::vector<MacroEntry>& Entries() const { return m_entries; }
    QComboBox* NameBox() const { return m_pNames; }

private:
    void FillList();
    void ReadName();
    // The entry of the typed name, searched from `start`; -1 when not listed.
    int FindTypedName(int start) const;
    void SetFolder(const QString& folder);
    void StartEditor(const QString& path) const;

    std::vector<MacroEntry> m_entries;
    QComboBox* m_pNames;
    QLineEdit* m_pFolder;
};
