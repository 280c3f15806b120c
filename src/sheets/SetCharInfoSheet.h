#pragma once
// The character-information sheet, "文字情報の設定": the horizontal page
// ("横書き": advance, side bearings, palt) and the vertical page ("縦書き":
// top and bottom lines, their side bearings, vpal). The pages keep their
// metrics linked (CharInfoLinks) and check them before they are left or
// applied; Apply and OK hand the values to the document and post
// WM_USER+106 to the main window.

#include "model/CharInfoValues.h"
#include "sheets/CharInfoLinks.h"

#include <QDialog>

class CKivrelDoc;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CSetCharInfoSheet : public QDialog {
public:
    CSetCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill, QWidget* parent = nullptr);

    // Checks the shown page; true and the values handed over when they pass.
    bool Apply();
    void OnOK();
    int DoModal();

    // The values the pages now hold.
    CharInfoValues Values() const;
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* edit(const char* name) const;
    QCheckBox* checkBox(const char* name) const;

private:
    QWidget* BuildHorizontalPage();
    QWidget* BuildVerticalPage();
    QLineEdit* AddEdit(QWidget* page, const char* name, const QString& caption, int value);
    void OnHmtxEdited(HmtxField field);
    // "参照(&R)...": a favourite pair of side bearings around the same ink.
    void OnRefSideBearing();
    void OnVmtxEdited(VmtxField field);
    void ShowHmtx();
    void ShowVmtx();
    void UpdateHmtxState();
    void UpdateVmtxState();
    // Reads a page's edits; the message of the first text that is not an integer.
    QString ReadHmtx(HmtxPageValues& v) const;
    QString ReadVmtx(VmtxPageValues& v) const;
    QString CheckPage(int page) const;

    CKivrelDoc& m_document;
    CharInfoFill m_fill;
    HmtxPageValues m_hmtx;
    VmtxPageValues m_vmtx;
    bool m_ready = false;
    QTabWidget* m_pages = nullptr;
};
