/*
 * Joins the name, metrics and remaining page into one property sheet over a single FontInfoValues.
 */
#include "sheets/FontInfoSheet.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

// m_values is declared before the pages, so it is already constructed when it is handed to them.
CFontInfoSheet::CFontInfoSheet(const QString& caption, QWidget* parent)
    : CCBPropertySheet(caption, parent), m_metricsPage(m_values), m_namePage(m_values), m_othersPage(m_values)
{
    AddPage(&m_namePage);
    AddPage(&m_metricsPage);
    AddPage(&m_othersPage);
}

void CFontInfoSheet::RemoveNamePages()
{
    RemovePage(&m_othersPage);
    RemovePage(&m_namePage);
}

int CFontInfoSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    // Tests of the callers may answer for the user without a window.
    if (ModalRunner<CFontInfoSheet>::Installed()) {
        // Set here because this path skips the base call that would take the font.
        SetDialogFont(faceName, pointSize);
        return ModalRunner<CFontInfoSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}
