#pragma once
// A window kept between uses by an owner that is no widget (a document):
// built at its first use and shown again on every later one. The keeper is
// a child of the owner under the window's name, so the window goes at the
// owner's end, unless Qt deleted it first with the window it belongs to.

#include <QObject>
#include <QPointer>
#include <QWidget>

class KeptWidget : public QObject {
    Q_OBJECT
public:
    ~KeptWidget() override { delete m_widget.data(); }

    // The owner's window of that name and class; null before its first use.
    template <class Widget>
    static Widget* Find(const QObject& owner, const QString& name)
    {
        auto* keeper = owner.findChild<KeptWidget*>(name, Qt::FindDirectChildrenOnly);
        return keeper ? dynamic_cast<Widget*>(keeper->m_widget.data()) : nullptr;
    }
    // The owner's window of that name, made by make() at its first use.
    template <class Widget, class Make>
    static Widget& Obtain(QObject& owner, const QString& name, Make make)
    {
        if (Widget* kept = Find<Widget>(owner, name))
            return *kept;
        Widget* widget = make();
        Keep(owner, name, widget);
        return *widget;
    }
    // Gives the owner the window under that name (replacing any earlier one).
    static void Keep(QObject& owner, const QString& name, QWidget* widget)
    {
        delete owner.findChild<KeptWidget*>(name, Qt::FindDirectChildrenOnly);
        auto* keeper = new KeptWidget(owner, widget);
        keeper->setObjectName(name);
    }

private:
    KeptWidget(QObject& owner, QWidget* widget) : QObject(&owner), m_widget(widget) {}

    QPointer<QWidget> m_widget;
};
