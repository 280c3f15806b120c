#pragma once
// An owner of the clipboard that takes it again each time the program reads
// it, as some clipboard tools of X do after every answer: each read becomes a
// change of the clipboard, one event-loop pass later. It offers what the
// test chooses (the same types each time, or the next of a list of type
// lists) and stops after a bounded number of times, so that a program that
// answers each change with another read uses them all up instead of
// spinning for ever.

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <vector>

class RetakingClipboardOwner {
public:
    explicit RetakingClipboardOwner(QString format, QVariant value, int times = 50)
        : RetakingClipboardOwner(std::vector<QStringList>{{std::move(format)}}, std::move(value), times)
    {
    }
    // Each offer gives the next type list, round and round; every type
    // holds the value.
    RetakingClipboardOwner(std::vector<QStringList> typeLists, QVariant value, int times)
        : m_typeLists(std::move(typeLists)), m_value(std::move(value)), m_left(times)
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
    void Offer()
    {
        const QStringList& types = m_typeLists[m_offers++ % m_typeLists.size()];
        QGuiApplication::clipboard()->setMimeData(new Data(*this, types));
    }
    // Takes it back no more.
    void Stop() { m_left = 0; }
    // How often it took the clipboard again after being read.
    int TimesTakenBack() const { return m_taken; }
    // Whether it can still take the clipboard again.
    bool HasTimesLeft() const { return m_left > 0; }

private:
    class Data : public QMimeData {
    public:
        Data(RetakingClipboardOwner& owner, QStringList types) : m_owner(owner), m_types(std::move(types)) {}
        QStringList formats() const override
        {
            m_owner.Answered();
            return m_types;
        }

    protected:
        QVariant retrieveData(const QString& type, QMetaType metaType) const override
        {
            m_owner.Answered();
            return m_types.contains(type) ? m_owner.m_value : QMimeData::retrieveData(type, metaType);
        }

    private:
        RetakingClipboardOwner& m_owner;
        QStringList m_types;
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

    std::vector<QStringList> m_typeLists;
    size_t m_offers = 0;
    QVariant m_value;
    int m_left;
    int m_taken = 0;
    bool m_pending = false;
    // Goes with the owner, and the taking back it queued with it.
    QObject m_context;
};
