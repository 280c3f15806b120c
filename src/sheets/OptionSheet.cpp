/*
 * Presents the option pages and passes the edited values to the document. Fill spreads one set of
 * values over the pages, and Values gathers them again. Apply and OK first need the shown pages to
 * pass, then HandOver stores the result as the document's pending options and has them applied.
 */
#include "sheets/OptionSheet.h"

#include "model/KivrelDoc.h"
#include "platform/KeptWidget.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr unsigned kApplyOptionsMessage = WM_USER + 107;
constexpr unsigned kOptionsCancelledMessage = WM_USER + 118;

} // namespace

COptionSheet::COptionSheet(CKivrelDoc& document, QWidget* parent)
    : CCBPropertySheet(QStringLiteral("編集オプション"), parent), m_document(document)
{
    for (COptionPage* page : m_pages)
        AddPage(page);
    m_document.m_pOptionSheetWnd = this;
}

COptionSheet::COptionSheet(CKivrelDoc& document, const EditOptionValues& values, QWidget* parent)
    : COptionSheet(document, parent)
{
    Fill(values);
    Create();
}

// The factory uses the constructor that does not fill the pages, so giving the sheet its values
// with Fill is left to the caller.
COptionSheet& COptionSheet::KeptBy(CKivrelDoc& document, QWidget* parent)
{
    return KeptWidget::Obtain<COptionSheet>(document, QStringLiteral("optionSheet"),
                                     [&] { return new COptionSheet(document, parent); });
}

void COptionSheet::Fill(const EditOptionValues& values)
{
    // Kept as the base for Values, so that options no page binds come back unchanged.
    m_filled = values;
    for (COptionPage* page : m_pages)
        page->Show(values);
    // A start page outside the existing pages, such as -1, falls back to the first.
    SetStartPage(values.startPage >= 0 && values.startPage < GetPageCount() ? values.startPage : 0);
}

EditOptionValues COptionSheet::Values() const
{
    EditOptionValues values = m_filled;
    for (const COptionPage* page : m_pages)
        page->Take(values);
    // The page now open is stored as the next start page, and a negative index, meaning none is
    // active, becomes 0.
    values.startPage = std::max(GetActiveIndex(), 0);
    return values;
}

void COptionSheet::reject()
{
    CCBPropertySheet::reject();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kOptionsCancelledMessage);
}

void COptionSheet::HandOver()
{
    // Every page's values go, shown in this run or not: the sheet reads its
    // controls, so none is left modified.
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->SetModified(false);
    // The message carries no values, so the pending options must be in place before it is posted.
    // Without a main window to receive it, the document applies them directly.
    m_document.m_PendingOptions = Values();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kApplyOptionsMessage);
    else
        m_document.ApplyOptions();
}

bool COptionSheet::Apply()
{
    // A refusal hands nothing over and leaves the sheet open.
    if (!ApplyShownPages())
        return false;
    HandOver();
    return true;
}

void COptionSheet::OnApplyNow()
{
    Apply();
}

void COptionSheet::OnOK()
{
    if (!ApplyShownPages())
        return;
    // The sheet is closed before the values go out. HandOver still reads the controls, so the
    // sheet and its pages must outlive done.
    done(IDOK);
    HandOver();
}

int COptionSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    // The constructor sets this only once, while the same sheet can be run again, so each run sets
    // it anew.
    m_document.m_pOptionSheetWnd = this;
    if (ModalRunner<COptionSheet>::Installed()) {
        SetDialogFont(faceName, pointSize);
        // This path bypasses the base class's modal call, so the font and the creation of the
        // sheet are seen to here.
        Create();
        return ModalRunner<COptionSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}

QPushButton* COptionSheet::applyButton() const
{
    return findChild<QPushButton*>(QStringLiteral("apply"));
}

// Looks a control up by the object name its Add call gave it, such as "bPaletteToolContinue"; an
// unknown name gives null. The two lookups below work the same way.
QCheckBox* COptionSheet::checkBox(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QSpinBox* COptionSheet::spinBox(const char* name) const
{
    return findChild<QSpinBox*>(QString::fromLatin1(name));
}

QComboBox* COptionSheet::comboBox(const char* name) const
{
    return findChild<QComboBox*>(QString::fromLatin1(name));
}
