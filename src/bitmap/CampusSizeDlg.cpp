/*
 * Asks for a new image width and height and checks them before handing them back. The caller sets
 * m_nWidth and m_nHeight, calls DoModal, and reads them again on IDOK. The text fields hold what
 * the user enters; the spin buttons write into them, and accept() stores the sides once both texts
 * pass CanvasSideMessage.
 */
#include "bitmap/CampusSizeDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLowest = 1;
constexpr int kHighest = 10000;

struct SideControls {
    const char* label;
    int editId, spinId;
};
constexpr SideControls kSides[2] = {{"幅(&W):", 1303, 1304}, {"高さ(&H):", 1051, 1307}};

} // namespace

QString CanvasSideMessage(const QString& text)
{
    bool ok = false;
    // Parsed as 64 bits so that a number too big for 32 can still be told apart: 20000 gets the
    // range message, 5000000000 the one for text that is no positive integer.
    const qulonglong value = text.trimmed().toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return QStringLiteral("正の整数を入力してください。");
    if (value < kLowest || value > kHighest)
        return IntegerRangeMessage(kLowest, kHighest);
    return {};
}

CCampusSizeDlg::CCampusSizeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("キャンパスのサイズ"));
    setObjectName(QStringLiteral("296"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::number(kSides[i].editId));
        // The spin button steps the field it sits beside.
        m_spins[i] = new QSpinBox(this);
        m_spins[i]->setObjectName(QString::number(kSides[i].spinId));
        m_spins[i]->setFixedWidth(m_spins[i]->sizeHint().height());
        QLineEdit* field = m_fields[i];
        connect(m_spins[i], &QSpinBox::valueChanged, field, [field](int value) {
            // Text that already shows this value is left alone, even with spaces around it.
            if (field->text().trimmed() != QString::number(value))
                field->setText(QString::number(value));
        });
        row->addWidget(m_fields[i]);
        row->addWidget(m_spins[i]);
        form->addRow(BuddyLabel(QString::fromUtf8(kSides[i].label), m_fields[i], this), row);
    }
    layout->addLayout(form);
    AddDialogButtons(*this, *layout, HelpContext::kCampusSize);
}

int CCampusSizeDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCampusSizeDlg::OnInitDialog()
{
    const uint32_t values[2] = {m_nWidth, m_nHeight};
    for (int i = 0; i < 2; ++i) {
        // Must come before setText: moving the lowest value from 0 to 1 can emit valueChanged,
        // which would write 1 over the field.
        m_spins[i]->setRange(kLowest, kHighest);
        m_fields[i]->setText(QString::number(values[i]));
        // Keeps the clamped value out of the field: a width of 12000 stays as text while the spin
        // button holds 10000.
        const QSignalBlocker quiet(m_spins[i]);
        m_spins[i]->setValue(int(std::clamp<uint32_t>(values[i], kLowest, kHighest)));
    }
}

void CCampusSizeDlg::accept()
{
    // The first bad side stops here with the dialog open and both members unchanged.
    for (QLineEdit* field : m_fields) {
        const QString message = CanvasSideMessage(field->text());
        if (!message.isEmpty()) {
            KvMessageBox(message, MB_ICONWARNING);
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    m_nWidth = m_fields[0]->text().trimmed().toUInt();
    m_nHeight = m_fields[1]->text().trimmed().toUInt();
    QDialog::accept();
}
