#include "app/ScriptErrMesDlg.h"

#include "platform/ModalRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CScriptErrMesDlg::CScriptErrMesDlg(const QString& message, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("スクリプトエラー"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    // The runner's texts use CR LF between lines; the box shows plain lines.
    m_pText->setPlainText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* copy = new QPushButton(QStringLiteral("コピー"), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(copy, &QPushButton::clicked, this, &CScriptErrMesDlg::OnCopy);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_pText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

int CScriptErrMesDlg::DoModal()
{
    if (ModalRunner<CScriptErrMesDlg>::Installed())
        return ModalRunner<CScriptErrMesDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

QString CScriptErrMesDlg::Message() const
{
    return m_pText->toPlainText();
}

void CScriptErrMesDlg::OnCopy()
{
    QApplication::clipboard()->setText(m_pText->toPlainText());
    QTextCursor cursor = m_pText->textCursor();
    cursor.clearSelection();
    m_pText->setTextCursor(cursor);
}
