/*
 * Builds the transform dialogs and moves values between their public members and their widgets.
 * Constructors only lay out the widgets; showEvent copies the members into them, so a caller can
 * set members at any time before DoModal. The OK button reaches each class's accept, which writes
 * the members back and closes the dialog only when the input passes. DoModal gives IDOK or
 * IDCANCEL, from an installed runner or from the window. The three angle dialogs share one base
 * class and differ in title, spin limit, picture and takeAngle.
 */
#include "editor/SelectRangeDialogs.h"

#include "editor/AngleText.h"
#include "editor/DialogFieldChecks.h"
#include "editor/DialogPicture.h"
#include "platform/BuddyLabel.h"
#include "platform/FloatEdit.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sheets/NumberField.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void addOkCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so this connection runs the override of the concrete dialog and
    // with it the field checks.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// The runner is looked up by the static type Dialog, so this must be called with the concrete
// class and not a base reference.
template <class Dialog>
int runModal(Dialog& dialog)
{
    if (ModalRunner<Dialog>::Installed())
        return ModalRunner<Dialog>::Run(dialog, IDCANCEL);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Adds a number field as a form row and returns it for the caller to keep. With a unit, field and
// unit label share a container widget that becomes the row. The range set here is that of the spin
// buttons; typed text is checked against limits in accept.
CNumberField* addNumberField(QFormLayout* form, const QString& label, int control, int spin, int min, int max,
                             QWidget* parent, const QString& unit = {})
{
    auto* field = new CNumberField(control, spin, parent);
    field->SetSpinRange(min, max);
    if (unit.isEmpty()) {
        form->addRow(label, field);
        return field;
    }
    auto* row = new QWidget(parent);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(field);
    rowLayout->addWidget(new QLabel(unit, row));
    // The label's mnemonic moves the focus into the number, not the row.
    form->addRow(BuddyLabel(label, field, parent), row);
    return field;
}

// X and Y fields of a symmetric range (the lower end one further for the
// 16-bit range); both members change only when both fields pass.
bool exchangePair(CNumberField* xField, CNumberField* yField, int max, int& x, int& y)
{
    // A max of 3000 gives -3000, and 32767 gives -32768.
    const int min = max == 32767 ? -32768 : -max;
    const auto xValue = ExchangeIntField(xField->Edit(), min, max);
    if (!xValue)
        return false;
    const auto yValue = ExchangeIntField(yField->Edit(), min, max);
    if (!yValue)
        return false;
    x = int(*xValue);
    y = int(*yValue);
    return true;
}

} // namespace

// --- transformation centre ---------------------------------------------------

CSelectRangeCenterDlg::CSelectRangeCenterDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("変形中心"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char16_t* const kNames[10] = {u"左上(&E)", u"上中央(&T)", u"右上(&I)", u"左中央(&L)", u"中央(&C)",
                                               u"右中央(&R)", u"左下(&F)", u"下中央(&B)", u"右下(&G)", u"任意(&A)"};
    auto* group = new QButtonGroup(this);
    // The button id equals the array index and the value of m_nChoice. Three columns put the nine
    // anchors in a square, with the free choice (9) alone on a fourth row.
    for (int i = 0; i < 10; ++i) {
        m_choices[i] = new QRadioButton(QString::fromUtf16(kNames[i]), this);
        group->addButton(m_choices[i], i);
        grid->addWidget(m_choices[i], i / 3, i % 3);
    }
    m_picture = new QLabel(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_picture);
    top->addLayout(grid);
    layout->addLayout(top);
    auto* form = new QFormLayout;
    m_xField = addNumberField(form, QStringLiteral("X："), 1, 2, -32768, 32767, this);
    m_yField = addNumberField(form, QStringLiteral("Y："), 3, 4, -32768, 32767, this);
    layout->addLayout(form);
    addOkCancel(this, layout);
    connect(group, &QButtonGroup::idClicked, this, &CSelectRangeCenterDlg::applyChoice);
}

int CSelectRangeCenterDlg::DoModal()
{
    return runModal(*this);
}

// Any choice outside 0 to 9 is shown as the free one, which also keeps the index within the array.
void CSelectRangeCenterDlg::showEvent(QShowEvent* event)
{
    m_xField->SetValue(m_X);
    m_yField->SetValue(m_Y);
    const int choice = m_nChoice >= 0 && m_nChoice <= 9 ? m_nChoice : 9;
    m_choices[choice]->setChecked(true);
    // Checking a button from code does not emit idClicked, so the fields' read-only state has to
    // be set here.
    applyChoice(choice);
    ShowDialogPicture(m_picture, "transform-centre", m_nButtonSizeKind);
    QDialog::showEvent(event);
}

// Coordinates can be typed only for the free choice. Picking an anchor locks the fields but leaves
// the numbers in them as they are.
void CSelectRangeCenterDlg::applyChoice(int index)
{
    m_xField->SetReadOnly(index != 9);
    m_yField->SetReadOnly(index != 9);
}

// Both coordinates are read and checked for every choice, also when the fields are read-only. A
// refused field returns before m_nChoice is touched, so the members still hold their old values.
void CSelectRangeCenterDlg::accept()
{
    if (!exchangePair(m_xField, m_yField, 32767, m_X, m_Y))
        return;
    for (int i = 0; i < 10; ++i)
        if (m_choices[i]->isChecked())
            m_nChoice = i;
    QDialog::accept();
}

// --- scaling -------------------------------------------------------------------

CSelectRangeZoom::CSelectRangeZoom(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("拡大・縮小"));
    auto* layout = new QVBoxLayout(this);
    m_mode = new QComboBox(this);
    m_mode->addItems({QStringLiteral("縦横比固定"), QStringLiteral("縦横比を変える")});
    layout->addWidget(m_mode);
    // Both sets of fields exist from the start, each in its own container, so that changing the
    // mode only has to hide one and show the other, and typed values survive the switch.
    m_fixedRow = new QWidget(this);
    auto* fixedForm = new QFormLayout(m_fixedRow);
    m_percent = addNumberField(fixedForm, QStringLiteral("拡大・縮小(&S)："), 1, 2, 0, 10000, m_fixedRow,
                               QStringLiteral("%"));
    m_axesRows = new QWidget(this);
    auto* axesForm = new QFormLayout(m_axesRows);
    m_xPercent = addNumberField(axesForm, QStringLiteral("横(&X)："), 3, 4, 0, 10000, m_axesRows, QStringLiteral("%"));
    m_yPercent = addNumberField(axesForm, QStringLiteral("縦(&Y)："), 5, 6, 0, 10000, m_axesRows, QStringLiteral("%"));
    layout->addWidget(m_fixedRow);
    layout->addWidget(m_axesRows);
    addOkCancel(this, layout);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &CSelectRangeZoom::showModeFields);
}

int CSelectRangeZoom::DoModal()
{
    return runModal(*this);
}

void CSelectRangeZoom::showEvent(QShowEvent* event)
{
    m_percent->SetValue(int(m_nPercent));
    m_xPercent->SetValue(int(m_nXPercent));
    m_yPercent->SetValue(int(m_nYPercent));
    // Any mode other than 1 is shown as the fixed aspect ratio.
    m_mode->setCurrentIndex(m_nAspectMode == 1 ? 1 : 0);
    // The combo box emits currentIndexChanged only for a real change. On a first showing with mode
    // 0 the index is already 0, so without this call both rows would be visible.
    showModeFields();
    QDialog::showEvent(event);
}

void CSelectRangeZoom::showModeFields()
{
    const bool separate = m_mode->currentIndex() == 1;
    m_fixedRow->setVisible(!separate);
    m_axesRows->setVisible(separate);
}

// All three fields must hold 1 to 10000, including those hidden by the current mode. The values
// are collected in a local array first, so a refusal at the third field leaves every member
// unchanged.
void CSelectRangeZoom::accept()
{
    CNumberField* fields[3] = {m_percent, m_xPercent, m_yPercent};
    unsigned values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto value = ExchangeIntField(fields[i]->Edit(), 1, 10000, true);
        if (!value)
            return;
        values[i] = unsigned(*value);
    }
    m_nPercent = values[0];
    m_nXPercent = values[1];
    m_nYPercent = values[2];
    // A combo box without a selection has index -1, which is stored as mode 0.
    m_nAspectMode = std::max(0, m_mode->currentIndex());
    QDialog::accept();
}

// --- rotation and skews ------------------------------------------------------

CSelectRangeAngleDlg::CSelectRangeAngleDlg(const QString& title, int limit, const char* picture, QWidget* parent)
    : QDialog(parent), m_pictureName(picture)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    m_angle = new CFloatEdit(this);
    m_angle->setObjectName(QStringLiteral("angle"));
    m_spin = new CFloatSpinButtonCtrl(this);
    m_spin->SetBuddy(m_angle);
    m_spin->SetRange(-limit, limit);
    m_spin->m_bIntegerMode = true;
    auto* label = new QLabel(QStringLiteral("角度(&A)："), this);
    SetLabelBuddy(label, m_angle);
    row->addWidget(label);
    row->addWidget(m_angle);
    row->addWidget(m_spin);
    row->addWidget(new QLabel(QStringLiteral("度"), this));
    layout->addLayout(row);
    addOkCancel(this, layout);
}

// The base class cannot name the concrete type that the runner lookup needs, so it asks through
// two virtual functions that each subclass answers for its own class.
int CSelectRangeAngleDlg::DoModal()
{
    if (runnerInstalled())
        return runInstalled();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSelectRangeAngleDlg::showEvent(QShowEvent* event)
{
    m_angle->setText(FormatRememberedAngle(m_dAngle));
    ShowDialogPicture(m_picture, m_pictureName, m_nButtonSizeKind);
    QDialog::showEvent(event);
}

// Reading the text and judging the angle are separate steps: takeAngle stores the value itself,
// and after a refusal the focus returns to the field for another try.
void CSelectRangeAngleDlg::accept()
{
    if (takeAngle(ReadAngleText(m_angle->text())))
        QDialog::accept();
    else
        m_angle->setFocus();
}

CSelectRangeRotateDlg::CSelectRangeRotateDlg(QWidget* parent)
    : CSelectRangeAngleDlg(QStringLiteral("回転"), 360, "transform-rotate", parent)
{
}

// Rotation refuses no angle; what is stored is the folded value, which may differ from the typed
// one.
bool CSelectRangeRotateDlg::takeAngle(double typed)
{
    m_dAngle = FoldRotationAngle(typed);
    return true;
}

int CSelectRangeRotateDlg::runInstalled()
{
    return ModalRunner<CSelectRangeRotateDlg>::Run(*this, IDCANCEL);
}

bool CSelectRangeRotateDlg::runnerInstalled() const
{
    return ModalRunner<CSelectRangeRotateDlg>::Installed();
}

namespace {

// Shared by both skew dialogs. An empty message means the angle is acceptable; otherwise the user
// sees the message and the stored angle stays as it was.
bool takeSkewAngle(double typed, double& angle)
{
    const QString message = SkewAngleMessage(typed);
    if (!message.isEmpty()) {
        KvMessageBox(message, MB_ICONWARNING);
        return false;
    }
    angle = typed;
    return true;
}

} // namespace

// The spin buttons run from -89 to 89 degrees, while SkewAngleMessage decides about typed values.
CSelectRangeUpDownDlg::CSelectRangeUpDownDlg(QWidget* parent)
    : CSelectRangeAngleDlg(QStringLiteral("上下斜体変形"), 89, "transform-skew-vertical", parent)
{
}

bool CSelectRangeUpDownDlg::takeAngle(double typed)
{
    return takeSkewAngle(typed, m_dAngle);
}

// Naming this class in the template argument selects its own runner, separate from those of the
// rotation and horizontal skew dialogs.
int CSelectRangeUpDownDlg::runInstalled()
{
    return ModalRunner<CSelectRangeUpDownDlg>::Run(*this, IDCANCEL);
}

bool CSelectRangeUpDownDlg::runnerInstalled() const
{
    return ModalRunner<CSelectRangeUpDownDlg>::Installed();
}

CSelectRangeLeftRightDlg::CSelectRangeLeftRightDlg(QWidget* parent)
    : CSelectRangeAngleDlg(QStringLiteral("左右斜体変形"), 89, "transform-skew-horizontal", parent)
{
}

bool CSelectRangeLeftRightDlg::takeAngle(double typed)
{
    return takeSkewAngle(typed, m_dAngle);
}

int CSelectRangeLeftRightDlg::runInstalled()
{
    return ModalRunner<CSelectRangeLeftRightDlg>::Run(*this, IDCANCEL);
}

bool CSelectRangeLeftRightDlg::runnerInstalled() const
{
    return ModalRunner<CSelectRangeLeftRightDlg>::Installed();
}

// --- move ----------------------------------------------------------------------

CSelectRangeMove::CSelectRangeMove(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("移動"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_xField = addNumberField(form, QStringLiteral("横(&X)："), 1, 2, -3000, 3000, this);
    m_yField = addNumberField(form, QStringLiteral("縦(&Y)："), 3, 4, -3000, 3000, this);
    layout->addLayout(form);
    // Radio buttons with the same parent exclude each other in Qt, so these two need no button
    // group. The array index is the value of m_nMode.
    m_modes[0] = new QRadioButton(QStringLiteral("相対移動(&R)"), this);
    m_modes[1] = new QRadioButton(QStringLiteral("絶対移動(&A)"), this);
    layout->addWidget(m_modes[0]);
    layout->addWidget(m_modes[1]);
    addOkCancel(this, layout);
}

int CSelectRangeMove::DoModal()
{
    return runModal(*this);
}

// Any mode other than 1 is shown as relative movement.
void CSelectRangeMove::showEvent(QShowEvent* event)
{
    m_xField->SetValue(m_X);
    m_yField->SetValue(m_Y);
    m_modes[m_nMode == 1 ? 1 : 0]->setChecked(true);
    QDialog::showEvent(event);
}

void CSelectRangeMove::accept()
{
    // The limit of 3000 matches the spin range given in the constructor, so the two have to be
    // changed together. The mode is stored only after both distances pass.
    if (!exchangePair(m_xField, m_yField, 3000, m_X, m_Y))
        return;
    m_nMode = m_modes[1]->isChecked() ? 1 : 0;
    QDialog::accept();
}
