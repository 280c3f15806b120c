/*
 * Runs the three new-font pages as one wizard over a single set of values. Each page keeps a
 * reference to m_values, which is declared ahead of the pages so that it is constructed before
 * them and destroyed after them.
 */
#include "sheets/NewFontSheet.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

CNewFontSheet::CNewFontSheet(QWidget* parent)
    : CCBPropertySheet(QString(), parent), m_kindPage(m_values), m_baseLinePage(m_values), m_namePage(m_values)
{
    SetWizardMode();
    AddPage(&m_kindPage);
    AddPage(&m_baseLinePage);
    AddPage(&m_namePage);
}

int CNewFontSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    // Tests of the callers may answer for the user without a window.
    if (ModalRunner<CNewFontSheet>::Installed()) {
        SetDialogFont(faceName, pointSize);
        return ModalRunner<CNewFontSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}
