/*
 * Lays out the guide line dialog and moves values between its public members and its widgets. The
 * constructor builds the controls and connects them; showEvent fills the fields from the members
 * each time the dialog is shown, so the caller must set the members before DoModal. accept checks
 * the offset and angle and copies them and the dimension flag back. The colour buttons write their
 * members at once through chooseInto, so after a cancel the colours may already differ and the
 * DoModal result decides whether the members count.
 */
#include "editor/GuideLinePropertyDlg.h"

#include "editor/AngleText.h"
#include "editor/DialogFieldChecks.h"
#include "editor/DialogPicture.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/ColorRef.h"
#include "platform/ColorStatic.h"
#include "platform/FloatEdit.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/MessageService.h"
#include "platform/StringHelpers.h"
#include "sheets/NumberField.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Hands the swatch and button back through the reference parameters. Both are children of the row,
// so they are deleted with it. The ids become object names by which the widgets can be found.
QWidget* colourRow(QWidget* parent, CColorStatic*& swatch, QPushButton*& button, int swatchId, int buttonId)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    swatch = new CColorStatic(row);
    swatch->setObjectName(QString::number(swatchId));
    swatch->setFixedSize(40, 18);
    button = new QPushButton(QStringLiteral("..."), row);
    button->setObjectName(QString::number(buttonId));
    layout->addWidget(swatch);
    layout->addWidget(button);
    return row;
}

} // namespace

CGuideLinePropertyDlg::CGuideLinePropertyDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("補助線のプロパティ"));
    // getColor reports a cancel as an invalid colour; it becomes nullopt so that chooseInto leaves
    // the old colour alone.
    chooseColour = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    auto* layout = new QHBoxLayout(this);
    m_picture = new QLabel(this);
    layout->addWidget(m_picture);
    auto* column = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_offset = new CNumberField(1068, 1069, this);
    // accept checks against the same limits; change both together.
    m_offset->SetSpinRange(-3000, 3000);
    form->addRow(QStringLiteral("オフセット(&O)："), m_offset);
    auto* angleRow = new QHBoxLayout;
    m_angle = new CFloatEdit(this);
    m_angle->setObjectName(QStringLiteral("1070"));
    m_angleSpin = new CFloatSpinButtonCtrl(this);
    m_angleSpin->SetBuddy(m_angle);
    m_angleSpin->SetRange(-45, 45);
    angleRow->addWidget(m_angle);
    angleRow->addWidget(m_angleSpin);
    angleRow->addWidget(new QLabel(QStringLiteral("度"), this));
    // The field is a layout, for which QFormLayout sets no buddy, so the label is built with
    // m_angle as its target.
    form->addRow(BuddyLabel(QStringLiteral("角度(&A)："), m_angle, this), angleRow);
    m_dimension = new QCheckBox(QStringLiteral("寸法を表示する(&D)"), this);
    form->addRow(m_dimension);
    QPushButton* normalButton = nullptr;
    QPushButton* lockedButton = nullptr;
    form->addRow(QStringLiteral("通常の補助線色："), colourRow(this, m_normalSwatch, normalButton, 1429, 1430));
    form->addRow(QStringLiteral("ロック時の補助線色："), colourRow(this, m_lockedSwatch, lockedButton, 1285, 1286));
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    AddHelpButton(*buttons, HelpContext::kGuideLine);
    column->addWidget(buttons);
    layout->addLayout(column);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGuideLinePropertyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGuideLinePropertyDlg::reject);
    // Retyping the shown two decimals is a choice of that value, even when the
    // text ends up as it was.
    connect(m_angle, &QLineEdit::textEdited, this, [this] { m_bAngleRetyped = true; });
    connect(normalButton, &QPushButton::clicked, this, &CGuideLinePropertyDlg::ChooseNormalColour);
    connect(lockedButton, &QPushButton::clicked, this, &CGuideLinePropertyDlg::ChooseLockedColour);
}

int CGuideLinePropertyDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CGuideLinePropertyDlg::showEvent(QShowEvent* event)
{
    m_offset->SetValue(m_nOffset);
    m_dimension->setChecked(m_bShowDimension);
    // Kept so that accept can recognise an untouched field: 12.3456 is shown as 12.35, and while
    // the text still reads 12.35 the member stays 12.3456.
    m_angleTextAtStart = QString::asprintf("%.2f", m_dAngle);
    m_angle->setText(m_angleTextAtStart);
    // setText does not emit textEdited, so filling the field is not taken for typing; this clears
    // what an earlier showing left behind.
    m_bAngleRetyped = false;
    m_normalSwatch->SetColor(ColorFromRef(m_NormalColour));
    m_lockedSwatch->SetColor(ColorFromRef(m_LockedColour));
    ShowDialogPicture(m_picture, m_bVertical ? "guide-vertical" : "guide-horizontal", m_nButtonSizeKind);
    QDialog::showEvent(event);
}

void CGuideLinePropertyDlg::chooseInto(uint32_t& colour, CColorStatic* swatch)
{
    const std::optional<QColor> chosen = chooseColour ? chooseColour(ColorFromRef(colour)) : std::nullopt;
    if (!chosen)
        return;
    // RGB puts red in the low byte, as the members expect: red 0x12, green 0x34, blue 0x56 gives
    // 0x563412.
    colour = RGB(chosen->red(), chosen->green(), chosen->blue());
    swatch->SetColor(*chosen);
    update();
}

void CGuideLinePropertyDlg::ChooseNormalColour()
{
    chooseInto(m_NormalColour, m_normalSwatch);
}

void CGuideLinePropertyDlg::ChooseLockedColour()
{
    chooseInto(m_LockedColour, m_lockedSwatch);
}

// Both checks come before the first write, so a refused offset or angle leaves these members
// unchanged and the dialog open.
void CGuideLinePropertyDlg::accept()
{
    const auto offset = ExchangeIntField(m_offset->Edit(), -3000, 3000);
    if (!offset)
        return;
    const QString text = NormalizeFullWidthNumber(m_angle->text());
    // The flag catches typing that ends in the same text; the comparison catches a change made
    // without typing. An untouched angle is neither parsed nor checked.
    if (m_bAngleRetyped || text != m_angleTextAtStart) {
        const double angle = ReadAngleText(text);
        const QString message = GuideLineAngleMessage(angle);
        if (!message.isEmpty()) {
            KvMessageBox(message, MB_ICONWARNING);
            m_angle->setFocus();
            return;
        }
        m_dAngle = angle;
    }
    m_nOffset = int(*offset);
    m_bShowDimension = m_dimension->isChecked();
    QDialog::accept();
}
