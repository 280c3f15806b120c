/*
 * Builds and runs the dialog for the tracing options. Values travel from the public members into
 * the controls when DoModal calls OnInitDialog, and back into the members in accept(), after both
 * number fields have passed their checks. Until then the handlers here change controls only, so a
 * cancelled dialog leaves the members as the caller set them. The two check boxes for noise and
 * median filter decide which of the fields below them are enabled.
 */
#include "bitmap/BmpOptionDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "bitmap/TraceSettings.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The text field follows the slider through valueChanged, which Qt emits only when the value
// really changes. The range is set before the connection, so the starting value does not reach the
// field; OnInitDialog writes it.
QSlider* MakeSlider(QWidget* parent, int lo, int hi, int tick, QLineEdit* shown)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(lo, hi);
    slider->setPageStep(1);
    slider->setTickInterval(tick);
    slider->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider, &QSlider::valueChanged, shown, [shown](int v) { shown->setText(QString::number(v)); });
    return slider;
}

QGroupBox* SliderGroup(QWidget* parent, const QString& title, const QString& low, const QString& high,
                       QSlider* slider, QLineEdit* shown)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(low, group));
    row->addWidget(slider, 1);
    row->addWidget(new QLabel(high, group));
    row->addWidget(shown);
    return group;
}

// A field with the whole-number arrows beside it.
QWidget* FieldWithSpin(QWidget* parent, QLineEdit* field, CFloatSpinButtonCtrl*& spin, int lower, int upper)
{
    // The holder lets the field and its arrows take a single form row. It is also the parent of
    // the arrows, and adding the field to its layout moves the field under it as well.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    spin = new CFloatSpinButtonCtrl(holder);
    spin->m_bIntegerMode = true;
    // The range given here belongs to the arrows; typed text is checked in accept(), so the limits
    // in both places have to agree.
    spin->SetBuddy(field);
    spin->SetRange(lower, upper);
    row->addWidget(spin);
    return holder;
}

} // namespace

CBmpOptionDlg::CBmpOptionDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("オプション"));
    auto* layout = new QVBoxLayout(this);
    // Both fields must exist before the sliders, because MakeSlider captures their pointers for
    // its connection.
    m_controlShown = new QLineEdit(this);
    m_lineShown = new QLineEdit(this);
    // Shown only: the sliders give the values.
    m_controlShown->setReadOnly(true);
    m_lineShown->setReadOnly(true);
    m_controlSlider = MakeSlider(this, 1, 4, 1, m_controlShown);
    m_lineSlider = MakeSlider(this, 10, 100, 10, m_lineShown);
    layout->addWidget(SliderGroup(this, QStringLiteral("制御点数"), QStringLiteral("少"), QStringLiteral("多"),
                                  m_controlSlider, m_controlShown));
    layout->addWidget(SliderGroup(this, QStringLiteral("曲線・直線の判別"), QStringLiteral("直線"),
                                  QStringLiteral("曲線"), m_lineSlider, m_lineShown));
    const QString fitTexts[3] = {QStringLiteral("文字高さに合わせる(&H)"), QStringLiteral("文字幅に合わせる(&W)"),
                                 QStringLiteral("1ビットを１単位にする(&T)")};
    auto* fitGroup = new QButtonGroup(this);
    for (int kind = 0; kind < 3; ++kind) {
        m_fitKinds[kind] = new QRadioButton(fitTexts[kind], this);
        // The id equals the index in m_fitKinds, which is also the value kept in m_nFitKind. The
        // group makes the three buttons exclusive.
        fitGroup->addButton(m_fitKinds[kind], kind);
        layout->addWidget(m_fitKinds[kind]);
    }
    m_wallpaper = new QCheckBox(QStringLiteral("ビットマップを編集画面の壁紙にする(&B)"), this);
    m_deleteNoise = new QCheckBox(QStringLiteral("小さなゴミを削除する(&D)"), this);
    m_medianFilter = new QCheckBox(QStringLiteral("メディアンフィルタを通してから輪郭トレースする(&M)"), this);
    m_noiseArea = new QLineEdit(this);
    m_medianSize = new QLineEdit(this);
    m_noiseLabel = BuddyLabel(QStringLiteral("ゴミと見なす面積(&A):"), m_noiseArea, this);
    m_medianLabel = BuddyLabel(QStringLiteral("フィルタの口径(&F):"), m_medianSize, this);
    auto* form = new QFormLayout;
    layout->addWidget(m_wallpaper);
    layout->addWidget(m_deleteNoise);
    form->addRow(m_noiseLabel, FieldWithSpin(this, m_noiseArea, m_noiseSpin, 1, 1000));
    layout->addLayout(form);
    layout->addWidget(m_medianFilter);
    auto* medianForm = new QFormLayout;
    medianForm->addRow(m_medianLabel, FieldWithSpin(this, m_medianSize, m_medianSpin, 3, 9));
    layout->addLayout(medianForm);
    connect(m_deleteNoise, &QCheckBox::toggled, this, &CBmpOptionDlg::UpdateEnabling);
    connect(m_medianFilter, &QCheckBox::toggled, this, &CBmpOptionDlg::UpdateEnabling);

    QDialogButtonBox* buttons = AddDialogButtons(*this, *layout, HelpContext::kBmpOption);
    // The reset role neither accepts nor rejects, so the dialog stays open after the defaults are
    // filled in.
    QPushButton* defaults = buttons->addButton(QStringLiteral("初期設定(&I)"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("1115"));
    connect(defaults, &QPushButton::clicked, this, &CBmpOptionDlg::OnDefaults);

    // The ids become object names, and control() finds a widget by that name; an id changed here
    // must change for its callers too.
    const std::pair<QWidget*, int> ids[] = {
        {m_controlSlider, 1106}, {m_controlShown, 1107}, {m_lineSlider, 1108}, {m_lineShown, 1109},
        {m_fitKinds[0], 1111},   {m_fitKinds[1], 1112},  {m_fitKinds[2], 1113}, {m_wallpaper, 1114},
        {m_deleteNoise, 1248},   {m_noiseLabel, 1249},   {m_noiseArea, 1250},   {m_medianFilter, 1309},
        {m_medianLabel, 1310},   {m_medianSize, 1311},   {m_noiseSpin, 1251},   {m_medianSpin, 1252},
    };
    for (const auto& [widget, id] : ids)
        widget->setObjectName(QString::number(id));
}

QWidget* CBmpOptionDlg::control(int id) const
{
    // Gives null for an id that no child widget carries. The search covers nested children, so the
    // fields inside their holders are found as well.
    return findChild<QWidget*>(QString::number(id));
}

int CBmpOptionDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CBmpOptionDlg::OnInitDialog()
{
    // QSlider pulls a value into its range: members still at their initial 0 show as 1 here and as
    // 10 on the line slider.
    m_controlSlider->setValue(m_nControlPoints);
    m_lineSlider->setValue(m_nLineLimit);
    // Written directly because a slider that already stands at the value emits no signal: a new
    // control slider stands at 1, and setting 1 would leave the field empty.
    m_controlShown->setText(QString::number(m_controlSlider->value()));
    m_lineShown->setText(QString::number(m_lineSlider->value()));
    for (int kind = 0; kind < 3; ++kind)
        m_fitKinds[kind]->setChecked(kind == m_nFitKind);
    m_wallpaper->setChecked(m_bWallpaper != 0);
    m_deleteNoise->setChecked(m_bDeleteNoise != 0);
    m_noiseArea->setText(QString::number(m_nNoiseArea));
    m_medianFilter->setChecked(m_bMedianFilter != 0);
    m_medianSize->setText(QString::number(m_nMedianSize));
    // Needed besides the toggled connections: a box that already has the wanted state emits
    // nothing, and its fields would keep their old enabling.
    UpdateEnabling();
}

void CBmpOptionDlg::OnDefaults()
{
    // A default-constructed TraceSettings is the source of the defaults, so a changed default
    // there appears here without further work.
    const TraceSettings defaults;
    m_controlSlider->setValue(defaults.controlPoints);
    m_lineSlider->setValue(defaults.lineLimit);
    m_deleteNoise->setChecked(defaults.deleteNoise != 0);
    m_noiseArea->setText(QString::number(defaults.noiseThreshold));
    m_medianFilter->setChecked(defaults.medianFilter != 0);
    m_medianSize->setText(QString::number(defaults.medianSize));
    for (int kind = 0; kind < 3; ++kind)
        m_fitKinds[kind]->setChecked(kind == defaults.fitKind);
    m_wallpaper->setChecked(defaults.wallpaper != 0);
    UpdateEnabling();
}

void CBmpOptionDlg::UpdateEnabling()
{
    // Disabling leaves the text in place, so a value survives switching its box off and on again,
    // and accept() still reads it.
    const bool noise = m_deleteNoise->isChecked();
    m_noiseLabel->setEnabled(noise);
    m_noiseArea->setEnabled(noise);
    m_noiseSpin->setEnabled(noise);
    const bool median = m_medianFilter->isChecked();
    m_medianLabel->setEnabled(median);
    m_medianSize->setEnabled(median);
    m_medianSpin->setEnabled(median);
}

// Reports the message and selects the whole text, so that typing replaces it. The result is false
// in every case; the dialog stays open because the caller returns without reaching
// QDialog::accept().
bool CBmpOptionDlg::Refuse(QLineEdit* field, const QString& message)
{
    KvMessageBox(message, MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
    return false;
}

void CBmpOptionDlg::accept()
{
    // Both fields are checked before the first member is written, so a refusal changes none of
    // them. The area is checked even while noise removal is off.
    const std::optional<int> area = ParseIntInRange(m_noiseArea->text(), 1, 1000);
    if (!area) {
        Refuse(m_noiseArea, IntegerRangeMessage(1, 1000));
        return;
    }
    // Checked also while the filter is off, so a stored size is always usable.
    const QString medianMessage = MedianSizeMessage(m_medianSize->text());
    if (!medianMessage.isEmpty()) {
        Refuse(m_medianSize, medianMessage);
        return;
    }
    m_nControlPoints = m_controlSlider->value();
    m_nLineLimit = m_lineSlider->value();
    // Stays -1 when no button is checked, as in a new dialog opened with m_nFitKind at -1.
    m_nFitKind = -1;
    for (int kind = 0; kind < 3; ++kind)
        if (m_fitKinds[kind]->isChecked())
            m_nFitKind = kind;
    m_bWallpaper = m_wallpaper->isChecked();
    m_bDeleteNoise = m_deleteNoise->isChecked();
    m_nNoiseArea = *area;
    m_bMedianFilter = m_medianFilter->isChecked();
    // This conversion needs no check of its own: MedianSizeMessage has already parsed the same
    // trimmed text as an odd number from 3 to 9.
    m_nMedianSize = unsigned(m_medianSize->text().trimmed().toInt());
    QDialog::accept();
}
