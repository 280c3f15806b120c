/*
 * Offers a list of windows with check boxes and reports which ones are ticked. The constructor
 * copies the candidates and adds one row for each, in the same order; from then on the row number
 * is the only link between a row and its window, so rows must not be sorted, inserted or removed
 * on their own. TickedWindows reads the check boxes as they stand, whether the dialog was accepted
 * or cancelled, so a caller has to look at the dialog's result first. The two free functions work
 * on plain values and do not touch the dialog.
 */
#include "app/SelectSynchroDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QString SyncCandidateName(const QString& title, const QString& programName)
{
    // The first match counts, wherever it stands: for the program "Edit", "a.ttf - Edit - b" gives
    // "a.ttf", and a title of just " - Edit" gives an empty name.
    const qsizetype cut = title.indexOf(QStringLiteral(" - ") + programName);
    return cut < 0 ? title : title.left(cut);
}

std::vector<uint32_t> LiveSyncWindows(const std::vector<uint32_t>& list, const std::vector<uint32_t>& live)
{
    std::vector<uint32_t> kept;
    // Walking the list and not the live windows keeps the list's order: {7, 3, 9} against {9, 7}
    // gives {7, 9}. A window listed twice is kept twice.
    for (uint32_t window : list)
        if (std::find(live.begin(), live.end(), window) != live.end())
            kept.push_back(window);
    return kept;
}

CSelectSynchroDlg::CSelectSynchroDlg(bool siblingMode, const std::vector<SyncCandidate>& candidates, QWidget* parent)
    : QDialog(parent), m_candidates(candidates)
{
    setWindowTitle(siblingMode ? QStringLiteral("同期するMendroの選択") : QStringLiteral("同期するKivrelの選択"));
    m_list = new QListWidget(this);
    for (const SyncCandidate& candidate : m_candidates) {
        // Passing m_list as the parent appends the item and gives the list ownership, so row i
        // belongs to m_candidates[i].
        auto* item = new QListWidgetItem(candidate.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn only once an item has a check state, so unticked rows need it set
        // as well.
        item->setCheckState(candidate.ticked ? Qt::Checked : Qt::Unchecked);
    }
    auto* selectAll = new QPushButton(QStringLiteral("全て選択(&A)"), this);
    selectAll->setObjectName(QStringLiteral("IDC_SELECT_ALL"));
    auto* clearAll = new QPushButton(QStringLiteral("全て解除(&U)"), this);
    clearAll->setObjectName(QStringLiteral("IDC_CLEAR_ALL"));
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SetAll(false); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AddHelpButton(*buttons, siblingMode);

    auto* side = new QVBoxLayout;
    side->addWidget(selectAll);
    side->addWidget(clearAll);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// The sibling mode has its own help context, the one after the dialog's.
void CSelectSynchroDlg::AddHelpButton(QDialogButtonBox& buttons, bool siblingMode)
{
    QPushButton* help = buttons.addButton(QStringLiteral("ヘルプ(&H)"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("IDHELP"));
    const unsigned context = siblingMode ? HelpContext::kSelectMendro : HelpContext::kSelectSynchro;
    // Window and button get the same context, so a change of topic has to reach both calls.
    SetWindowHelpContext(this, context);
    ConnectHelpButton(help, context);
}

void CSelectSynchroDlg::SetAll(bool ticked)
{
    // Changes the rows alone; the ticked flags in m_candidates keep the values the dialog was
    // opened with.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<uint32_t> CSelectSynchroDlg::TickedWindows() const
{
    std::vector<uint32_t> ticked;
    // With windows 10, 20 and 30 and rows 0 and 2 checked, the result is {10, 30}; with nothing
    // checked it is empty.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked.push_back(m_candidates[static_cast<size_t>(i)].window);
    return ticked;
}
