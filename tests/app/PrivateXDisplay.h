#pragma once
// A private X server (Xvfb, no window manager) on a display number it picks
// itself, never the user's, and the X tools the tests look and type through:
// xwininfo for where the top-level windows are and how they are stacked,
// xdotool for focus and key presses, import for a screenshot; the selected
// text is asked for over the X protocol itself. The server is ended when the
// object goes.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// One top-level window as xwininfo reports it.
struct XTopLevel {
    QString id; // "0x…", as the X tools take it
    QString title;
    QRect rect; // on the root window, which is also the frame without a window manager
};

class PrivateXDisplay {
public:
    PrivateXDisplay() = default;
    ~PrivateXDisplay();
    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

    // The programs missing for these tests, empty when all are there.
    static QStringList MissingTools();

    // Starts the server with one screen of that size; false when it did not come up.
    bool Start(QSize screen);
    QString Name() const { return m_name; }
    // Cuts the screen into monitors (RandR monitors, which xrandr makes), the
    // first of them primary; false when it could not.
    bool SplitIntoMonitors(const std::vector<QRect>& monitors) const;
    // Makes the server give that number to that name, which no client may
    // have used yet: it numbers names in the order its clients first use
    // them. False when the number is taken already.
    bool GiveNumberToASupportedName(uint32_t number, const char* name) const;
    // A panel over that strip along the top of the screen (a dock window
    // reserving it, as a desktop's panel does), kept until the object goes;
    // added before the window manager starts, which takes it in as it
    // starts.
    bool AddPanel(const QRect& strip);
    // The window manager the tests run under when they need one (with the
    // tool that makes monitors), the programs missing, or nothing.
    static QString MissingWindowManager();
    // Starts it on this display and waits until it manages the screen, the
    // panel's strip taken off the work area; false when it did not in time.
    // It ends before the server.
    bool StartWindowManager();

    // The environment for a client of this display.
    QProcessEnvironment ClientEnvironment(QProcessEnvironment base) const;

    // The root window's children, topmost first (xwininfo lists them in
    // stacking order from the top).
    std::vector<XTopLevel> TopLevels() const;
    // How many mapped top-level windows the process has.
    int VisibleWindowsOf(qint64 pid) const;

    // Runs xdotool with the words of the command (single spaces between
    // them); the first line it prints, or nothing when it failed or did not
    // end in time. Events keep flowing while it runs, so a test that is
    // itself a copy goes on answering the others.
    std::optional<QString> Xdotool(const QString& command, int timeoutMs = 30000) const;

    bool Focus(const QString& window) const;
    bool Key(const QString& keys) const;
    // Focuses the window and types the text as it stands, spaces included.
    bool Type(const QString& window, const QString& text) const;
    // Focuses the window of that process and presses the keys one at a time,
    // each after the menu the key before it opened has shown (one more
    // mapped window of the process); false when a key could not be sent or
    // a menu did not show in time.
    bool KeysThroughMenus(const QString& window, qint64 pid, const QStringList& keys, int timeoutMs) const;
    bool Move(const QString& window, QPoint topLeft) const;
    // The text selected last on the display (its primary selection, which a
    // text field takes over when text is selected in it); nothing when no
    // window owns it or its owner did not answer in time.
    std::optional<QString> SelectedText(int timeoutMs = 10000) const;
    bool Screenshot(const QString& pngPath) const;
    // What the window shows; a null image when it could not be taken.
    QImage Picture(const QString& window) const;

private:
    bool StartOn(int number, QSize screen);
    // Runs an X tool on this display; its output, or nothing when it failed
    // (`xError`: it ended on an X protocol error).
    std::optional<QString> Run(const QString& program, const QStringList& arguments, int timeoutMs = 30000,
                               bool* xError = nullptr) const;
    // Runs a tool that looks at every window of the display (xdotool search,
    // xwininfo's tree). A window that goes away while the tool looks at it
    // (a menu closing, a dialog opening: more often the busier the machine)
    // ends the tool with an X error and the status of "nothing found"; such
    // a run says nothing of the windows asked for, so it is run again within
    // the same time.
    std::optional<QString> RunQuery(const QString& program, const QStringList& arguments,
                                    int timeoutMs = 30000) const;

    QProcess m_server;
    QProcess m_windowManager;
    // The panel's connection: its window lives as long as it.
    std::shared_ptr<struct xcb_connection_t> m_panel;
    int m_panelHeight = 0;
    QString m_name;
};
