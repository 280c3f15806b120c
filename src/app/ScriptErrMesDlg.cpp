/*
 * Shows one error text in a modal dialog and lets the user copy it. The constructor turns the line
 * ends into plain ones once and keeps the result in m_message, which OnCopy and OnDetails both
 * read. BoundMessageText decides how much goes into the first box and whether the text was cut.
 * Only a cut text gets a details button and a second box, which OnDetails fills on first opening
 * and then just shows or hides.
 */
#include "app/ScriptErrMesDlg.h"

#include "platform/BoundedMessageText.h"
#include "platform/ModalRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char* const kShowDetails = "詳細を表示(&D)";
const char* const kHideDetails = "詳細を隠す(&D)";

QPlainTextEdit* NewScriptErrorBox(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

CScriptErrMesDlg::CScriptErrMesDlg(const QString& message, QWidget* parent)
    : QDialog(parent)
    // The runner's texts use CR LF between lines; the boxes show plain lines.
    , m_message(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
{
    setWindowTitle(QStringLiteral("スクリプトエラー"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1117"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    const BoundedMessageText bounded = BoundMessageText(m_message);
    m_pText = NewScriptErrorBox(this, "1232");
    m_pText->setPlainText(bounded.shown);
    auto* copy = new QPushButton(QStringLiteral("コピー"), this);
    copy->setObjectName(QStringLiteral("1233"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(copy, &QPushButton::clicked, this, &CScriptErrMesDlg::OnCopy);
    // Close goes through reject(), as Escape does in a QDialog, so exec() returns
    // QDialog::Rejected either way.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_pText, 1);
    auto* buttons = new QHBoxLayout;
    // The same flag guards the button here and the box below, so both exist or neither does.
    // OnDetails relies on this: it tests m_pDetails alone and then uses m_pDetailsButton.
    if (bounded.cut) {
        m_pDetailsButton = new QPushButton(QString::fromUtf8(kShowDetails), this);
        m_pDetailsButton->setObjectName(QStringLiteral("details"));
        connect(m_pDetailsButton, &QPushButton::clicked, this, &CScriptErrMesDlg::OnDetails);
        buttons->addWidget(m_pDetailsButton);
    }
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    if (bounded.cut) {
        m_pDetails = NewScriptErrorBox(this, "detailsText");
        // Without an explicit hide() the box would appear together with its parent. It stays empty
        // until OnDetails fills it.
        m_pDetails->hide();
        layout->addWidget(m_pDetails, 1);
    }
}

int CScriptErrMesDlg::DoModal()
{
    if (ModalRunner<CScriptErrMesDlg>::Installed())
        return ModalRunner<CScriptErrMesDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

void CScriptErrMesDlg::OnCopy()
{
    // Taken from m_message and not from the box, which may hold just the beginning of a cut text.
    QApplication::clipboard()->setText(m_message);
    // textCursor() returns a copy, so clearing the selection has no effect on the box until the
    // cursor is set back.
    QTextCursor cursor = m_pText->textCursor();
    cursor.clearSelection();
    m_pText->setTextCursor(cursor);
}

void CScriptErrMesDlg::OnDetails()
{
    if (!m_pDetails)
        return;
    // isHidden() gives the box's own state; isVisible() would also be false whenever the dialog
    // itself is not on screen.
    const bool show = m_pDetails->isHidden();
    if (show && m_pDetails->document()->isEmpty())
        m_pDetails->setPlainText(FoldedMessageText(m_message));
    // The dialog grows by the details rather than squeezing both boxes into
    // the height it had, and gives that room back when they go.
    if (show)
        m_heightWithoutDetails = height();
    // The height is stored before this call and sizeHint() read after it, so that the hint counts
    // the box. If a dialog 200 high gets a hint of 420, it grows to 420 and returns to 200 on
    // hiding; one already 500 high stays at 500.
    m_pDetails->setVisible(show);
    if (show)
        resize(size().expandedTo(sizeHint()));
    else
        resize(width(), m_heightWithoutDetails);
    m_pDetailsButton->setText(QString::fromUtf8(show ? kHideDetails : kShowDetails));
}
