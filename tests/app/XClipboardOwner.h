#pragma once
// Another client of an X server that owns the clipboard: it takes it with
// the first of its type lists and, where asked, takes it back each time it
// has answered a read, with the next list, as some clipboard tools do. It
// answers on a thread of its own over its own connection, so that a program
// on this thread that reads the clipboard is answered while it waits, and
// counts the reads it answered. It may answer late, or never (a hung
// program), and counts the requests it got apart from those it answered.
// It gives the clipboard up when it goes (the clipboard is then empty, as
// when its owner ends). It may own X's primary selection instead, send its
// data in parts (INCR), each part after a delay, or take the clipboard again
// from a new window of its own every so often, answered or not.

#include <QByteArray>
#include <QClipboard>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

class XClipboardOwner {
public:
    // How it answers: at once, after a delay, or never; and what each type
    // holds (one byte "A" for a type not named). Its data (any type but the
    // list) may be answered otherwise than its list: after another delay,
    // or never (a program that lists its types and then hangs).
    struct Answers {
        int delayMs = 0;
        bool never = false;
        std::map<QByteArray, QByteArray> contents;
        std::optional<int> dataDelayMs;
        bool dataNever = false;
        // The selection it owns.
        QByteArray selection = "CLIPBOARD";
        // Data sent in this many parts (1: at once), each part written
        // `partDelayMs` after the program took the one before.
        int parts = 1;
        int partDelayMs = 0;
        // Takes the selection again from a new window this often (0: never).
        int retakeEveryMs = 0;
    };

    // Connects to the display and takes the clipboard; Running() says
    // whether it could.
    XClipboardOwner(const QString& display, std::vector<std::vector<QByteArray>> typeLists, bool takeBack,
                    Answers answers);
    XClipboardOwner(const QString& display, std::vector<std::vector<QByteArray>> typeLists, bool takeBack)
        : XClipboardOwner(display, std::move(typeLists), takeBack, Answers())
    {
    }
    ~XClipboardOwner();
    XClipboardOwner(const XClipboardOwner&) = delete;
    XClipboardOwner& operator=(const XClipboardOwner&) = delete;

    bool Running() const { return m_running; }
    // Requests answered so far (each read of the type list or of a type).
    long Reads() const { return m_reads; }
    // Requests received so far, answered or not.
    long Requests() const { return m_requests; }
    // Parts of data in parts that the reader took (the final empty one too).
    long PartsTaken() const { return m_partsTaken; }
    // Times it took the selection again from a new window.
    long Retakes() const { return m_retakes; }
    // The window it owns the selection from.
    xcb_window_t Window() const { return m_window; }

private:
    void Serve(const QByteArray& display);
    // Waits out the answer's delay; false when told to stop meanwhile or
    // never to answer.
    bool WaitToAnswer(bool forData) const;
    // Sends the data in parts to the requestor, each part once the one
    // before was taken; stops when the requestor stops taking.
    void SendInParts(xcb_connection_t* connection, const xcb_selection_request_event_t& request, xcb_atom_t property,
                     const QByteArray& bytes, xcb_atom_t incr);

    std::vector<std::vector<QByteArray>> m_typeLists;
    bool m_takeBack;
    Answers m_answers;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reads{0};
    std::atomic<long> m_requests{0};
    std::atomic<long> m_partsTaken{0};
    std::atomic<long> m_retakes{0};
    std::atomic<xcb_window_t> m_window{XCB_WINDOW_NONE};
    std::thread m_thread;
};

// Ends the owner and waits, with no turn of the event loop (so that the
// program reads nothing meanwhile), until the server has closed its client
// and the selection has no owner; its slot is then free for the next client
// that connects, which gets the very window ids it had. False when the
// selection still had an owner after the time.
bool EndAndWaitUntilUnowned(std::unique_ptr<XClipboardOwner>& owner, QClipboard::Mode mode, int timeoutMs = 10000);
