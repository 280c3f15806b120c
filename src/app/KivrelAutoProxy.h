#pragma once
// The running program as macros see it: the main window, the application's
// file commands and its message pump. It holds no state of its own; every
// member works on the main window, the application and the current document.
// Errors reach the script as Error objects (number, description) so that a
// macro can catch them.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class CWinApp;

class CKivrelAutoProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QObject* ActiveDocument READ ActiveDocument)
    Q_PROPERTY(QString FullName READ FullName CONSTANT)
    Q_PROPERTY(QString Path READ Path CONSTANT)
    Q_PROPERTY(QString Version READ Version CONSTANT)
    Q_PROPERTY(QObject* Application READ Application CONSTANT)
    Q_PROPERTY(QObject* Parent READ Application CONSTANT)
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(qint64 Hwnd READ Hwnd CONSTANT)
public:
    // The application and its main window; either may be missing (then the
    // window members answer 0 and the file members fail).
    CKivrelAutoProxy(CWinApp* app, QWidget* mainWindow, QObject* parent = nullptr);
    ~CKivrelAutoProxy() override;

    // The object the macro runner hands to scripts: the last one constructed.
    static CKivrelAutoProxy* Current();

    QString Name() const;
    bool Visible() const;
    void SetVisible(bool visible);
    // The script object of the current document; null while none is open.
    QObject* ActiveDocument() const;
    QString FullName() const;
    QString Path() const;
    QString Version() const;
    QObject* Application();
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double left);
    void SetTop(double top);
    void SetWidth(double width);
    void SetHeight(double height);
    // There are no window handles here: the process id identifies the copy.
    qint64 Hwnd() const;

    // Creates a font from the first (0) or second (1) template without the wizard.
    Q_INVOKABLE QObject* NewFile(int kind);
    Q_INVOKABLE QObject* OpenFile(const QString& path);
    Q_INVOKABLE QObject* OpenInstalledFont(const QString& faceName);
    Q_INVOKABLE QString GetFontFilePath(const QString& faceName);
    // Lets the window breathe once. A Stop request raises 3000 here, so that
    // a loop that only pumps can still be stopped.
    Q_INVOKABLE void PeekAndPumpMessage();
    // Posts the exit command to the main window; asked by a running macro,
    // the window closes once that macro has ended.
    Q_INVOKABLE void Quit();

    // Supplies the script object of the current document (the document
    // interface installs it); without one ActiveDocument is null.
    using DocumentObjectSource = QObject* (*)();
    static void SetDocumentObjectSource(DocumentObjectSource source);

private:
    // Runs one file command of the application with the automation flag set,
    // then answers the current document, or raises 1001 when the command
    // failed or left no document.
    QObject* RunFileCommand(const std::function<bool()>& command);
    bool RefuseWhenDocumentOpen();
    void Raise(int code);
    QRect WindowRect() const;
    // Moves or resizes the main window to the frame `change` makes of its
    // own from the macro's value truncated toward zero; raises 2010, the
    // window left as it was, for a value without a 32-bit integer or a frame
    // off every screen.
    void PlaceWindow(double value, const std::function<QRect(QRect frame, int value)>& change);
    // The frame size the window takes when asked for that one: held to what
    // a window can be, never under its minimum.
    QSize TakenFrameSize(int width, int height) const;

    CWinApp* m_app;
    QPointer<QWidget> m_mainWindow;
};
