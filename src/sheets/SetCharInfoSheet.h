#pragma once
// The character-information sheet, "文字情報の設定": the horizontal page
// ("横書き": advance, side bearings, palt) and the vertical page ("縦書き":
// top and bottom lines, their side bearings, vpal). The pages keep their
// metrics linked (CharInfoLinks) and check them before they are left or
// applied; Apply and OK hand the values to the document and post
// WM_USER+106 to the main window. Each document keeps its own sheet and
// fills it from the shown glyph before every run.

#include "model/CharInfoValues.h"
#include "sheets/CBPropertySheet.h"
#include "sheets/CharInfoLinks.h"
#include "sheets/PageLeaveGuard.h"

class CKivrelDoc;
class CNumberField;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CSetCharInfoSheet : public CCBPropertySheet {
public:
    explicit CSetCharInfoSheet(CKivrelDoc& document, QWidget* parent = nullptr);
    // Built and filled.
    CSetCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill, QWidget* parent = nullptr);
    // The document's sheet, built at its first use.
    static CSetCharInfoSheet& KeptBy(CKivrelDoc& document, QWidget* parent);

    // Shows the glyph's values; a font without vertical metrics loses the
    // vertical page for good.
    void Fill(const CharInfoFill& fill);
    // Checks the shown page; true and the values handed over when they pass.
    bool Apply();
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    // The values the pages now hold.
    CharInfoValues Values() const;
    QLineEdit* edit(const char* name) const;
    // The field (edit and arrows) around the edit of that name.
    CNumberField* field(const char* name) const;
    QCheckBox* checkBox(const char* name) const;

protected:
    void OnOK() override;
    void OnApplyNow() override;

private:
    void BuildHorizontalPage();
    void BuildVerticalPage();
    // A number field with arrows stepping from lowest (-limit unless given)
    // to limit; returns its edit.
    QLineEdit* AddField(QFormLayout* form, const char* name, const QString& caption, int limit, int lowest);
    QLineEdit* AddField(QFormLayout* form, const char* name, const QString& caption, int limit)
    {
        return AddField(form, name, caption, limit, -limit);
    }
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
    bool HasVerticalPage() const;
    QString CheckHmtx() const;
    QString CheckVmtx() const;

    CKivrelDoc& m_document;
    CharInfoFill m_fill;
    HmtxPageValues m_hmtx;
    VmtxPageValues m_vmtx;
    // The values as filled: only values that differ from them are checked.
    HmtxPageValues m_filledHmtx;
    VmtxPageValues m_filledVmtx;
    bool m_ready = false;
    QLabel* m_metricsPicture = nullptr;
    CCheckedPage m_hmtxPage {QStringLiteral("横書き")};
    CCheckedPage m_vmtxPage {QStringLiteral("縦書き")};
};
