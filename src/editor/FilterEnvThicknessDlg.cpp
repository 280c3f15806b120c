/*
 * Edits two signed amounts, each through a text field and a slider that update each other. Both
 * handlers write straight into m_Settings through Member() while the user types or drags, so the
 * values count only once DoModal() has returned IDOK. accept() parses the texts again, because
 * typing lets through numbers that the slider cannot show. Each handler also keeps the other from
 * answering back.
 */
#include "editor/FilterEnvThicknessDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "editor/FilterDialogFooter.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/NumericEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int kMin = -100;
constexpr int kMax = 100;

} // namespace

CFilterEnvThicknessDlg::CFilterEnvThicknessDlg(const ThicknessFilterSettings& settings, bool run, QWidget* parent)
    : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(run ? QStringLiteral("太さ変更") : QStringLiteral("太さ変更の環境設定"));
    auto* layout = new QVBoxLayout(this);
    const QString titles[2] = {QStringLiteral("横方向の変化量"), QStringLiteral("縦方向の変化量")};
    const int sliderIds[2] = {1106, 1107};
    const int editIds[2] = {1357, 1358};
    for (int axis = 0; axis < 2; ++axis) {
        auto* group = new QGroupBox(titles[axis], this);
        auto* grid = new QGridLayout(group);
        m_edits[axis] = new CNumericEdit(group);
        m_edits[axis]->setObjectName(QString::number(editIds[axis]));
        m_edits[axis]->setText(QString::number(Member(axis)));
        m_sliders[axis] = new QSlider(Qt::Horizontal, group);
        m_sliders[axis]->setObjectName(QString::number(sliderIds[axis]));
        m_sliders[axis]->setRange(kMin, kMax);
        m_sliders[axis]->setPageStep(1);
        // Only the slider is clamped: a stored 150 shows as "150" in the field with the slider at
        // 100. The signals are connected further down, after both are set; connected earlier, the
        // clamped 100 would replace the stored value.
        m_sliders[axis]->setValue(std::clamp(Member(axis), kMin, kMax));
        grid->addWidget(m_edits[axis], 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("小"), group), 1, 0);
        grid->addWidget(m_sliders[axis], 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("大"), group), 1, 2);
        layout->addWidget(group);
        connect(m_edits[axis], &QLineEdit::textChanged, this, [this, axis] { OnEditChanged(axis); });
        connect(m_sliders[axis], &QSlider::valueChanged, this, [this, axis](int value) { OnSliderMoved(axis, value); });
    }
    const FilterDialogFooter footer = AddFilterDialogFooter(*this, *layout, QStringLiteral("太さの変わった分だけサイズ変更する(&M)"),
                                                            settings.modifySize, settings.showWhenDo,
                                                            settings.showWhenDoLocked, HelpContext::kThicknessFilter);
    m_resize = footer.resize;
    m_showWhenDo = footer.showWhenDo;
}

int CFilterEnvThicknessDlg::DoModal()
{
    if (ModalRunner<CFilterEnvThicknessDlg>::Installed())
        return ModalRunner<CFilterEnvThicknessDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Text that is no whole number yet, such as "" or "-", leaves the last value and the slider alone.
void CFilterEnvThicknessDlg::OnEditChanged(int axis)
{
    bool ok = false;
    const int value = m_edits[axis]->text().trimmed().toInt(&ok);
    if (!ok || value == Member(axis))
        return;
    Member(axis) = value;
    // Unblocked, the slider would send its clamped value back: typing 150 would call
    // OnSliderMoved(100) and rewrite the text under the user's hands.
    const QSignalBlocker block(m_sliders[axis]);
    m_sliders[axis]->setValue(std::clamp(value, kMin, kMax));
}

void CFilterEnvThicknessDlg::OnSliderMoved(int axis, int value)
{
    // Stored before the text changes, so that the textChanged raised by setText() finds an equal
    // value in OnEditChanged() and ends there.
    Member(axis) = value;
    m_edits[axis]->setText(QString::number(value));
}

void CFilterEnvThicknessDlg::accept()
{
    // Both axes are parsed before the boxes are stored. With 20 and 150 the first passes, the
    // second brings the message, and its field gets the focus with the text selected for retyping.
    int values[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        const std::optional<int> value = ParseIntInRange(m_edits[axis]->text(), kMin, kMax);
        if (!value) {
            KvMessageBox(IntegerRangeMessage(kMin, kMax), MB_ICONWARNING);
            m_edits[axis]->setFocus();
            m_edits[axis]->selectAll();
            return;
        }
        values[axis] = *value;
    }
    m_Settings.valueX = values[0];
    m_Settings.valueY = values[1];
    m_Settings.modifySize = m_resize->isChecked();
    m_Settings.showWhenDo = m_showWhenDo->isChecked();
    QDialog::accept();
}
