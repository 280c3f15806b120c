#include "platform/ClipboardTypes.h"

#include "platform/WinApp.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace {

struct KnownTypes {
    QStringList types;
    // The clipboard changed since the list was read (or it never was).
    bool changed = true;
    QElapsedTimer sinceRead; // from the end of the last read
    qint64 pauseMs = 0;
    QPointer<QClipboard> watched;
};

KnownTypes& Known()
{
    static KnownTypes known;
    return known;
}

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Follows the clipboard's changes from the first use on (a new application
// brings a new clipboard, whose list is read anew).
QClipboard* WatchedClipboard()
{
    KnownTypes& known = Known();
    QClipboard* clipboard = SystemClipboard();
    if (clipboard && known.watched != clipboard) {
        known.watched = clipboard;
        known.changed = true;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { Known().changed = true; });
    }
    return clipboard;
}

// One request for the whole list: formats() asks the owner for its types
// once, and nothing else asks it anything.
void ReadTypes(QClipboard* clipboard)
{
    KnownTypes& known = Known();
    // A change that comes while the owner is asked is read next time.
    known.changed = false;
    QElapsedTimer took;
    took.start();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    known.types = data ? data->formats() : QStringList();
    // A read that got nothing (an owner that never answered, and so never
    // takes the clipboard back either) leaves the next copy its usual pace.
    const qint64 slow = known.types.isEmpty() ? 0 : took.elapsed() * ClipboardTypes::kSlowReadPauseFactor;
    known.pauseMs = std::max<qint64>(ClipboardTypes::kReadPauseMs, slow);
    known.sinceRead.start();
}

} // namespace

namespace ClipboardTypes {

const QStringList& ForCommandStates()
{
    QClipboard* clipboard = WatchedClipboard();
    KnownTypes& known = Known();
    // The pause holds only the rounds the program runs of itself; a menu
    // the user opens reads a change at once.
    const CWinApp* app = AfxGetApp();
    if (known.changed && (MsUntilReadDue() == 0 || !app || !app->InRound()))
        ReadTypes(clipboard);
    return known.types;
}

const QStringList& ForPaste()
{
    QClipboard* clipboard = WatchedClipboard();
    if (Known().changed)
        ReadTypes(clipboard);
    return Known().types;
}

bool ChangeWaiting()
{
    WatchedClipboard();
    return Known().changed;
}

int MsUntilReadDue()
{
    const KnownTypes& known = Known();
    if (!known.sinceRead.isValid())
        return 0;
    return int(std::max<qint64>(0, known.pauseMs - known.sinceRead.elapsed()));
}

bool Has(const QStringList& types, const char* mime)
{
    return types.contains(QString::fromLatin1(mime));
}

} // namespace ClipboardTypes

ClipboardOffer::ClipboardOffer(const QMimeData* data) : data(data), types(data ? data->formats() : QStringList())
{
}

QByteArray ClipboardOffer::Bytes(const char* mime) const
{
    return data && Has(mime) ? data->data(QString::fromLatin1(mime)) : QByteArray();
}

ClipboardOffer ClipboardTypes::OfferForPaste()
{
    const QStringList& types = ForPaste();
    QClipboard* clipboard = WatchedClipboard();
    return ClipboardOffer(clipboard ? clipboard->mimeData() : nullptr, types);
}
