/*
 * Builds a row of controls above a sunken line and hands the controls out by numeric id or by
 * typed accessor. The constructor creates them as children of the bar, so Qt deletes them with it,
 * and fixes the height once the layout is complete. The combos start empty and no signal is
 * connected here; both are left to the user of the bar.
 */
#include "chartable/CharTableDialogBar.h"

#include "platform/ScreenDpi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CCharTableDialogBar::CCharTableDialogBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(CScreenDpi::ScaleX(4), CScreenDpi::ScaleY(2), CScreenDpi::ScaleX(4), 0);
    column->setSpacing(CScreenDpi::ScaleY(2));
    auto* row = new QHBoxLayout;
    row->setSpacing(CScreenDpi::ScaleX(6));
    m_codeKind = new QComboBox(this);
    m_range = new QComboBox(this);
    m_range->setMinimumWidth(CScreenDpi::ScaleX(180));
    m_settings = new QPushButton(QStringLiteral("設定..."), this);
    m_menu = new QToolButton(this);
    m_menu->setArrowType(Qt::DownArrow);
    m_menu->setAutoRaise(false);
    // Pressing the menu button leaves the keyboard focus where it was.
    m_menu->setFocusPolicy(Qt::NoFocus);
    m_anotherWindow = new QCheckBox(QStringLiteral("別ｳｨﾝﾄﾞｳ"), this);
    m_showSample = new QCheckBox(QStringLiteral("ｻﾝﾌﾟﾙを表示"), this);
    m_displayMode = new QComboBox(this);
    m_displayMode->setMinimumWidth(CScreenDpi::ScaleX(140));
    // Its items change with the font and the text file: "テキストファイルの文字" must show whole.
    m_displayMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (QWidget* control : {static_cast<QWidget*>(m_codeKind), static_cast<QWidget*>(m_range),
                             static_cast<QWidget*>(m_settings), static_cast<QWidget*>(m_menu),
                             static_cast<QWidget*>(m_anotherWindow), static_cast<QWidget*>(m_showSample),
                             static_cast<QWidget*>(m_displayMode)})
        row->addWidget(control);
    // The stretch takes the spare width, so the controls stay packed at the left and close up when
    // one of them is hidden.
    row->addStretch(1);
    column->addLayout(row);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    // Must come last, since the size hint only counts what has been added to the layout by then.
    setFixedHeight(sizeHint().height());
}

QWidget* CCharTableDialogBar::Control(int id) const
{
    switch (id) {
    case 1212:
        return m_codeKind;
    case 1214:
        return m_range;
    case 1013:
        return m_settings;
    case 1292:
        return m_menu;
    case 1014:
        return m_anotherWindow;
    case 1015:
        return m_showSample;
    case 1428:
        return m_displayMode;
    default:
        return nullptr;
    }
}
