#pragma once
// The base of every property sheet: a modal dialog of tabbed pages with OK,
// Cancel and Apply, or, in wizard mode, one page at a time with Back, Next
// and Finish. DoModalWithFont shows the sheet and all of its pages in the
// dialog font the caller names (found through the font aliases) instead of
// the program's default font; DoModal keeps the default font.

#include "sheets/PropertyPage.h"

#include <QDialog>
#include <QFont>

#include <vector>

class QPushButton;
class QStackedWidget;
class QTabBar;

// Modal results besides IDOK and IDCANCEL.
inline constexpr int ID_WIZFINISH = 12325;

// Wizard buttons.
enum : unsigned { PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4 };

class CCBPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CCBPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr, int startPage = 0);
    explicit CCBPropertySheet(unsigned captionId, QWidget* parent = nullptr, int startPage = 0);
    ~CCBPropertySheet() override;

    // Pages stay owned by the caller (usually members of the derived sheet).
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // Leaves the shown page (it may refuse) and shows another; true when shown.
    bool SetActivePage(int index);

    void SetWizardMode();
    bool IsWizardMode() const { return m_wizard; }
    void SetWizardButtons(unsigned buttons);
    // No Apply button (OK and Cancel only).
    void SetNoApplyButton();

    // Shows the sheet modally in that font; IDOK, IDCANCEL or ID_WIZFINISH.
    virtual int DoModalWithFont(const QString& faceName, int pointSize);
    // Shows the sheet modally in the program's default font.
    int DoModal();
    // Builds the window (pages, buttons) once and readies it for a run: no
    // page modified, the start page shown (OnInitDialog). DoModal and
    // DoModalWithFont do this themselves, so a sheet kept by its owner
    // starts every run afresh.
    void Create();
    // The page the next run opens on.
    void SetStartPage(int index) { m_startPage = index; }
    // The face and size of the last request (none after DoModal).
    QString RequestedFace() const { return m_requestFace; }
    int RequestedPointSize() const { return m_requestPointSize; }

    void PageModifiedChanged();
    // A page being destroyed leaves the sheet without being touched again.
    void ForgetPage(CPropertyPage* page);

    void reject() override;

protected:
    void SetDialogFont(const QString& faceName, int pointSize);
    // Once per run, after the window is built: shows the start page.
    virtual void OnInitDialog();
    // The shown page's checks, then OnApply of every page shown so far;
    // false (and the sheet stays) when one refuses.
    bool ApplyShownPages();
    virtual void OnOK();
    virtual void OnApplyNow();
    virtual void OnWizardBack();
    virtual void OnWizardNext();
    virtual void OnWizardFinish();

private:
    void BuildButtons();
    void ShowPage(int index);

    std::vector<CPropertyPage*> m_pages;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    int m_active = -1;
    // Tabs are being added or removed: the bar's own moves are not the user's.
    bool m_editingTabs = false;
    int m_startPage = 0;
    bool m_wizard = false;
    bool m_noApply = false;
    bool m_built = false;
    QString m_requestFace;
    int m_requestPointSize = 0;
};
