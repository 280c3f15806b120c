#include "platform/BuddyLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

// Lives with the label and watches its field.
class LabelEnabledFollower : public QObject {
public:
    LabelEnabledFollower(QLabel* label, QWidget* field) : QObject(label), m_label(label), m_field(field)
    {
        field->installEventFilter(this);
        Follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::EnabledChange)
            Follow();
        return false;
    }

private:
    void Follow()
    {
        // A buddy set later replaces this field; its own follower takes over.
        if (m_field && m_label->buddy() == m_field)
            m_label->setEnabled(m_field->isEnabled());
    }

    QLabel* m_label;
    QPointer<QWidget> m_field;
};

} // namespace

void SetLabelBuddy(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    if (field)
        new LabelEnabledFollower(label, field);
}

QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    SetLabelBuddy(label, field);
    return label;
}
