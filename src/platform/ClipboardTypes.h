#pragma once
// What the clipboard holds, by type. Another program's clipboard is asked for
// its whole type list in one request, and every paste rule is decided from
// that list: asked type by type, an owner that never answers costs the
// toolkit's whole time-out (5 s) for each type, and one that takes the
// clipboard back after every answer is read once per type.
//
// The list is read again only once the clipboard has changed. For the
// commands' states a change is read no sooner than a pause after the end of
// the last read (longer after a slow read), so an owner that answers late, or
// takes the clipboard back after each answer, holds the program up only now
// and then, whatever the user does meanwhile; a paste the user asks for reads
// a change at once. Either way a read is one request: an owner that never
// answers costs one time-out for each of its changes, and none for a click or
// a key. Another X client is read by the program's own reader
// (XSelectionReader), each read bounded as a whole. The pause after a slow
// read holds the slow client, whatever window it takes the clipboard from,
// until it ends or another client comes between (ClipboardOwnership).

#include <QByteArray>
#include <QClipboard>
#include <QStringList>

#include <memory>

class QMimeData;

namespace ClipboardTypes {

// The least pause after a read before a change is read for the commands'
// states.
inline constexpr int kReadPauseMs = 500;
// After a slow read that found types the pause is this many times the read,
// so that an owner answering late holds the program up at most about a fifth
// of the time, even one that takes the clipboard back after each answer.
inline constexpr int kSlowReadPauseFactor = 4;
// The toolkit gives an owner this long to answer a read; a read that came
// back with nothing after it timed out, and counts as the slowest read
// there is (the pause after it is the longest). The long pause holds the
// owner that was slow: another that copies meanwhile is read at the usual
// pace.
inline constexpr int kOwnerTimeOutMs = 5000;

// The list as the commands' states see it: the clipboard's types, read once
// more when it changed since the last read and, in a round of the commands'
// states, the pause after that read is over (the round the pause's end asks
// for reads it then); else the list last read.
const QStringList& ForCommandStates();
// The list for a paste the user asked for: read once more whenever the
// clipboard changed since the last read.
const QStringList& ForPaste();
// Whether the clipboard changed since the last read.
bool ChangeWaiting();
// How long until a change may be read for the commands' states (0: now).
int MsUntilReadDue();

// Tests: forgets the list read and the pause after that read, as a new
// process starts, so that a test's first copy is read as the first.
void ForgetForTesting();

// Whether the list holds the type.
bool Has(const QStringList& types, const char* mime);

// The words that tell the user that the clipboard's owner does not answer,
// and the message that shows them.
QString NotAnsweringText();
void ShowNotAnswering();

} // namespace ClipboardTypes

struct ClipboardOffer;
namespace ClipboardTypes {
// The system clipboard (or X's primary selection, which a middle click
// pastes) as a paste the user asked for reads it: its list read once more
// when it changed, and each request to its owner (the list, a type's data)
// bounded by one time-out of its own, so that an owner answering each in
// time is pasted from, however slowly. Once its owner let a request time
// out, the offer says so and the paste asks it nothing more: a paste waits
// out one time-out at most. Every paste after it asks the owner nothing
// until the clipboard changes; the primary selection, until another client
// holds it.
ClipboardOffer OfferForPaste(QClipboard::Mode mode = QClipboard::Clipboard);
} // namespace ClipboardTypes

// What a paste reads: the clipboard's data with its type list, read once, and
// from there only the data of a type the list holds.
struct ClipboardOffer {
    // Reads the data's type list (one request).
    ClipboardOffer(const QMimeData* data);
    ClipboardOffer(const QMimeData& data) : ClipboardOffer(&data) {}
    // Data whose type list was read already.
    ClipboardOffer(const QMimeData* data, QStringList types) : data(data), types(std::move(types)) {}

    bool Has(const char* mime) const { return ClipboardTypes::Has(types, mime); }
    // The data of a listed type; nothing for another, without asking, nor
    // once the owner has not answered.
    QByteArray Bytes(const char* mime) const;
    // Whether the owner let a read of this offer time out (its type list or
    // some data): a paste then stops and says so, asking nothing more.
    bool NotAnswering() const { return *timedOut; }

    const QMimeData* data = nullptr;
    QStringList types;
    // Shared by the offers of one change of the system clipboard.
    std::shared_ptr<bool> timedOut = std::make_shared<bool>(false);
    // Keeps `data` for the offer's life where the offer shares it.
    std::shared_ptr<const QMimeData> keep;
};
