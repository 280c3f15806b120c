/*
 * Shows the installed font files in a sortable list, with a sample line in the selected font, and
 * hands back the chosen file's path. InitDialog reads the saved view settings, builds columns and
 * rows to suit them, sorts, and then selects the starting row. The sample column and the row
 * height are settled when the rows are built, so a change to them closes the dialog with m_bReopen
 * set, and PickInstalledFontFile opens a fresh one with the same face selected. The saved settings
 * carry the view from one dialog to the next.
 */
#include "sysfonts/SelectInstalledDlg.h"

#include "platform/InstalledFontList.h"
#include "platform/KvToolTipCtrl.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "sysfonts/InstalledFontRows.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SampleFace.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kInstalledDlgSection = QStringLiteral("InstalledDlg");

uint32_t ReadValue(const char* name, uint32_t fallback)
{
    // The fallback is in place before the read, so it stands when the read stores nothing.
    uint32_t value = fallback;
    ReadSettingDword(kInstalledDlgSection, QString::fromLatin1(name), value);
    return value;
}

void WriteValue(const char* name, uint32_t value)
{
    WriteSettingDword(kInstalledDlgSection, QString::fromLatin1(name), value);
}

// In column order; the fifth is the sample column, which exists only while samples are shown.
const char* const kWidthNames[] = {"ColumnWidth1", "ColumnWidth2", "ColumnWidth3", "ColumnWidth4", "ColumnWidth5"};

} // namespace

CSelectInstalledDlg::CSelectInstalledDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("インストール済みフォントの選択"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_listButton = new QToolButton(this);
    m_reportButton = new QToolButton(this);
    m_listButton->setText(QStringLiteral("≡"));
    m_reportButton->setText(QStringLiteral("▦"));
    m_toolTips = new CKvToolTipCtrl(this);
    m_toolTips->AddWindowTool(m_listButton, 61270);
    m_toolTips->AddWindowTool(m_reportButton, 61271);
    m_listButton->setCheckable(true);
    m_reportButton->setCheckable(true);
    m_sample = new QCheckBox(QStringLiteral("サンプルを表示(&D)"), this);
    m_tallRows = new QCheckBox(QStringLiteral("行を高く(&L)"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ok, cancel, m_listButton, m_reportButton, m_sample, m_tallRows})
        top->addWidget(w);
    top->addStretch(1);
    layout->addLayout(top);
    m_list = new CKvListCtrl(this, true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_list, 1);
    m_sampleStrip = new QLabel(this);
    m_sampleStrip->setFixedHeight(36);
    // The sample line is longer than any screen is wide at its 36-pixel
    // size: it is cut at the dialog's edge instead of widening the dialog.
    m_sampleStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_sampleStrip);
    m_status = new QStatusBar(this);
    m_status->addWidget(new QLabel(LoadKvString(101), m_status), 1);
    layout->addWidget(m_status);
    resize(740, 400);

    connect(m_ok, &QPushButton::clicked, this, &CSelectInstalledDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_listButton, &QToolButton::clicked, this, &CSelectInstalledDlg::OnViewList);
    connect(m_reportButton, &QToolButton::clicked, this, &CSelectInstalledDlg::OnViewReport);
    // Connected to clicked, which setChecked does not emit: InitDialog can set the boxes without
    // closing the dialog for a reopening.
    connect(m_sample, &QCheckBox::clicked, this, &CSelectInstalledDlg::OnDrawSample);
    connect(m_tallRows, &QCheckBox::clicked, this, &CSelectInstalledDlg::OnLargeRows);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // accept takes the path from the selection, so the row that was double-clicked is made
        // current first.
        m_list->setCurrentIndex(index);
        accept();
    });
}

CSelectInstalledDlg::~CSelectInstalledDlg() = default;

void CSelectInstalledDlg::InitDialog()
{
    // 3 is the list of names; other values are treated as the report with its columns, but samples
    // are offered only for 1.
    m_nViewKind = int(ReadValue("nViewKind", 1));
    m_ok->setEnabled(false);
    const bool report = m_nViewKind != 3;
    m_sample->setChecked(ReadValue("bDrawSample", 0) != 0);
    m_sample->setEnabled(m_nViewKind == 1);
    m_tallRows->setChecked(ReadValue("bLargeValueHeight", 0) != 0);
    // Settled before the columns and rows are made, since ApplyColumns, FillRows and the icon size
    // depend on it. In the list view the sample box keeps its check mark but has no effect.
    m_bSamples = m_nViewKind == 1 && m_sample->isChecked();
    m_tallRows->setEnabled(m_bSamples);
    m_list->m_bTallRows = m_bSamples && m_tallRows->isChecked();
    m_listButton->setChecked(!report);
    m_reportButton->setChecked(report);

    // The size is restored before ApplyColumns, which reckons the column widths from the dialog's
    // width.
    const uint32_t cx = ReadValue("cx", 0);
    const uint32_t cy = ReadValue("cy", 0);
    if (cx != 0 && cy != 0)
        resize(int(cx), int(cy));
    const bool firstWidths = ApplyColumns();
    FillRows();
    // A large collection's size and a date-time in the interface font are
    // wider than their first-start columns: both show whole.
    if (firstWidths)
        for (int column : {2, 3})
            m_list->setColumnWidth(column, std::max(m_list->columnWidth(column), m_list->WidthShowingColumn(column)));
    // Only the first four columns can be the sort column, not the samples: a stored 4 becomes 3,
    // and a value that turns negative as an int becomes 0.
    m_list->m_nSortColumn = std::clamp(int(ReadValue("nSortColumn", 0)), 0, 3);
    m_list->m_bSortUpFaceName = int(ReadValue("bSortUpFaceName", 1));
    m_list->m_bSortUpFilePath = int(ReadValue("bSortUpFilePath", 0));
    m_list->m_bSortUpFileSize = int(ReadValue("bSortUpFileSize", 0));
    m_list->m_bSortUpFileTime = int(ReadValue("bSortUpFileTime", 0));
    m_list->SortByColumn(m_list->m_nSortColumn);
    ApplyView();
    // Connected after the rows are filled and sorted but before Preselect, so that a preselected
    // row also enables OK and shows its sample. The zero timer runs the handler from the event
    // loop, once the change of selection is complete, and is dropped if the dialog is destroyed
    // first.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { QTimer::singleShot(0, this, &CSelectInstalledDlg::OnSelectionShown); });
    Preselect();
}

bool CSelectInstalledDlg::ApplyColumns()
{
    std::array<uint32_t, 5> saved{};
    for (size_t i = 0; i < 5; ++i)
        saved[i] = ReadValue(kWidthNames[i], 0);
    const bool firstWidths = IsFirstStartWidths(saved);
    // The viewport can still be narrower than the dialog will make it, so the dialog's width less
    // 30 is the least that is assumed: 710 for a width of 740.
    const int listWidth = std::max(m_list->viewport()->width(), width() - 30);
    const std::array<int, 5> widths = InstalledColumnWidths(saved, listWidth, m_bSamples);
    m_list->InsertColumn(0, QStringLiteral("書体名"), Qt::AlignLeft, widths[0]);
    m_list->InsertColumn(1, QStringLiteral("ファイル名"), Qt::AlignLeft, widths[1]);
    m_list->InsertColumn(2, QStringLiteral("サイズ"), Qt::AlignRight, widths[2]);
    m_list->InsertColumn(3, QStringLiteral("更新日時"), Qt::AlignLeft, widths[3]);
    if (m_bSamples)
        m_list->InsertColumn(4, QStringLiteral("サンプル"), Qt::AlignLeft, widths[4]);
    return firstWidths;
}

void CSelectInstalledDlg::FillRows()
{
    std::vector<CInstalledFont> fonts;
    ReadInstalledFonts(fonts, m_bIncludeTrueType);
    QList<QIcon> icons;
    for (const char* name : {"font-postscript", "font-truetype", "font-collection"})
        icons.append(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))));
    // The icon size depends on the view kind, the samples and the tall rows, which InitDialog must
    // therefore have set by now.
    m_list->SetSmallImageList(icons, InstalledIconPixels(m_nViewKind, m_bSamples, m_list->m_bTallRows));
    for (const CInstalledFont& font : fonts) {
        const QFileInfo info(font.fullPath);
        // A font may still be listed after its file is gone; such a font gets no row.
        if (!info.exists())
            continue;
        auto* item = new FontListItem{ShownFaceName(font.faceName), font.fullPath, FileSizeText(info.size()),
                                      FileTimeText(info.lastModified())};
        m_list->AddDataItem(item, FontIconIndex(font), -1);
    }
}

// Runs after the sort, as the row number found here holds only for the final order.
void CSelectInstalledDlg::Preselect()
{
    int row = -1;
    for (int i = 0; i < m_list->GetItemCount() && row < 0; ++i) {
        const FontListItem* item = m_list->ItemAt(i);
        // A face carried over from a closed dialog takes precedence: when it is set the path is
        // not consulted, even if no row has that face. The path is compared without regard to
        // case, and the first match wins.
        if (!m_strPreselectFace.isEmpty() ? item->faceName == m_strPreselectFace
                                          : !m_strResult.isEmpty()
                                                && item->filePath.compare(m_strResult, Qt::CaseInsensitive) == 0)
            row = i;
    }
    if (row < 0)
        return;
    const QModelIndex index = m_list->model()->index(row, 0);
    m_list->setCurrentIndex(index);
    // selectedRows, on which SelectedRow relies, reports only rows selected in all their columns,
    // hence the Rows flag.
    m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

void CSelectInstalledDlg::ApplyView()
{
    const bool list = m_nViewKind == 3;
    // The list view shows the names only, one column.
    m_list->header()->setVisible(!list);
    for (int column = 1; column < m_list->GetColumnCount(); ++column)
        m_list->setColumnHidden(column, list);
    // A click toggles a checkable button, so clicking the one for the present view would release
    // it. Setting both from the view kind undoes that, which is why the view handlers call
    // ApplyView even when the view stays the same.
    m_listButton->setChecked(list);
    m_reportButton->setChecked(!list);
}

int CSelectInstalledDlg::SelectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString CSelectInstalledDlg::GetSelectedFaceName() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : m_list->ItemAt(row)->faceName;
}

QString CSelectInstalledDlg::GetSelectedPath() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : m_list->ItemAt(row)->filePath.left(260);
}

void CSelectInstalledDlg::OnSelectionShown()
{
    // OK stays enabled from the first selection on, even if the selection is later emptied; accept
    // checks for a path itself.
    m_ok->setEnabled(true);
    const int row = SelectedRow();
    if (row < 0)
        return;
    const FontListItem* item = m_list->ItemAt(row);
    const SampleFace face = m_list->SampleFaces().Find(
        StripSampleFamily(item->faceName, item->filePath, m_bIncludeTrueType), item->filePath);
    if (face.IsEmpty()) {
        m_sampleStrip->clear();
        return;
    }
    const int height = m_sampleStrip->contentsRect().height();
    const QRawFont fitted = SampleRawFont(face, height);
    // The label takes a QFont, so only the pixel size is carried over from the fitted raw font. If
    // the face could not be loaded as one, the strip's height serves as the size.
    m_sampleStrip->setFont(SampleFontAt(face, fitted.isValid() ? int(fitted.pixelSize()) : height));
    m_sampleStrip->setText(SampleTextOf(face, fitted, StripSampleText(true), StripSampleText(false)));
}

// Ends the dialog as a cancel, with m_bReopen to tell it from the user's own. reject leads to
// done, which saves the settings before the next dialog reads them. Without a selection the face
// is empty, and the next dialog goes by the path it is given.
void CSelectInstalledDlg::CloseForReopen()
{
    m_strPreselectFace = GetSelectedFaceName();
    m_bReopen = true;
    reject();
}

void CSelectInstalledDlg::OnViewList()
{
    if (m_nViewKind == 3) {
        ApplyView();
        return;
    }
    // Set before a possible closing, so that the saved settings already name the new view.
    m_nViewKind = 3;
    // An enabled and checked box means that the rows were built tall, which the list view does not
    // use, so they are built anew. Otherwise hiding the columns is enough.
    if (m_tallRows->isChecked() && m_tallRows->isEnabled()) {
        CloseForReopen();
        return;
    }
    ApplyView();
    m_sample->setEnabled(false);
    m_tallRows->setEnabled(false);
}

void CSelectInstalledDlg::OnViewReport()
{
    if (m_nViewKind == 1) {
        ApplyView();
        return;
    }
    m_nViewKind = 1;
    // With both boxes checked the report needs tall rows and a sample column, and a dialog opened
    // as a list was built with neither.
    if (m_tallRows->isChecked() && m_sample->isChecked()) {
        CloseForReopen();
        return;
    }
    ApplyView();
    m_sample->setEnabled(true);
    m_tallRows->setEnabled(m_sample->isChecked());
}

void CSelectInstalledDlg::OnDrawSample()
{
    // Written here because SaveSettings does not store the two boxes, and the reopened dialog
    // reads them from the settings.
    WriteValue("bDrawSample", m_sample->isChecked() ? 1 : 0);
    CloseForReopen();
}

void CSelectInstalledDlg::OnLargeRows()
{
    WriteValue("bLargeValueHeight", m_tallRows->isChecked() ? 1 : 0);
    CloseForReopen();
}

void CSelectInstalledDlg::accept()
{
    const QString path = GetSelectedPath();
    // Without a selected row the dialog stays open and m_strResult keeps its value.
    if (path.isEmpty())
        return;
    m_strResult = path;
    QDialog::accept();
}

void CSelectInstalledDlg::SaveSettings()
{
    // done and DoModal both call this. The first call wins, and the second covers a ModalRunner
    // that returns without passing through done.
    if (m_bSaved)
        return;
    m_bSaved = true;
    WriteValue("nViewKind", uint32_t(m_nViewKind));
    // Five columns mean that the sample column was built. With four, all five stored widths stay
    // as they were.
    if (m_list->GetColumnCount() == 5)
        for (int i = 0; i < 5; ++i)
            WriteValue(kWidthNames[i], uint32_t(m_list->columnWidth(i)));
    WriteValue("nSortColumn", uint32_t(m_list->m_nSortColumn));
    WriteValue("bSortUpFaceName", uint32_t(m_list->m_bSortUpFaceName));
    WriteValue("bSortUpFilePath", uint32_t(m_list->m_bSortUpFilePath));
    WriteValue("bSortUpFileSize", uint32_t(m_list->m_bSortUpFileSize));
    WriteValue("bSortUpFileTime", uint32_t(m_list->m_bSortUpFileTime));
    // For a maximized dialog this is the size it returns to, not the full screen.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    WriteValue("cx", uint32_t(normal.width()));
    WriteValue("cy", uint32_t(normal.height()));
}

void CSelectInstalledDlg::done(int result)
{
    SaveSettings();
    QDialog::done(result);
}

int CSelectInstalledDlg::DoModal()
{
    InitDialog();
    int answer = IDCANCEL;
    // An installed runner takes the place of exec, with cancel passed to it as the second
    // argument.
    if (ModalRunner<CSelectInstalledDlg>::Installed())
        answer = ModalRunner<CSelectInstalledDlg>::Run(*this, IDCANCEL);
    else
        answer = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    SaveSettings();
    return answer;
}

QString PickInstalledFontFile(QWidget* parent, bool includeTrueType, const QString& current)
{
    QString face;
    // Each round builds a new dialog. OK returns the path; a cancel without m_bReopen returns an
    // empty string; a reopening goes round again with the face that was selected, while the path
    // to start from remains the caller's.
    for (;;) {
        CSelectInstalledDlg dialog(parent);
        dialog.m_bIncludeTrueType = includeTrueType;
        dialog.m_strResult = current;
        dialog.m_strPreselectFace = face;
        if (dialog.DoModal() == IDOK)
            return dialog.m_strResult;
        if (!dialog.m_bReopen)
            return QString();
        face = dialog.m_strPreselectFace;
    }
}
