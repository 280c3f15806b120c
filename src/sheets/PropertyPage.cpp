/*
 * Keeps a page's created and modified flags and tells its sheet, if it has one, of changes.
 */
#include "sheets/PropertyPage.h"

#include "sheets/CBPropertySheet.h"

CPropertyPage::CPropertyPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

CPropertyPage::~CPropertyPage()
{
    if (m_sheet)
        m_sheet->ForgetPage(this);
}

bool CPropertyPage::OnApply()
{
    m_modified = false;
    return true;
}

void CPropertyPage::SetModified(bool modified)
{
    m_modified = modified;
    if (m_sheet)
        m_sheet->PageModifiedChanged();
}

void CPropertyPage::EnsureCreated()
{
    if (m_created)
        return;
    // Set before OnInitDialog, so a nested call cannot build the page twice.
    m_created = true;
    OnInitDialog();
}
