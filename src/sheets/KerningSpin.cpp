#include "sheets/KerningSpin.h"

#include "platform/FloatSpinButtonCtrl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

CFloatSpinButtonCtrl* AttachKerningSpin(QLineEdit* edit, int id, int lower, int upper,
                                        const std::function<void()>& stepped)
{
    auto* spin = new CFloatSpinButtonCtrl(edit->parentWidget());
    spin->setObjectName(QString::number(id));
    spin->m_bIntegerMode = true;
    spin->SetRange(lower, upper);
    spin->SetBuddy(edit);
    if (stepped) {
        // Connected after the control's own step, so the field already holds the new value.
        QObject::connect(spin->upButton(), &QToolButton::clicked, edit, [stepped] { stepped(); });
        QObject::connect(spin->downButton(), &QToolButton::clicked, edit, [stepped] { stepped(); });
    }
    return spin;
}

QWidget* FieldWithSpin(QLineEdit* edit, CFloatSpinButtonCtrl* spin)
{
    auto* box = new QWidget(edit->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit->setParent(box);
    spin->setParent(box);
    row->addWidget(edit, 1);
    row->addWidget(spin);
    // A label's mnemonic naming the pair moves the focus into the edit: it
    // reaches only a buddy that takes the focus itself.
    box->setFocusPolicy(edit->focusPolicy());
    box->setFocusProxy(edit);
    return box;
}
