/*
 * Lets the user tie gaiji files to fonts in a modal table and hands the choice back through public
 * members. Prepare loads the links into m_editor and copies them to m_list; after that, edits go
 * to m_editor and syncRows brings the list up to date. The two are matched by face name, since
 * sorting gives the list its own row order. Specifying or removing a link enables the update
 * button, and accept collects the links for the caller. Both OK and cancel end in done, which
 * saves the layout.
 */
#include "sysfonts/SelectLinkGaijiFileDlg.h"

#include "platform/FilePrompt.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "sysfonts/GaijiFile.h"
#include "sysfonts/KvListCtrl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("LinkGaijiDlg");

// The fallback goes into value before the read, so it is what comes back when the read stores
// nothing.
uint32_t readDword(const char* name, uint32_t fallback)
{
    uint32_t value = fallback;
    ReadSettingDword(kSection, QString::fromLatin1(name), value);
    return value;
}

void writeDword(const char* name, uint32_t value)
{
    WriteSettingDword(kSection, QString::fromLatin1(name), value);
}

// A name typed without an extension becomes a ".kvl" file; one typed with
// an extension keeps it, as the all-files filter allows any file.
QString askSaveFile(QWidget* parent)
{
    CFilePrompt prompt;
    prompt.kind = CFilePrompt::Kind::Save;
    prompt.title = QStringLiteral("外字ファイル名の変更");
    prompt.defaultExtension = QStringLiteral("kvl");
    prompt.filter = QStringLiteral("外字ファイル (*.kvl)|*.kvl|すべてのファイル (*.*)|*.*||");
    prompt.parent = parent;
    return prompt.DoModal() == IDOK ? prompt.chosenPath : QString();
}

} // namespace

// Creates the widgets only: the list has no columns or rows until Prepare runs, and the size set
// here stands unless Prepare finds a saved one.
CSelectLinkGaijiFileDlg::CSelectLinkGaijiFileDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("外字のリンク"));
    m_askPath = [this](const QString&) { return askSaveFile(this); };
    auto* layout = new QVBoxLayout(this);
    m_list = new CKvListCtrl(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_specify = new QPushButton(QStringLiteral("リンクファイルの指定(&F)..."), this);
    m_unlink = new QPushButton(QStringLiteral("リンクの解除(&R)"), this);
    m_apply = new QPushButton(QStringLiteral("更新(&U)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* help = new QPushButton(QStringLiteral("ヘルプ(&H)"), this);
    ConnectHelpButton(help, HelpContext::kGaijiLink);
    SetWindowHelpContext(this, HelpContext::kGaijiLink);
    m_ok->setDefault(true);
    buttons->addWidget(m_specify);
    buttons->addWidget(m_unlink);
    buttons->addStretch(1);
    for (QPushButton* button : {m_apply, m_ok, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    auto* status = new QHBoxLayout;
    m_timePane = new QLabel(this);
    m_sizePane = new QLabel(this);
    m_timePane->setMinimumWidth(200);
    status->addWidget(m_timePane);
    status->addWidget(m_sizePane, 1);
    layout->addLayout(status);
    setMinimumHeight(300);
    resize(640, 340);
    connect(m_specify, &QPushButton::clicked, this, &CSelectLinkGaijiFileDlg::OnSpecifyLinkFile);
    connect(m_unlink, &QPushButton::clicked, this, &CSelectLinkGaijiFileDlg::OnUnlink);
    connect(m_apply, &QPushButton::clicked, this, &CSelectLinkGaijiFileDlg::OnApplyLinks);
    // accept is virtual, so this pointer still reaches the override below, which can refuse to
    // close the dialog.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click acts on the selected row: with a link it means OK, without one it asks for
    // the file first.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_editor.HasLink(selectedRow()))
            accept();
        else
            OnSpecifyLinkFile();
    });
}

CSelectLinkGaijiFileDlg::~CSelectLinkGaijiFileDlg() = default;

// The order counts: the saved size is applied before the columns are measured against it, and the
// rows are added before they are sorted and one is selected.
bool CSelectLinkGaijiFileDlg::Prepare()
{
    QString selectedFace;
    ReadSettingString(kSection, QStringLiteral("SelectedFontName"), selectedFace);
    const uint32_t width = readDword("cx", 0);
    const uint32_t height = readDword("cy", 0);
    // A single missing dimension discards both, so the constructor's 640 by 340 stays.
    if (width != 0 && height != 0)
        resize(int(width), int(height));
    // Both widths 0: the columns share the list's width.
    int first = int(readDword("ColumnWidth1", 0));
    int second = int(readDword("ColumnWidth2", 0));
    // At the default width of 640 each column gets (640 - 60) / 2 = 290; a narrow dialog still
    // gets 100 each. One saved zero beside a nonzero width is kept as it is.
    if (first == 0 && second == 0)
        first = second = std::max((this->width() - 60) / 2, 100);
    m_list->InsertColumn(0, QStringLiteral("フォント"), Qt::AlignLeft, first);
    m_list->InsertColumn(1, QStringLiteral("リンクファイル"), Qt::AlignLeft, second);
    const bool found = m_editor.Load();
    for (const GaijiLinkRow& row : m_editor.m_rows)
        m_list->AddDataItem(new FontListItem{row.faceName, row.linkText, QString(), QString()});
    // The list has columns 0 and 1 only, so a larger stored number, say 7, is cut to 1.
    m_list->m_nSortColumn = int(std::min<uint32_t>(readDword("nSortColumn", 0), 1));
    m_list->m_bSortUpFaceName = int(readDword("bSortUpFaceName", 1));
    m_list->m_bSortUpFilePath = int(readDword("bSortUpFilePath", 0));
    m_list->SortByColumn(m_list->m_nSortColumn);
    // The selection model belongs to the list's present model; setting another model would need a
    // new connection. The unique flag keeps a repeated connect from running updateButtons twice.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSelectLinkGaijiFileDlg::updateButtons, Qt::UniqueConnection);
    SelectFace(selectedFace);
    updateButtons();
    // updateButtons leaves this button alone; only edits enable it, and nothing has been edited
    // yet.
    m_apply->setEnabled(false);
    if (!found) {
        KvMessageBox(QStringLiteral("日本語OpenTypeフォントがインストールされていないため、外字は作成できません。"));
        // A reject called here would come before exec and not stop it from showing the dialog. The
        // zero timer fires once the event loop of exec runs, and closes it then.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    return found;
}

// The result of Prepare can be ignored: when it is false, the queued reject makes exec return and
// this gives IDCANCEL.
int CSelectLinkGaijiFileDlg::DoModal()
{
    Prepare();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSelectLinkGaijiFileDlg::SelectFace(const QString& faceName)
{
    m_list->clearSelection();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->ItemAt(row)->faceName == faceName) {
            // In single-selection mode, making the cell current also selects its row. A face that
            // is not listed leaves the list without a selection.
            m_list->setCurrentIndex(m_list->model()->index(row, 0));
            break;
        }
    }
    updateButtons();
}

// Returns an index into m_editor.m_rows, not a list row: after sorting, list row 0 may be editor
// row 5. It is -1 when nothing is selected.
int CSelectLinkGaijiFileDlg::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return -1;
    return m_editor.FindRow(m_list->ItemAt(rows.front().row())->faceName);
}

// Passes -1 to HasLink when nothing is selected and relies on false for it, because a true answer
// leads to indexing m_rows with that row.
void CSelectLinkGaijiFileDlg::updateButtons()
{
    const int row = selectedRow();
    const bool linked = m_editor.HasLink(row);
    m_ok->setEnabled(linked);
    m_unlink->setEnabled(linked);
    m_specify->setEnabled(row >= 0);
    QString timeText;
    QString sizeText;
    if (linked)
        GaijiFileInfo(m_editor.m_rows[size_t(row)].linkText, timeText, sizeText);
    m_timePane->setText(timeText);
    m_sizePane->setText(sizeText);
}

// Copies the link text of each editor row to the list row with the same face, then refreshes the
// buttons and panes, which depend on the same links.
void CSelectLinkGaijiFileDlg::syncRows()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const int editorRow = m_editor.FindRow(m_list->ItemAt(row)->faceName);
        if (editorRow >= 0)
            m_list->SetItemTextAndData(row, 1, m_editor.m_rows[size_t(editorRow)].linkText);
    }
    updateButtons();
}

void CSelectLinkGaijiFileDlg::OnSpecifyLinkFile()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString path = m_askPath(m_editor.m_rows[size_t(row)].faceName);
    // An empty path means cancelled and never reaches the editor. After a refusal the list is
    // still synchronized, but the update button keeps its state.
    if (path.isEmpty() || !m_editor.SpecifyLinkFile(row, path)) {
        syncRows();
        return;
    }
    syncRows();
    m_apply->setEnabled(true);
}

void CSelectLinkGaijiFileDlg::OnUnlink()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_editor.Unlink(row);
    syncRows();
    m_apply->setEnabled(true);
}

void CSelectLinkGaijiFileDlg::OnApplyLinks()
{
    // On failure the update button stays enabled, so the user can try again.
    if (!m_editor.ApplyLinks())
        return;
    syncRows();
    m_apply->setEnabled(false);
}

void CSelectLinkGaijiFileDlg::accept()
{
    // A refusal returns before QDialog::accept, so the dialog stays open with the rows refreshed.
    if (!m_editor.Accept(selectedRow(), m_strChosenFaceName, m_strChosenPath)) {
        syncRows();
        return;
    }
    syncRows();
    // Must be filled before QDialog::accept, since the caller reads it once exec has returned.
    m_newLinks = m_editor.CollectLinks();
    // The face is remembered on OK only; cancelling keeps the earlier one.
    WriteSettingString(kSection, QStringLiteral("SelectedFontName"), m_strChosenFaceName);
    QDialog::accept();
}

// Both accept and reject arrive here, so widths, sorting and size are saved even when the user
// cancels.
void CSelectLinkGaijiFileDlg::done(int result)
{
    // Without both columns there are no widths to measure, and writing zeros would wipe the saved
    // ones.
    if (m_list->GetColumnCount() == 2) {
        writeDword("ColumnWidth1", uint32_t(m_list->header()->sectionSize(0)));
        writeDword("ColumnWidth2", uint32_t(m_list->header()->sectionSize(1)));
    }
    writeDword("nSortColumn", uint32_t(m_list->m_nSortColumn));
    writeDword("bSortUpFaceName", uint32_t(m_list->m_bSortUpFaceName));
    writeDword("bSortUpFilePath", uint32_t(m_list->m_bSortUpFilePath));
    // For a maximized dialog this is the size it would be restored to, so the maximized size is
    // not saved as the normal one.
    const QSize size = normalGeometry().isValid() ? normalGeometry().size() : this->size();
    writeDword("cx", uint32_t(size.width()));
    writeDword("cy", uint32_t(size.height()));
    QDialog::done(result);
}
