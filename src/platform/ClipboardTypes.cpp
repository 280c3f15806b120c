#include "platform/ClipboardTypes.h"

#include "platform/ClipboardOwner.h"
#include "platform/MessageService.h"
#include "platform/WinApp.h"
#include "platform/XSelectionReader.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace {

struct KnownTypes {
    QStringList types;
    // The selection changed since the list was read (or it never was).
    bool changed = true;
    QElapsedTimer sinceRead; // from the end of the last read
    qint64 pauseMs = 0;
    // The client asked in a read followed by a long pause (0: none known).
    uint64_t slowOwner = 0;
    // Whether the owner of the change last read let a read time out.
    std::shared_ptr<bool> timedOut = std::make_shared<bool>(false);
    // The ownership of the change last read (window 0: none known).
    ClipboardOwnership owner;
    // Another X client's data as that read found it; null when the toolkit
    // reads it (this program's own copy, or no X).
    std::shared_ptr<XSelectionData> foreign;
    QPointer<QClipboard> watched;
};

bool ReadTimedOut(const QElapsedTimer& took, bool gotNothing)
{
    return gotNothing && took.elapsed() >= ClipboardTypes::kOwnerTimeOutMs;
}

KnownTypes& Known(QClipboard::Mode mode)
{
    static KnownTypes clipboard;
    static KnownTypes selection;
    return mode == QClipboard::Selection ? selection : clipboard;
}

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

bool OwnedHere(const QClipboard& clipboard, QClipboard::Mode mode)
{
    return mode == QClipboard::Selection ? clipboard.ownsSelection() : clipboard.ownsClipboard();
}

// Follows the clipboard's changes from the first use on (a new application
// brings a new clipboard, whose list is read anew, and forgets what the last
// one knew of owners).
QClipboard* WatchedClipboard(QClipboard::Mode mode)
{
    KnownTypes& known = Known(mode);
    QClipboard* clipboard = SystemClipboard();
    if (clipboard && known.watched != clipboard) {
        known = KnownTypes();
        known.watched = clipboard;
        const auto signal = mode == QClipboard::Selection ? &QClipboard::selectionChanged : &QClipboard::dataChanged;
        QObject::connect(clipboard, signal, clipboard, [mode] { Known(mode).changed = true; });
    }
    return clipboard;
}


// The list of another X client, read over the program's own connection
// under the deadline; false where the toolkit reads it.
bool ReadForeignTypes(KnownTypes& known, QClipboard* clipboard, QClipboard::Mode mode, const QDeadlineTimer& deadline)
{
    XSelectionReader* reader = XSelectionReader::ForProgram();
    if (!reader || !clipboard || OwnedHere(*clipboard, mode))
        return false;
    const XSelection which = mode == QClipboard::Selection ? XSelection::primary : XSelection::clipboard;
    XSelectionTypes types = reader->Types(which, deadline);
    known.types = types.names;
    *known.timedOut = types.timedOut;
    known.foreign =
        std::make_shared<XSelectionData>(which, std::move(types), known.timedOut, ClipboardTypes::kOwnerTimeOutMs);
    return true;
}

// One request for the whole list, and nothing else asks the owner anything.
void ReadTypes(QClipboard::Mode mode, const QDeadlineTimer& deadline)
{
    KnownTypes& known = Known(mode);
    QClipboard* clipboard = WatchedClipboard(mode);
    // A change that comes while the owner is asked is read next time.
    known.changed = false;
    const ClipboardOwnership owner = ClipboardOwnerNow(mode);
    QElapsedTimer took;
    took.start();
    known.timedOut = std::make_shared<bool>(false);
    known.foreign.reset();
    if (!ReadForeignTypes(known, clipboard, mode, deadline)) {
        const QMimeData* data = clipboard ? clipboard->mimeData(mode) : nullptr;
        known.types = data ? data->formats() : QStringList();
        *known.timedOut = ReadTimedOut(took, known.types.isEmpty());
    }
    // A read that timed out was the slowest of all, whether its owner never
    // answers or answers late and takes the clipboard back; one that got
    // nothing at once (no owner) leaves the next copy its usual pace.
    const bool timedOut = *known.timedOut;
    const qint64 slow = timedOut ? qint64(ClipboardTypes::kOwnerTimeOutMs) * ClipboardTypes::kSlowReadPauseFactor
                        : known.types.isEmpty() ? 0
                                                : took.elapsed() * ClipboardTypes::kSlowReadPauseFactor;
    known.pauseMs = std::max<qint64>(ClipboardTypes::kReadPauseMs, slow);
    known.slowOwner = known.pauseMs > ClipboardTypes::kReadPauseMs ? owner.client : 0;
    known.owner = owner;
    known.sinceRead.start();
}

// Whether a paste reads the list again. The primary selection changes with
// every stretch of text selected anywhere, and a client may take it again
// and again, from new windows, while it answers nothing: a client that let
// a read time out is asked nothing more while it holds the selection,
// whatever it takes it again with. Another client is asked once, also one
// that the server gave the slot, and so the window ids, of one that ended.
bool ReadDueForPaste(QClipboard::Mode mode)
{
    const KnownTypes& known = Known(mode);
    if (!known.changed)
        return false;
    if (mode != QClipboard::Selection || !*known.timedOut || !known.owner.Known())
        return true;
    return !ClipboardOwnerNow(mode).SameClientAs(known.owner);
}

// Each request to the owner is given the toolkit's whole time-out: an owner
// that answers every request, however slowly within it, is pasted from, and
// one that lets a request time out is asked nothing more.
QDeadlineTimer RequestDeadline()
{
    return QDeadlineTimer(ClipboardTypes::kOwnerTimeOutMs);
}

} // namespace

namespace ClipboardTypes {

const QStringList& ForCommandStates()
{
    WatchedClipboard(QClipboard::Clipboard);
    KnownTypes& known = Known(QClipboard::Clipboard);
    // The pause holds only the rounds the program runs of itself; a menu
    // the user opens reads a change at once.
    const CWinApp* app = AfxGetApp();
    if (known.changed && (MsUntilReadDue() == 0 || !app || !app->InRound()))
        ReadTypes(QClipboard::Clipboard, RequestDeadline());
    return known.types;
}

const QStringList& ForPaste()
{
    WatchedClipboard(QClipboard::Clipboard);
    if (Known(QClipboard::Clipboard).changed)
        ReadTypes(QClipboard::Clipboard, RequestDeadline());
    return Known(QClipboard::Clipboard).types;
}

bool ChangeWaiting()
{
    WatchedClipboard(QClipboard::Clipboard);
    return Known(QClipboard::Clipboard).changed;
}

int MsUntilReadDue()
{
    const KnownTypes& known = Known(QClipboard::Clipboard);
    if (!known.sinceRead.isValid())
        return 0;
    qint64 pause = known.pauseMs;
    // Another owner than the slow one is no sign of a slow answer.
    if (pause > kReadPauseMs && known.sinceRead.elapsed() < pause && known.slowOwner != 0
        && ClipboardOwnerNow().client != known.slowOwner)
        pause = kReadPauseMs;
    return int(std::max<qint64>(0, pause - known.sinceRead.elapsed()));
}

void ForgetForTesting()
{
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        KnownTypes& known = Known(mode);
        known.types.clear();
        known.changed = true;
        known.sinceRead.invalidate();
        known.pauseMs = 0;
        known.slowOwner = 0;
        known.timedOut = std::make_shared<bool>(false);
        known.owner = {};
        known.foreign.reset();
    }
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
    // The program's own reader of another client marks a time-out itself;
    // the toolkit's read is known by its length.
    if (!dynamic_cast<const XSelectionData*>(data) && ReadTimedOut(took, bytes.isEmpty()))
        *timedOut = true;
    return bytes;
}

ClipboardOffer ClipboardTypes::OfferForPaste(QClipboard::Mode mode)
{
    QClipboard* clipboard = WatchedClipboard(mode);
    KnownTypes& known = Known(mode);
    if (ReadDueForPaste(mode))
        ReadTypes(mode, RequestDeadline());
    if (known.foreign) {
        ClipboardOffer offer(known.foreign.get(), known.types);
        offer.keep = known.foreign;
        offer.timedOut = known.timedOut;
        return offer;
    }
    ClipboardOffer offer(clipboard ? clipboard->mimeData(mode) : nullptr, known.types);
    offer.timedOut = known.timedOut;
    return offer;
}
