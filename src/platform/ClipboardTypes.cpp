#include "platform/ClipboardTypes.h"

#include "platform/ClipboardOwner.h"
#include "platform/MessageService.h"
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
    // The owner asked in a read followed by a long pause (0: none known).
    uint32_t slowOwner = 0;
    // Whether the owner of the change last read let a read time out.
    std::shared_ptr<bool> timedOut = std::make_shared<bool>(false);
    QPointer<QClipboard> watched;
};

bool ReadTimedOut(const QElapsedTimer& took, bool gotNothing)
{
    return gotNothing && took.elapsed() >= ClipboardTypes::kOwnerTimeOutMs;
}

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
    const uint32_t owner = ClipboardOwnerId();
    QElapsedTimer took;
    took.start();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    known.types = data ? data->formats() : QStringList();
    // A read that timed out was the slowest of all, whether its owner never
    // answers or answers late and takes the clipboard back; one that got
    // nothing at once (no owner) leaves the next copy its usual pace.
    const bool timedOut = ReadTimedOut(took, known.types.isEmpty());
    known.timedOut = std::make_shared<bool>(timedOut);
    const qint64 slow = known.types.isEmpty() && !timedOut ? 0 : took.elapsed() * ClipboardTypes::kSlowReadPauseFactor;
    known.pauseMs = std::max<qint64>(ClipboardTypes::kReadPauseMs, slow);
    known.slowOwner = known.pauseMs > ClipboardTypes::kReadPauseMs ? owner : 0;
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
    qint64 pause = known.pauseMs;
    // Another owner than the slow one is no sign of a slow answer.
    if (pause > kReadPauseMs && known.sinceRead.elapsed() < pause && known.slowOwner != 0
        && ClipboardOwnerId() != known.slowOwner)
        pause = kReadPauseMs;
    return int(std::max<qint64>(0, pause - known.sinceRead.elapsed()));
}

void ForgetForTesting()
{
    KnownTypes& known = Known();
    known.types.clear();
    known.changed = true;
    known.sinceRead.invalidate();
    known.pauseMs = 0;
    known.slowOwner = 0;
    known.timedOut = std::make_shared<bool>(false);
}

bool Has(const QStringList& types, const char* mime)
{
    return types.contains(QString::fromLatin1(mime));
}

QString NotAnsweringText()
{
    return QStringLiteral("クリップボードの内容を持っているプログラムが応答しないため、貼り付けられません。"
                          "そのプログラムでもう一度コピーしてから貼り付けてください。");
}

void ShowNotAnswering()
{
    KvMessageBox(NotAnsweringText(), MB_OK | MB_ICONWARNING);
}

} // namespace ClipboardTypes

ClipboardOffer::ClipboardOffer(const QMimeData* data) : data(data), types(data ? data->formats() : QStringList())
{
}

QByteArray ClipboardOffer::Bytes(const char* mime) const
{
    if (!data || !Has(mime) || NotAnswering())
        return {};
    QElapsedTimer took;
    took.start();
    QByteArray bytes = data->data(QString::fromLatin1(mime));
    if (ReadTimedOut(took, bytes.isEmpty()))
        *timedOut = true;
    return bytes;
}

ClipboardOffer ClipboardTypes::OfferForPaste()
{
    const QStringList& types = ForPaste();
    QClipboard* clipboard = WatchedClipboard();
    ClipboardOffer offer(clipboard ? clipboard->mimeData() : nullptr, types);
    offer.timedOut = Known().timedOut;
    return offer;
}
