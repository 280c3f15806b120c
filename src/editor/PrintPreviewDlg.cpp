/*
 * Shows a span of pages in a preview widget and reports the chosen button to another window. The
 * widget requests painting, and paint answers by calling the supplied painter once per page. Both
 * button slots close the dialog first and then post their message.
 */
#include "editor/PrintPreviewDlg.h"

#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

CPreviewView2::CPreviewView2(QPrinter& printer, int firstPage, int lastPage, PagePainter paintPage,
                             QWidget* reportTo, QWidget* parent)
    : QDialog(parent), m_firstPage(firstPage), m_lastPage(lastPage), m_paintPage(std::move(paintPage)),
      m_reportTo(reportTo)
{
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    // The dialog deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    print->setObjectName(QStringLiteral("58116"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    close->setObjectName(QStringLiteral("58112"));
    buttons->addWidget(print);
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The widget keeps using this printer, which therefore has to outlive the dialog.
    m_preview = new QPrintPreviewWidget(&printer, this);
    layout->addWidget(m_preview);
    resize(800, 900);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &CPreviewView2::paint);
    connect(print, &QPushButton::clicked, this, &CPreviewView2::OnPreviewPrint);
    connect(close, &QPushButton::clicked, this, &CPreviewView2::OnPreviewClose);
}

void CPreviewView2::paint(QPrinter* printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    for (int page = m_firstPage; page <= m_lastPage; ++page) {
        // A page break goes between pages only, so no blank sheet comes first.
        if (page > m_firstPage)
            printer->newPage();
        m_paintPage(painter, *printer, page);
    }
    painter.end();
}

void CPreviewView2::OnPreviewPrint()
{
    // Deletion on close is deferred to the event loop, so m_reportTo can still be read afterwards.
    close();
    if (m_reportTo)
        PostKvMessage(m_reportTo, kPreviewPrintMessageId);
}

void CPreviewView2::OnPreviewClose()
{
    close();
    if (m_reportTo)
        PostKvMessage(m_reportTo, kPreviewCloseMessageId);
}
