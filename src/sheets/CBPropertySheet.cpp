/*
 * Runs a modal sheet of pages, keeping three things in step: the page list, the tab bar and the
 * widget stack, with m_active as the index shown or -1 for none. A run sets the font, then Create
 * builds the buttons if needed, clears the modified flags and shows the start page, and exec waits
 * for a result. Changes of page go through SetActivePage, which lets the shown page refuse, and
 * end in ShowPage. OK and Apply share ApplyShownPages, while Cancel tells the created pages and
 * closes. Pages belong to the caller, and the sheet only borrows them as child widgets.
 */
#include "sheets/CBPropertySheet.h"

#include "platform/DialogFont.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

CCBPropertySheet::CCBPropertySheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_startPage(startPage)
{
    setWindowTitle(caption);
    setModal(true);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDrawBase(true);
    m_stack = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    // The bar has already moved when it says so: a page that refuses to be
    // left moves it back, so the tab shown is always the page shown.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_editingTabs && index >= 0 && index != m_active)
            SetActivePage(index);
    });
}

CCBPropertySheet::CCBPropertySheet(unsigned captionId, QWidget* parent, int startPage)
    : CCBPropertySheet(LoadKvString(captionId), parent, startPage)
{
}

CCBPropertySheet::~CCBPropertySheet()
{
    // Pages still listed outlive the sheet (the caller owns them): take them
    // out before Qt deletes the children. Pages that died first have already
    // left the list through ForgetPage.
    for (CPropertyPage* page : m_pages) {
        page->setParent(nullptr);
        // The page may live on, so it must not keep a pointer to a sheet that is gone.
        page->m_sheet = nullptr;
    }
}

void CCBPropertySheet::ForgetPage(CPropertyPage* page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end())
        return;
    const int index = int(found - m_pages.begin());
    m_pages.erase(found);
    // Later pages move down by one, and m_active follows its page: with index 2 active, forgetting
    // page 0 makes it 1.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
}

void CCBPropertySheet::AddPage(CPropertyPage* page)
{
    page->m_sheet = this;
    m_pages.push_back(page);
    m_stack->addWidget(page);
    // The first tab added to an empty bar becomes current and emits currentChanged. The flag keeps
    // that signal from showing the page before Create has run.
    m_editingTabs = true;
    m_tabs->addTab(page->Title());
    m_editingTabs = false;
}

void CCBPropertySheet::RemovePage(CPropertyPage* page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
        RemovePage(int(found - m_pages.begin()));
}

// Hands the page back hidden and without a parent, and leaves the caller to delete it. The page is
// not asked through OnKillActive, so it cannot refuse to be removed.
void CCBPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[size_t(index)];
    m_pages.erase(m_pages.begin() + index);
    m_editingTabs = true;
    m_tabs->removeTab(index);
    m_editingTabs = false;
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    page->hide();
    page->m_sheet = nullptr;
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    // The page that moved into the gap is shown, or the new last one: removing active page 0 of
    // three shows the former page 1, and removing active page 2 shows page 1. Before the first
    // Create nothing is shown in its place.
    if (m_built && m_active < 0 && !m_pages.empty())
        ShowPage(std::min(index, GetPageCount() - 1));
}

CPropertyPage* CCBPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

CPropertyPage* CCBPropertySheet::GetActivePage() const
{
    return GetPage(m_active);
}

bool CCBPropertySheet::SetActivePage(int index)
{
    // Asking for the page already shown succeeds without any call to it. Back on the first page
    // asks for -1 and Next on the last page asks for the page count; both stop here with nothing
    // changed.
    if (index < 0 || index >= GetPageCount() || index == m_active) {
        m_tabs->setCurrentIndex(m_active);
        return index == m_active;
    }
    if (CPropertyPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) {
        m_tabs->setCurrentIndex(m_active);
        return false;
    }
    ShowPage(index);
    return true;
}

// Expects an index within the list. m_active is set before the bar is moved, so the bar's signal
// finds the page already active and does not enter SetActivePage again. OnSetActive comes last, so
// a page that calls back into the sheet from there finds itself active.
void CCBPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = m_pages[size_t(index)];
    page->EnsureCreated();
    m_active = index;
    m_stack->setCurrentWidget(page);
    m_tabs->setCurrentIndex(index);
    page->OnSetActive();
}

void CCBPropertySheet::SetWizardMode()
{
    m_wizard = true;
}

void CCBPropertySheet::SetNoApplyButton()
{
    m_noApply = true;
}

// Has no effect until BuildButtons has made the wizard's buttons. Finish takes the place of Next:
// PSWIZB_BACK | PSWIZB_FINISH enables Back, hides Next and shows Finish.
void CCBPropertySheet::SetWizardButtons(unsigned buttons)
{
    if (!m_wizard || !m_back)
        return;
    m_back->setEnabled(buttons & PSWIZB_BACK);
    m_next->setVisible(!(buttons & PSWIZB_FINISH));
    m_next->setEnabled(buttons & PSWIZB_NEXT);
    m_finish->setVisible(buttons & PSWIZB_FINISH);
    (m_finish->isVisible() ? m_finish : m_next)->setDefault(true);
}

void CCBPropertySheet::BuildButtons()
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto button = [&](const QString& text, const char* name, void (CCBPropertySheet::*handler)()) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, and the focused one would then take Enter
        // from the default button.
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, handler);
        row->addWidget(pushButton);
        return pushButton;
    };
    if (m_wizard) {
        m_back = button(QStringLiteral("< 戻る(&B)"), "back", &CCBPropertySheet::OnWizardBack);
        m_next = button(QStringLiteral("次へ(&N) >"), "next", &CCBPropertySheet::OnWizardNext);
        m_finish = button(QStringLiteral("完了"), "finish", &CCBPropertySheet::OnWizardFinish);
        m_cancel = button(QStringLiteral("キャンセル"), "cancel", &CCBPropertySheet::reject);
    } else {
        m_ok = button(QStringLiteral("OK"), "ok", &CCBPropertySheet::OnOK);
        m_cancel = button(QStringLiteral("キャンセル"), "cancel", &CCBPropertySheet::reject);
        m_apply = button(QStringLiteral("適用(&A)"), "apply", &CCBPropertySheet::OnApplyNow);
        m_apply->setEnabled(false);
        // Without an Apply button wanted, it is still created and merely hidden. In wizard mode
        // m_apply stays null, which PageModifiedChanged checks for.
        m_apply->setVisible(!m_noApply);
        m_ok->setDefault(true);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// The buttons are built in the first run only, from the flags as they stand then, so SetWizardMode
// and SetNoApplyButton must be called before it.
void CCBPropertySheet::Create()
{
    if (!m_built) {
        m_built = true;
        m_tabs->setVisible(!m_wizard);
        BuildButtons();
    }
    // What the last run left modified was applied or cancelled then.
    for (CPropertyPage* page : m_pages)
        page->m_modified = false;
    // The flags were cleared directly, so Apply is refreshed here. This comes before OnInitDialog,
    // so that a page marking itself modified while being shown keeps its mark.
    PageModifiedChanged();
    OnInitDialog();
}

void CCBPropertySheet::OnInitDialog()
{
    // A start page of 5 in a sheet of three opens page 2. The test for an empty list must come
    // first, as std::clamp is undefined when the upper bound, here -1, lies below the lower one.
    if (!m_pages.empty())
        ShowPage(std::clamp(m_startPage, 0, GetPageCount() - 1));
}

void CCBPropertySheet::SetDialogFont(const QString& faceName, int pointSize)
{
    m_requestFace = faceName;
    m_requestPointSize = pointSize;
    // A request without a face or a size leaves the program's font.
    const QFont font = faceName.isEmpty() || pointSize == 0 ? QApplication::font() : KvDialogFont(faceName, pointSize);
    setFont(font);
    for (CPropertyPage* page : m_pages)
        page->setFont(font);
}

int CCBPropertySheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    // Set before Create, so the font is in place when the start page and the buttons are built.
    SetDialogFont(faceName, pointSize);
    Create();
    return exec();
}

int CCBPropertySheet::DoModal()
{
    SetDialogFont(QString(), 0);
    Create();
    return exec();
}

void CCBPropertySheet::PageModifiedChanged()
{
    if (!m_apply)
        return;
    m_apply->setEnabled(std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->IsModified(); }));
}

bool CCBPropertySheet::ApplyShownPages()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return false;
    // Pages apply in list order up to the first refusal: if the second of three refuses, the first
    // has already been applied and the third is not asked.
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated() && !page->OnApply())
            return false;
    PageModifiedChanged();
    return true;
}

void CCBPropertySheet::OnOK()
{
    if (ApplyShownPages())
        done(IDOK);
}

void CCBPropertySheet::OnApplyNow()
{
    ApplyShownPages();
}

// Escape and the window's close button arrive here as well, since QDialog routes both to reject,
// so the created pages hear of every such cancel.
void CCBPropertySheet::reject()
{
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnCancel();
    done(IDCANCEL);
}

void CCBPropertySheet::OnWizardBack()
{
    SetActivePage(m_active - 1);
}

void CCBPropertySheet::OnWizardNext()
{
    SetActivePage(m_active + 1);
}

// Only the shown page is checked, and unlike OnOK no page's OnApply is called; the caller
// recognises this ending by ID_WIZFINISH.
void CCBPropertySheet::OnWizardFinish()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    done(ID_WIZFINISH);
}
