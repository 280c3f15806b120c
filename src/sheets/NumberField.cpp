/*
 * Couples a free-text edit with a spin box: typing moves the spin box, and stepping rewrites the
 * text. The text is what gets read, and the spin box only steps it within its own range. Read and
 * ReadTyped test against the limits their caller passes, which may be narrower.
 */
#include "sheets/NumberField.h"

#include "platform/MessageService.h"
#include "sheets/SheetPage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

CNumberField::CNumberField(int control, int spinControl, QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(control));
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QString::number(spinControl));
    m_spin->setFixedWidth(22);
    m_spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The arrows are arrows only: the spin box's own text would show as a
    // sliver beside them and take keys of its own, so it is hidden and the
    // arrows are no focus stop.
    m_spin->setFocusPolicy(Qt::NoFocus);
    if (auto* spinText = m_spin->findChild<QLineEdit*>())
        spinText->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_spin);
    // A label's mnemonic moves the focus only to a buddy that takes the
    // focus itself; the field then hands it on to its edit.
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) { m_edit->setText(QString::number(value)); });
    // textEdited comes from the user's typing and not from setText, so the two connections do not
    // chase each other. The blocker protects half-typed numbers: with a spin range of 128..4096,
    // typing the 5 of 500 puts the spin box at 128, which would otherwise be written over the 5.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        const QSignalBlocker block(m_spin);
        if (ok)
            m_spin->setValue(value);
    });
}

bool CNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (m_spin->isEnabled() && !m_edit->isReadOnly())
        m_spin->stepBy(key == Qt::Key_Up ? 1 : -1);
    // Up and Down are consumed even when nothing moves, so the edit does not act on them.
    return true;
}

void CNumberField::SetSpinRange(int min, int max)
{
    // A new range can force the spin box to another value. Unblocked, that change would replace
    // the text of the edit.
    const QSignalBlocker block(m_spin);
    m_spin->setRange(min, max);
}

void CNumberField::SetValue(int value)
{
    // The edit shows the value as given while the spin box clamps its own copy: with 128..4096,
    // 5000 stays 5000 in the edit and the spin box holds 4096. m_given remembers the original for
    // ReadTyped.
    m_given = value;
    m_edit->setText(QString::number(value));
    const QSignalBlocker block(m_spin);
    m_spin->setValue(value);
}

void CNumberField::SetReadOnly(bool readOnly)
{
    CSheetPage::SetReadOnlyLook(m_edit, readOnly);
    m_spin->setEnabled(!readOnly);
}

QString CNumberField::RangeMessage(const QString& text, int min, int max)
{
    bool ok = false;
    // Parsing wider than int lets a number such as 3000000000 get the message about the range, not
    // the one about integers.
    const long long value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return QStringLiteral("正の整数を入力してください。");
    if (value < min || value > max)
        return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(min).arg(max);
    return QString();
}

std::optional<int> CNumberField::Read(int min, int max) const
{
    const QString message = RangeMessage(m_edit->text(), min, max);
    if (!message.isEmpty()) {
        KvMessageBox(message, MB_ICONWARNING);
        m_edit->setFocus();
        m_edit->selectAll();
        return std::nullopt;
    }
    // toInt cannot fail here, because the same trimmed text has just passed as an integer between
    // two int limits.
    return m_edit->text().trimmed().toInt();
}

std::optional<int> CNumberField::ReadTyped(int min, int max) const
{
    if (m_given && m_edit->text().trimmed() == QString::number(*m_given))
        return m_given;
    return Read(min, max);
}
