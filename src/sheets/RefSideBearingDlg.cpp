/*
 * Lets the user keep and pick side-bearing pairs held as text entries in a sorted list. Prepare
 * reads the file named by the caller, so the file name and titles must be set before the dialog is
 * run or shown. Adding and deleting change the list widget and a changed flag; the file is written
 * in accept. The chosen pair is handed back in m_nLeft and m_nRight.
 */
#include "sheets/RefSideBearingDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/FileErrors.h"
#include "platform/ModalRunner.h"
#include "platform/OwnFiles.h"
#include "sheets/AddSideBearingDlg.h"
#include "sheets/SideBearingPresets.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CRefSideBearingDlg::CRefSideBearingDlg(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_leftTitle(new QLabel(this)), m_rightTitle(new QLabel(this))
{
    setWindowTitle(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"));
    // Items are placed by their text, so an added item's row is not known beforehand.
    m_list->setSortingEnabled(true);
    // Equal-width digits keep the padded numbers in columns.
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* add = new QPushButton(QStringLiteral("追加(&A)..."), this);
    auto* remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    add->setObjectName(QStringLiteral("add"));
    remove->setObjectName(QStringLiteral("delete"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    AddHelpButton(*buttons, HelpContext::kSideBearings, QStringLiteral("ﾍﾙﾌﾟ(&H)"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_leftTitle, 0, 0);
    grid->addWidget(m_rightTitle, 0, 1);
    grid->addWidget(m_list, 1, 0, 3, 2);
    grid->addWidget(add, 1, 2);
    grid->addWidget(remove, 2, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(add, &QPushButton::clicked, this, &CRefSideBearingDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CRefSideBearingDlg::OnDelete);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRefSideBearingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRefSideBearingDlg::reject);
}

void CRefSideBearingDlg::Prepare()
{
    // DoModal prepares the dialog and exec then shows it, which comes here again. Without the flag
    // the entries would be added twice.
    if (m_prepared)
        return;
    m_prepared = true;
    m_leftTitle->setText(m_strLeftTitle);
    m_rightTitle->setText(m_strRightTitle);
    m_strPath = UserDataFilePath(m_strFileName);
    m_bChanged = false;
    // A missing or unreadable file is an empty list.
    QFile file(m_strPath);
    if (OpenOwnFile(file)) {
        for (const SideBearingPair& pair : ParseSideBearingPresets(file.readAll()))
            m_list->addItem(SideBearingEntryText(pair));
    }
    // The first entry is preselected, so OK can take it at once.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void CRefSideBearingDlg::showEvent(QShowEvent* event)
{
    Prepare();
    QDialog::showEvent(event);
}

int CRefSideBearingDlg::DoModal()
{
    Prepare();
    if (ModalRunner<CRefSideBearingDlg>::Installed())
        return ModalRunner<CRefSideBearingDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

void CRefSideBearingDlg::OnAdd()
{
    CAddSideBearingDlg dialog(this);
    dialog.m_strLeftTitle = m_strLeftTitle;
    dialog.m_strRightTitle = m_strRightTitle;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const QString text = SideBearingEntryText({dialog.m_nLeft, dialog.m_nRight});
    // A pair already listed is selected instead of added again, and the list does not count as
    // changed.
    const QList<QListWidgetItem*> found = m_list->findItems(text, Qt::MatchStartsWith);
    if (!found.isEmpty()) {
        m_list->setCurrentItem(found.front());
        return;
    }
    auto* item = new QListWidgetItem(text);
    m_list->addItem(item);
    // Selected by item, not by row, since sorting decides where it landed.
    m_list->setCurrentItem(item);
    m_bChanged = true;
}

void CRefSideBearingDlg::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(row);
    // The selection stays at the same row or moves to the new last one. Deleting row 2 of three
    // leaves two entries and selects min(2, 1) = 1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    m_bChanged = true;
}

bool CRefSideBearingDlg::Save() const
{
    std::vector<QString> entries;
    for (int row = 0; row < m_list->count(); ++row)
        entries.push_back(m_list->item(row)->text());
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    // Holds the cause to be shown if the write fails; access denied stands unless the call sets
    // another.
    FileException failure(FileException::accessDenied, m_strPath);
    if (ReplaceOwnFile(m_strPath, SideBearingPresetBytes(entries), &failure))
        return true;
    ShowFileWriteError(failure);
    return false;
}

// OK with nothing selected, as in an emptied list, still saves the changes but ends as Rejected,
// so the caller does not take a pair.
void CRefSideBearingDlg::accept()
{
    const QListWidgetItem* current = m_list->currentItem();
    // An item can be current without being selected, so both are asked.
    const bool chosen = current && current->isSelected();
    if (chosen) {
        if (const std::optional<SideBearingPair> pair = ParseSideBearingEntry(current->text())) {
            m_nLeft = pair->first;
            m_nRight = pair->second;
        }
    }
    // A list that could not be kept stays open, so that nothing is lost unseen.
    if (m_bChanged && !Save())
        return;
    if (chosen)
        QDialog::accept();
    else
        QDialog::reject();
}
