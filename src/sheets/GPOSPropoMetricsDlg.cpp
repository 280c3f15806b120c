/*
 * Lists proportional metrics for one writing direction at a time, previews the glyph of the
 * current row and exports the list to a file. m_pDoc, m_aPalt and m_aVpal must be set before the
 * dialog is shown, because Prepare reads them just once, from DoModal or showEvent, whichever
 * comes first. FillList rebuilds the rows for Prepare and for the two radio buttons, and
 * ShowRowInPreview follows the current row. The glyph number stored in each item ties the row to
 * the preview and lets a selection survive a change of direction.
 */
#include "sheets/GPOSPropoMetricsDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "model/KivrelDoc.h"
#include "platform/FilePrompt.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/MyListCtrl.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sheets/GPOSPropoPreviewGypyh.h"
#include "sheets/PropoMetricsList.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

const QString kPropoMetricsSection = QStringLiteral("GPOSPropoMetricsDlg");
// Unscaled widths in column order: CID, text, placement, advance. FillList loops over exactly
// four, so a new column needs a change there too.
constexpr int kColumnWidths[] = {60, 50, 110, 100};

} // namespace

CGPOSPropoMetricsDlg::CGPOSPropoMetricsDlg(QWidget* parent)
    : QDialog(parent), m_list(new CMyListCtrl(this)), m_preview(new CGPOSPropoPreviewGypyh(this)),
      m_horizontal(new QRadioButton(QStringLiteral("横書き(&O)"), this)),
      m_vertical(new QRadioButton(QStringLiteral("縦書き(&V)"), this))
{
    setWindowTitle(QStringLiteral("GPOSテーブルのプロポーショナルメトリクス一覧"));
    setSizeGripEnabled(true);
    setMinimumSize(CScreenDpi::ScaleX(700), CScreenDpi::ScaleY(500));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setSectionsClickable(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int listWidth = 0;
    for (const int width : kColumnWidths)
        listWidth += CScreenDpi::ScaleX(width);
    // The four columns and the scroll bar fit without a horizontal scroll.
    m_list->setMinimumWidth(listWidth + m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth());
    auto* save = new QPushButton(QStringLiteral("ファイルに保存(&S)..."), this);
    save->setObjectName(QStringLiteral("save"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* help = new QPushButton(QStringLiteral("ヘルプ(&H)"), this);
    help->setObjectName(QStringLiteral("IDHELP"));
    ConnectHelpButton(help, HelpContext::kPropoMetrics);
    SetWindowHelpContext(this, HelpContext::kPropoMetrics);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 3, 1);
    grid->addWidget(m_horizontal, 0, 1);
    grid->addWidget(m_vertical, 0, 2);
    grid->addWidget(m_preview, 1, 1, 1, 3);
    grid->addWidget(save, 3, 0, Qt::AlignLeft);
    grid->addWidget(close, 3, 2, Qt::AlignRight);
    grid->addWidget(help, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    // The clicked signal comes from the user and not from setChecked, so Prepare can set a button
    // without filling the list twice.
    connect(m_horizontal, &QRadioButton::clicked, this, [this] { FillList(false); });
    connect(m_vertical, &QRadioButton::clicked, this, [this] { FillList(true); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowRowInPreview(); });
    connect(save, &QPushButton::clicked, this, &CGPOSPropoMetricsDlg::OnSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

CGPOSPropoMetricsDlg::~CGPOSPropoMetricsDlg()
{
    // A dialog that was never prepared has only its initial size, which must not replace the
    // remembered one.
    if (!m_bReady)
        return;
    // For a maximized or minimized window the restored size is saved, so the next opening does not
    // take the size of the full screen.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WriteSettingDword(kPropoMetricsSection, QStringLiteral("cx"), uint32_t(normal.width()));
    WriteSettingDword(kPropoMetricsSection, QStringLiteral("cy"), uint32_t(normal.height()));
}

void CGPOSPropoMetricsDlg::Prepare()
{
    // DoModal prepares and exec then triggers showEvent, which calls this again; a second pass
    // would choose the direction and the size anew.
    if (m_bReady)
        return;
    m_preview->SetDocument(m_pDoc);
    // Horizontal comes first unless it has no rows; with both stores empty the vertical list is
    // shown, empty.
    const bool vertical = m_aPalt.empty();
    (vertical ? m_vertical : m_horizontal)->setChecked(true);
    FillList(vertical);
    m_bReady = true;
    uint32_t cx = 0, cy = 0;
    ReadSettingDword(kPropoMetricsSection, QStringLiteral("cx"), cx);
    ReadSettingDword(kPropoMetricsSection, QStringLiteral("cy"), cy);
    // Both start at 0, so the size changes only when two non-zero values were read. resize still
    // keeps to the minimum set in the constructor.
    if (cx != 0 && cy != 0)
        resize(int(cx), int(cy));
}

void CGPOSPropoMetricsDlg::showEvent(QShowEvent* event)
{
    Prepare();
    QDialog::showEvent(event);
}

int CGPOSPropoMetricsDlg::DoModal()
{
    // Needed although showEvent does the same: an installed runner takes the place of exec, and
    // the list must be filled before it gets the dialog.
    Prepare();
    if (ModalRunner<CGPOSPropoMetricsDlg>::Installed())
        return ModalRunner<CGPOSPropoMetricsDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

void CGPOSPropoMetricsDlg::FillList(bool vertical)
{
    // Read before clear(), which deletes the items; -1 means that no row was current.
    int remembered = -1;
    if (const QTreeWidgetItem* current = m_list->currentItem())
        remembered = current->data(0, Qt::UserRole).toInt();
    m_list->clear();
    m_list->setHeaderLabels(PropoMetricsColumnTitles(vertical));
    for (int column = 0; column < 4; ++column)
        m_list->setColumnWidth(column, CScreenDpi::ScaleX(kColumnWidths[column]));
    const auto textOf = [this](int glyph) { return GlyphText(glyph); };
    const auto cidOf = [this](int glyph) { return GlyphCid(glyph); };
    QTreeWidgetItem* chosen = nullptr;
    QList<QTreeWidgetItem*> items;
    for (const PropoMetricsRow& row : PropoMetricsRows(vertical ? m_aVpal : m_aPalt, textOf, cidOf)) {
        auto* item = new QTreeWidgetItem({QString::number(row.cid), row.text, QString::number(row.placement),
                                          QString::number(row.advance)});
        // Column 0 shows the CID, which can differ from the glyph number, so the glyph travels
        // separately under the user role.
        item->setData(0, Qt::UserRole, row.glyph);
        // The same glyph exactly: glyph 12 must not pick 120.
        if (!chosen && remembered >= 0 && row.glyph == remembered)
            chosen = item;
        items.append(item);
    }
    // The items have no owner until this call hands them to the list, so nothing may return
    // between creating them and here.
    m_list->addTopLevelItems(items);
    m_preview->SetVertical(vertical);
    // With no row to select, the preview would keep the glyph of the other direction; -1 takes it
    // away.
    if (items.isEmpty()) {
        m_preview->SetGlyph(-1);
        m_preview->update();
        return;
    }
    // If glyph 12 was current and also has a row in the new direction, that row is chosen;
    // otherwise the first one is.
    m_list->setCurrentItem(chosen ? chosen : items.front());
    m_list->scrollToItem(m_list->currentItem());
    ShowRowInPreview();
}

QString CGPOSPropoMetricsDlg::GlyphText(int glyph) const
{
    QString text;
    if (m_pDoc)
        m_pDoc->GetGlyphUnicodeString(uint32_t(glyph), text);
    return text;
}

int CGPOSPropoMetricsDlg::GlyphCid(int glyph) const
{
    // The range test guards the cast: 70000 would turn into 4464 and yield another glyph's CID.
    // Outside the range, or without a document, the glyph number itself is returned.
    return m_pDoc && glyph >= 0 && glyph <= 0xFFFF ? m_pDoc->CidOfGlyph(uint16_t(glyph)) : glyph;
}

void CGPOSPropoMetricsDlg::ShowRowInPreview()
{
    const QTreeWidgetItem* current = m_list->currentItem();
    m_preview->SetGlyph(current ? current->data(0, Qt::UserRole).toInt() : -1);
    m_preview->update();
}

// Exports the direction whose button is checked, whichever row is selected; cancelling the prompt
// writes nothing.
void CGPOSPropoMetricsDlg::OnSave()
{
    CFilePrompt prompt;
    prompt.kind = CFilePrompt::Kind::Save;
    prompt.defaultExtension = QStringLiteral("csv");
    prompt.filter = QStringLiteral("CSVファイル (*.csv)|*.csv|すべてのファイル (*.*)|*.*||");
    prompt.confirmOverwrite = true;
    prompt.parent = this;
    if (prompt.DoModal() != IDOK)
        return;
    // The file holds the document's store, which cannot change while the list is open.
    const bool vertical = m_vertical->isChecked();
    const auto textOf = [this](int glyph) { return GlyphText(glyph); };
    const auto cidOf = [this](int glyph) { return GlyphCid(glyph); };
    // Binds to a member vector without copying it. The dialog's own lists serve only when there is
    // no document.
    const std::vector<GPOS_SingleAdjustment>& store =
        m_pDoc ? (vertical ? m_pDoc->m_vpal : m_pDoc->m_palt) : (vertical ? m_aVpal : m_aPalt);
    ExportPropoMetricsList(prompt.chosenPath, vertical, store, textOf, cidOf);
}

// QDialog would pass Return or the keypad's Enter to a default button, and its push buttons are
// auto-default, so both keys stop here.
void CGPOSPropoMetricsDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter does not close the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Other keys keep their usual meaning; Escape still rejects the dialog, as the close button
    // does.
    QDialog::keyPressEvent(event);
}
