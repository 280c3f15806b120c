/*
 * Builds one row of controls with a sunken line beneath it. The controls are children of the bar,
 * so Qt deletes them with it, and they stay reachable through its public fields; no signal is
 * connected here.
 */
#include "chartable/BushuRelationshipDialogBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CBushuRelationshipDialogBar::CBushuRelationshipDialogBar(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 3, 4, 0);
    column->setSpacing(3);
    auto* row = new QHBoxLayout;
    m_order = new QComboBox(this);
    m_order->addItems({QStringLiteral("シフトJIS"), QStringLiteral("Unicode")});
    m_setup = new QPushButton(QStringLiteral("設定..."), this);
    m_menuButton = new QPushButton(QStringLiteral("▼"), this);
    // The width is taken from the height hint, which makes the button square.
    m_menuButton->setFixedWidth(m_menuButton->sizeHint().height());
    // Without a focus policy, a click on the button leaves the keyboard focus where it was.
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_newWindow = new QCheckBox(QStringLiteral("別ウィンドウ"), this);
    m_dispSample = new QCheckBox(QStringLiteral("サンプルを表示"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_order, m_setup, m_menuButton, m_newWindow, m_dispSample})
        row->addWidget(widget);
    row->addStretch();
    column->addLayout(row);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
}
