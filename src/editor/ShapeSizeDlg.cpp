/*
 * Asks for a width and a height and hands them back through the dialog's public members. Showing
 * the dialog copies the members into the fields; OK parses the fields and copies them back only
 * when both are valid. ParseSize decides what is valid, and FieldMessage words the refusal to
 * match. Callers set the members before DoModal and use them after IDOK.
 */
#include "editor/ShapeSizeDlg.h"

#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/NumericEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

CShapeSizeDlg::CShapeSizeDlg(const QString& title, unsigned helpContext, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_widthField = new CNumericEdit(this);
    m_heightField = new CNumericEdit(this);
    m_widthField->m_bUnsigned = true;
    m_heightField->m_bUnsigned = true;
    m_widthField->setObjectName(QStringLiteral("width"));
    m_heightField->setObjectName(QStringLiteral("height"));
    form->addRow(QStringLiteral("幅(&W)："), m_widthField);
    form->addRow(QStringLiteral("高さ(&H)："), m_heightField);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    AddHelpButton(*buttons, helpContext, QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CShapeSizeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CShapeSizeDlg::reject);
}

std::optional<unsigned> CShapeSizeDlg::ParseSize(const QString& text)
{
    bool ok = false;
    // Spaces around the number are accepted, so " 250 " gives 250. Empty text, "-5" and "12.5"
    // fail the conversion.
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value < kMinSize || value > kMaxSize)
        return std::nullopt;
    return value;
}

QString CShapeSizeDlg::RangeMessage()
{
    return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(kMinSize).arg(kMaxSize);
}

// "0" and "10000" convert and get the range message; "abc" gets the positive-integer one, and so
// does a number too large for an unsigned int, as its conversion fails too.
QString CShapeSizeDlg::FieldMessage(const QString& text)
{
    bool ok = false;
    text.trimmed().toUInt(&ok);
    if (!ok)
        return QStringLiteral("正の整数を入力してください。");
    return ParseSize(text) ? QString() : RangeMessage();
}

// An installed ModalRunner takes the place of exec(), and its result is returned unchanged.
int CShapeSizeDlg::DoModal()
{
    if (ModalRunner<CShapeSizeDlg>::Installed())
        return ModalRunner<CShapeSizeDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The fields are filled here and not in the constructor, because the caller sets the members after
// construction.
void CShapeSizeDlg::showEvent(QShowEvent* event)
{
    m_widthField->setText(QString::number(m_nWidth));
    m_heightField->setText(QString::number(m_nHeight));
    QDialog::showEvent(event);
}

// Parses both fields before storing either: with 200 and 0 entered, the height is refused and
// m_nWidth keeps its old value. Returning without QDialog::accept is what keeps the dialog open.
void CShapeSizeDlg::accept()
{
    unsigned* members[] = {&m_nWidth, &m_nHeight};
    CNumericEdit* fields[] = {m_widthField, m_heightField};
    std::optional<unsigned> values[2];
    for (int i = 0; i < 2; ++i) {
        values[i] = ParseSize(fields[i]->text());
        if (!values[i]) {
            KvMessageBox(FieldMessage(fields[i]->text()), MB_ICONWARNING);
            fields[i]->setFocus();
            fields[i]->selectAll();
            return;
        }
    }
    for (int i = 0; i < 2; ++i)
        *members[i] = *values[i];
    // Asks for the keyboard's state at this moment, before the dialog closes and the user can let
    // go of Alt.
    m_bAltAtOk = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    QDialog::accept();
}
