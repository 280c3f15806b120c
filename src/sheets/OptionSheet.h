#pragma once
// The editing-options sheet, "編集オプション": five pages (general, grid,
// data range, real body, view), each its own class over the option values,
// each number kept in its page's range. Apply and OK hand the values to the document and post
// WM_USER+107 to the main window, whose handler applies them; the sheet's
// own result is not used. Cancel and the close box post WM_USER+118, on
// which the main window checks the tool-bar button size. The sheet opens on
// the page that was shown at the last Apply or OK (the values' start page).
// Each document keeps its own sheet and fills it before every run.

#include "model/EditOptionValues.h"
#include "sheets/CBPropertySheet.h"
#include "sheets/GridPage.h"
#include "sheets/OptionBoundingBoxPage.h"
#include "sheets/OptionGeneralPage.h"
#include "sheets/OptionLimtDataPage.h"
#include "sheets/OptionViewPage.h"

#include <array>

class CKivrelDoc;
class QCheckBox;
class QLabel;
class QComboBox;
class QPushButton;
class QSpinBox;

class COptionSheet : public CCBPropertySheet {
public:
    explicit COptionSheet(CKivrelDoc& document, QWidget* parent = nullptr);
    // Built and filled with the values.
    COptionSheet(CKivrelDoc& document, const EditOptionValues& values, QWidget* parent = nullptr);
    // The document's sheet, built at its first use.
    static COptionSheet& KeptBy(CKivrelDoc& document, QWidget* parent);

    // Shows the values; the next run opens on their start page.
    void Fill(const EditOptionValues& values);
    // The values as the pages now show them.
    EditOptionValues Values() const;
    // Apply: the shown page's checks, then the values handed over; false
    // when the page refused.
    bool Apply();
    // Cancel and the close box: the main window then checks the button size.
    void reject() override;
    // Runs the sheet (through the stand-in runner when tests installed one).
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    QCheckBox* checkBox(const char* name) const;
    QSpinBox* spinBox(const char* name) const;
    QComboBox* comboBox(const char* name) const;
    // The button size the screen's DPI gives (0..3), shown next to the size
    // choice while it follows the DPI.
    void SetDpiButtonSizeKind(int kind) { m_generalPage.SetDpiButtonSizeKind(kind); }
    QLabel* dpiHint() const { return m_generalPage.DpiHint(); }
    QPushButton* applyButton() const;

protected:
    void OnOK() override;
    void OnApplyNow() override;

private:
    void HandOver();

    CKivrelDoc& m_document;
    EditOptionValues m_filled;
    COptionGeneralPage m_generalPage;
    CGridPage m_gridPage;
    COptionLimtDataPage m_limitPage;
    COptionBoundingBoxPage m_bodyPage;
    COptionViewPage m_viewPage;
    // In the order the sheet shows them.
    const std::array<COptionPage*, 5> m_pages {&m_generalPage, &m_gridPage, &m_limitPage, &m_bodyPage, &m_viewPage};
};
