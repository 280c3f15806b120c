#include "app/KivrelAutoProxy.h"

#include "app/AutomationError.h"
#include "app/AutomationErrorTexts.h"
#include "app/MainFrame.h"
#include "platform/CommandIds.h"
#include "platform/Document.h"
#include "platform/DocumentShell.h"
#include "platform/InstalledFontList.h"
#include "platform/InstalledFonts.h"
#include "platform/Messages.h"
#include "platform/MessagePump.h"
#include "platform/ScreenPlacement.h"
#include "platform/WinApp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

CKivrelAutoProxy* g_current = nullptr;
CKivrelAutoProxy::DocumentObjectSource g_documentSource = nullptr;

// An installed family's face and full name for a name given as either;
// the name itself for both when no family matches.
FontNamePair ResolveFaceName(const QString& name)
{
    std::vector<FontNamePair> families;
    CollectFontFamilies(families, true, true, true);
    for (const FontNamePair& family : families)
        if (family.faceName == name || family.fullName == name)
            return family;
    return {name, name, 0};
}

} // namespace

CKivrelAutoProxy::CKivrelAutoProxy(CWinApp* app, QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_app(app), m_mainWindow(mainWindow)
{
    g_current = this;
}

CKivrelAutoProxy::~CKivrelAutoProxy()
{
    if (g_current == this)
        g_current = nullptr;
}

CKivrelAutoProxy* CKivrelAutoProxy::Current()
{
    return g_current;
}

void CKivrelAutoProxy::SetDocumentObjectSource(DocumentObjectSource source)
{
    g_documentSource = source;
}

QString CKivrelAutoProxy::Name() const
{
    return QStringLiteral("Kivrel");
}

bool CKivrelAutoProxy::Visible() const
{
    return m_mainWindow && m_mainWindow->isVisible();
}

void CKivrelAutoProxy::SetVisible(bool visible)
{
    if (m_mainWindow)
        m_mainWindow->setVisible(visible);
}

QObject* CKivrelAutoProxy::ActiveDocument() const
{
    if (!KvDocumentShell().state.pCurrentDoc || !g_documentSource)
        return nullptr;
    return g_documentSource();
}

QString CKivrelAutoProxy::FullName() const
{
    return QCoreApplication::applicationFilePath();
}

QString CKivrelAutoProxy::Path() const
{
    return QCoreApplication::applicationDirPath();
}

QString CKivrelAutoProxy::Version() const
{
    return QStringLiteral("14.0.0");
}

QObject* CKivrelAutoProxy::Application()
{
    return this;
}

QRect CKivrelAutoProxy::WindowRect() const
{
    return m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
}

double CKivrelAutoProxy::Left() const
{
    return m_mainWindow ? WindowRect().left() : 0;
}

double CKivrelAutoProxy::Top() const
{
    return m_mainWindow ? WindowRect().top() : 0;
}

double CKivrelAutoProxy::Width() const
{
    return m_mainWindow ? WindowRect().width() : 0;
}

double CKivrelAutoProxy::Height() const
{
    return m_mainWindow ? WindowRect().height() : 0;
}

namespace {

// A macro's value as a window coordinate: truncated toward zero, as a
// conversion to an integer does; nothing for a value that has no 32-bit
// integer (NaN, an infinity, a number past the range).
std::optional<int> WholeValue(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

// Positions are held inside what a window can be: a value near the integer
// limits would overflow the window's rectangle arithmetic.
int Position(int value)
{
    return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// A window is held to twice the desktop's larger side, as window systems hold
// one to about their screens: a macro's size of millions of pixels would
// otherwise have the window ask for a backing image of many gigabytes.
int MaxWindowExtent()
{
    constexpr int kWithoutScreen = 8192;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kWithoutScreen;
    const QSize desktop = screen->virtualGeometry().size();
    return std::clamp(2 * std::max(desktop.width(), desktop.height()), 1, kWithoutScreen);
}

int Extent(int value)
{
    return std::clamp(value, 0, MaxWindowExtent());
}

} // namespace

QSize CKivrelAutoProxy::TakenFrameSize(int width, int height) const
{
    const QSize decoration = WindowRect().size() - m_mainWindow->size();
    const QSize client(std::max(Extent(width) - decoration.width(), 0), std::max(Extent(height) - decoration.height(), 0));
    return client.expandedTo(m_mainWindow->minimumSize()) + decoration;
}

void CKivrelAutoProxy::PlaceWindow(double value, const std::function<QRect(QRect frame, int value)>& change)
{
    if (!m_mainWindow)
        return;
    const QRect frame = WindowRect();
    const std::optional<int> whole = WholeValue(value);
    // A window the user cannot reach would stay out of sight, and the place
    // it closes at is the one the next start opens at.
    const QRect target = whole ? change(frame, *whole) : QRect();
    if (!whole || !WithinReachOnSomeScreen(target)) {
        Raise(kAutoErrOutOfRange);
        return;
    }
    if (target.topLeft() != frame.topLeft())
        m_mainWindow->move(target.topLeft());
    if (target.size() != frame.size())
        m_mainWindow->resize(target.size() - (frame.size() - m_mainWindow->size()));
}

void CKivrelAutoProxy::SetLeft(double left)
{
    PlaceWindow(left, [](QRect frame, int value) {
        frame.moveLeft(Position(value));
        return frame;
    });
}

void CKivrelAutoProxy::SetTop(double top)
{
    PlaceWindow(top, [](QRect frame, int value) {
        frame.moveTop(Position(value));
        return frame;
    });
}

// Width and Height measure the whole window, frame included, both ways.
void CKivrelAutoProxy::SetWidth(double width)
{
    PlaceWindow(width, [this](QRect frame, int value) {
        frame.setSize(TakenFrameSize(value, frame.height()));
        return frame;
    });
}

void CKivrelAutoProxy::SetHeight(double height)
{
    PlaceWindow(height, [this](QRect frame, int value) {
        frame.setSize(TakenFrameSize(frame.width(), value));
        return frame;
    });
}

qint64 CKivrelAutoProxy::Hwnd() const
{
    return m_mainWindow ? QCoreApplication::applicationPid() : 0;
}

void CKivrelAutoProxy::Raise(int code)
{
    ThrowAutomationError(this, code, AutomationErrorText(code));
}

bool CKivrelAutoProxy::RefuseWhenDocumentOpen()
{
    if (!KvDocumentShell().state.pCurrentDoc)
        return false;
    Raise(kAutoErrFontOpen);
    return true;
}

QObject* CKivrelAutoProxy::RunFileCommand(const std::function<bool()>& command)
{
    MainFrameState& state = KvDocumentShell().state;
    bool done = false;
    if (m_app) {
        state.bAutomation = true;
        done = command();
        state.bAutomation = false;
    }
    if (!done || !state.pCurrentDoc) {
        Raise(kAutoErrOpenFailed);
        return nullptr;
    }
    return ActiveDocument();
}

QObject* CKivrelAutoProxy::NewFile(int kind)
{
    if (RefuseWhenDocumentOpen())
        return nullptr;
    if (kind < 0 || kind > 1) {
        Raise(kAutoErrBadArgument);
        return nullptr;
    }
    KvDocumentShell().state.nNewFileKind = kind;
    return RunFileCommand([this] {
        m_app->OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        return true;
    });
}

QObject* CKivrelAutoProxy::OpenFile(const QString& path)
{
    if (RefuseWhenDocumentOpen())
        return nullptr;
    return RunFileCommand([this, path] { return m_app->OpenDocumentFile(path) != nullptr; });
}

QObject* CKivrelAutoProxy::OpenInstalledFont(const QString& faceName)
{
    if (RefuseWhenDocumentOpen())
        return nullptr;
    if (faceName.isEmpty()) {
        Raise(kAutoErrBadArgument);
        return nullptr;
    }
    const FontNamePair names = ResolveFaceName(faceName);
    const QString path = ::GetFontFilePath(names.faceName, names.fullName);
    if (path.isEmpty()) {
        Raise(kAutoErrFontNotFound);
        return nullptr;
    }
    // The requested name, as given, picks the face when the file is a collection.
    MainFrameState& state = KvDocumentShell().state;
    state.automationFaceName = faceName;
    QObject* document = RunFileCommand([this, path] { return m_app->OpenDocumentFile(path) != nullptr; });
    state.automationFaceName.clear();
    return document;
}

QString CKivrelAutoProxy::GetFontFilePath(const QString& faceName)
{
    if (faceName.isEmpty()) {
        Raise(kAutoErrBadArgument);
        return {};
    }
    const FontNamePair names = ResolveFaceName(faceName);
    const QString path = ::GetFontFilePath(names.faceName, names.fullName);
    if (path.isEmpty())
        Raise(kAutoErrFontNotFound);
    return path;
}

void CKivrelAutoProxy::PeekAndPumpMessage()
{
    PumpPendingMessages();
    if (KvDocumentShell().state.bMacroStopRequest)
        Raise(kAutoErrStopped);
}

void CKivrelAutoProxy::Quit()
{
    if (!m_mainWindow)
        return;
    // The exit waits for the macro that asks for it, which is still running.
    auto* frame = qobject_cast<CMainFrame*>(m_mainWindow.data());
    if (frame && KvDocumentShell().state.bMacroRunning) {
        frame->CloseAfterMacro();
        return;
    }
    PostKvCommand(m_mainWindow, ID_APP_EXIT);
}
