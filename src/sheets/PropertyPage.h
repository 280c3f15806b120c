#pragma once
// One page of a property sheet. A page is created (OnInitDialog) the first
// time the sheet shows it; the sheet asks it before it is left
// (OnKillActive, the page's validation), applies it on OK or Apply only if it
// was ever shown (OnApply), and tells it when the sheet is cancelled.

#include <QWidget>

class CCBPropertySheet;

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& title, QWidget* parent = nullptr);
    // Pages are usually members of the derived sheet and so die before the
    // sheet's base part: the page takes itself out of its sheet first.
    ~CPropertyPage() override;

    QString Title() const { return m_title; }
    bool IsCreated() const { return m_created; }
    CCBPropertySheet* GetParentSheet() const { return m_sheet; }

    // Called once, just before the page is first shown.
    virtual void OnInitDialog() {}
    // The page becomes the shown one; false keeps the sheet where it was.
    virtual bool OnSetActive() { return true; }
    // The page is about to be left (another page, OK, Finish); false keeps it.
    virtual bool OnKillActive() { return true; }
    // The sheet's values are taken (OK, Apply); the page is no longer modified.
    virtual bool OnApply();
    virtual void OnCancel() {}

    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }

private:
    friend class CCBPropertySheet;
    void EnsureCreated();

    QString m_title;
    CCBPropertySheet* m_sheet = nullptr;
    bool m_created = false;
    bool m_modified = false;
};
