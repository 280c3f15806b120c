#pragma once
// An owner of the clipboard that takes it again each time the program reads
// it, as some clipboard tools of X do after every answer: each read becomes a
// change of the clipboard, one event-loop pass later. It offers what the
// test chooses and stops after a bounded number of times, so that a program
// that answers each change with another read uses them all up instead of
// spinning for ever.

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

class RetakingClipboardOwner {
public:
    explicit RetakingClipboardOwner(QString format, QVariant value, int times = 50)
        : m_format(std::move(format)), m_value(std::move(value)), m_left(times)
    {
    }
    ~RetakingClipboardOwner()
    {
        m_left = 0;
        QGuiApplication::clipboard()->clear();
    }
    RetakingClipboardOwner(const RetakingClipboardOwner&) = delete;
    RetakingClipboardOwner& operator=(const RetakingClipboardOwner&) = delete;

    // Takes the clipboard.
    void Offer() { QGuiApplication::clipboard()->setMimeData(new Data(*this)); }
    // How often it took the clipboard again after being read.
    int TimesTakenBack() const { return m_taken; }
    // Whether it can still take the clipboard again.
    bool HasTimesLeft() const { return m_left > 0; }

private:
    class Data : public QMimeData {
    public:
        explicit Data(RetakingClipboardOwner& owner) : m_owner(owner) {}
        QStringList formats() const override
        {
            m_owner.Answered();
            return {m_owner.m_format};
        }

    protected:
        QVariant retrieveData(const QString& type, QMetaType metaType) const override
        {
            m_owner.Answered();
            return type == m_owner.m_format ? m_owner.m_value : QMimeData::retrieveData(type, metaType);
        }

    private:
        RetakingClipboardOwner& m_owner;
    };

    // Reads within one pass are one answer, taken back once.
    void Answered()
    {
        if (m_pending || m_left <= 0)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_pending = false;
                if (m_left <= 0)
                    return;
                --m_left;
                ++m_taken;
                Offer();
            },
            Qt::QueuedConnection);
    }

    QString m_format;
    QVariant m_value;
    int m_left;
    int m_taken = 0;
    bool m_pending = false;
    // Goes with the owner, and the taking back it queued with it.
    QObject m_context;
};
