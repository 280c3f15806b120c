/*
 * Lays out the glyph frame's code bar and keeps its buttons and fields in two maps keyed by
 * control id. Clicks leave the bar as commandRequested with the button's id, and SetTexts brings
 * the glyph's texts in, so the bar itself knows neither the document nor the view.
 */
#include "app/ChildFrameCodeBar.h"

#include "chartable/ContextMenuStatic.h"
#include "editor/GlyphCaption.h"
#include "platform/SystemQueries.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

CKVLDialogBar::CKVLDialogBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    addButton(CodeBarId::PointTable, "point-table", QStringLiteral("数値ﾃｰﾌﾞﾙの表示/非表示"));
    addButton(CodeBarId::Back, "history-back", QStringLiteral("戻る"));
    addButton(CodeBarId::Forward, "history-forward", QStringLiteral("進む"));
    addButton(CodeBarId::Recent, "history-recent", QStringLiteral("最近表示した文字"));
    addField(CodeBarId::Character, 20)->setText(QStringLiteral("あ"));
    layout->addWidget(new QLabel(QStringLiteral("SJIS"), this));
    addField(CodeBarId::ShiftJis, 40);
    layout->addWidget(new QLabel(QStringLiteral("JIS"), this));
    addField(CodeBarId::Jis, 40);
    layout->addWidget(new QLabel(QStringLiteral("Unicode"), this));
    addField(CodeBarId::Unicode, 80);
    layout->addWidget(new QLabel(QStringLiteral("CID"), this));
    addField(CodeBarId::GlyphIndex, 40);
    layout->addStretch(1);
}

// The layout has to exist already, as the constructor ensures. The bar is the parent and owns the
// button; the map just refers to it.
QToolButton* CKVLDialogBar::addButton(unsigned id, const char* icon, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, so keys typed afterwards still go to the
    // same window.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, id] { emit commandRequested(id); });
    layout()->addWidget(button);
    m_buttons[id] = button;
    return button;
}

QLabel* CKVLDialogBar::addField(int id, int minimumWidth)
{
    // The right button offers to copy the field or to find the glyph in the
    // character table.
    auto* label = new CContextMenuStatic(this);
    label->setMinimumWidth(minimumWidth);
    label->setFrameShape(QFrame::StyledPanel);
    // No buddy, so an "&" shows as it is.
    label->setTextFormat(Qt::PlainText);
    layout()->addWidget(label);
    m_fields[id] = label;
    return label;
}

// Each id used here was given to addField in the constructor, so field finds a label for all five.
// Unchanged texts are not set again.
void CKVLDialogBar::SetTexts(const GlyphCaptionTexts& texts)
{
    SetWindowTextIfChanged(field(CodeBarId::Character), texts.character);
    SetWindowTextIfChanged(field(CodeBarId::ShiftJis), texts.shiftJis);
    SetWindowTextIfChanged(field(CodeBarId::Jis), texts.jis);
    SetWindowTextIfChanged(field(CodeBarId::Unicode), texts.unicode);
    SetWindowTextIfChanged(field(CodeBarId::GlyphIndex), texts.glyphIndex);
}

// Null for an id without a field. Using find keeps the lookup from adding an empty entry, as
// operator[] would.
QLabel* CKVLDialogBar::field(int id) const
{
    const auto it = m_fields.find(id);
    return it == m_fields.end() ? nullptr : it->second;
}

QToolButton* CKVLDialogBar::button(unsigned id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}
