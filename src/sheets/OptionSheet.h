#pragma once
// The editing-options sheet, "編集オプション": five pages (general, grid,
// data range, real body, view) over the option values, each number kept in
// its page's range. Apply and OK hand the values to the document and post
// WM_USER+107 to the main window, whose handler applies them; the sheet's
// own result is not used. Cancel and the close box post WM_USER+118, on
// which the main window checks the tool-bar button size. The sheet opens on
// the page that was shown at the last Apply or OK (the values' start page).

#include "model/EditOptionValues.h"

#include <QDialog>

#include <functional>
#include <vector>

class CKivrelDoc;
class QCheckBox;
class QLabel;
class QComboBox;
class QFormLayout;
class QPushButton;
class QSpinBox;
class QTabWidget;

class COptionSheet : public QDialog {
public:
    COptionSheet(CKivrelDoc& document, const EditOptionValues& values, QWidget* parent = nullptr);

    // The values as the pages now show them.
    EditOptionValues Values() const;
    // A page's Apply button, and OK: hand the values over (OK closes first).
    void Apply();
    void OnOK();
    // Cancel and the close box: the main window then checks the button size.
    void reject() override;
    // Runs the sheet (through the stand-in runner when tests installed one).
    int DoModal();

    QTabWidget* pages() const { return m_pages; }
    QCheckBox* checkBox(const char* name) const;
    QSpinBox* spinBox(const char* name) const;
    QComboBox* comboBox(const char* name) const;
    // The button size the screen's DPI gives (0..3), shown next to the size
    // choice while it follows the DPI.
    void SetDpiButtonSizeKind(int kind);
    QLabel* dpiHint() const { return m_dpiHint; }
    QPushButton* applyButton() const { return m_apply; }

private:
    QFormLayout* AddPage(const QString& title);
    QFormLayout* AddGroup(QFormLayout* page, const QString& title);
    void AddCheck(QFormLayout* form, const char* name, const QString& caption, int EditOptionValues::*member);
    void AddNumber(QFormLayout* form, const char* name, const QString& caption, OptionRange range,
                   std::function<int&(EditOptionValues&)> field, const QString& unit = QString());
    void AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                  int EditOptionValues::*member);
    // Any change enables Apply; handing the values over disables it again.
    void SetModified();
    void BuildGeneralPage();
    void BuildGridPage();
    void BuildRangePages();
    void BuildViewPage();
    void HandOver();
    void UpdateDpiHint();
    // The message of the shown page's checks; empty when it may be left.
    QString CheckPage(int page) const;

    CKivrelDoc& m_document;
    EditOptionValues m_initial;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_dpiHint = nullptr;
    int m_dpiButtonSizeKind = 0;
    // Each control writes its value into the values the sheet hands over.
    std::vector<std::function<void(EditOptionValues&)>> m_readers;
};
