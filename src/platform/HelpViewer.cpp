/*
 * Turns a help context into a file path under the program folder and hands it to the desktop, or
 * to a replacement function while one is installed. A button keeps its context in its click
 * handler; windows and help buttons also carry it as a dynamic Qt property, which a search
 * starting from a widget reads back.
 */
#include "platform/HelpViewer.h"

#include "platform/AppFolders.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

constexpr unsigned kHelpFailedId = 61703;
constexpr char kContextProperty[] = "kivrelHelpContext";

// Returned by reference, so that OpenPage reads the same object SetHelpOpenerForTest replaces.
HelpOpener& TestOpener()
{
    static HelpOpener opener;
    return opener;
}

bool OpenPage(const QString& path)
{
    if (TestOpener())
        return TestOpener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

QString HelpPagePath(unsigned context)
{
    return QDir(AppFolders::programFolder()).filePath(QStringLiteral("Help/") + HelpPageFor(context));
}

bool ShowHelp(unsigned context)
{
    const QString path = HelpPagePath(context);
    // The file check comes first, so a missing page never reaches the opener, not even one set by
    // a test.
    if (QFileInfo::exists(path) && OpenPage(path))
        return true;
    KvMessageBoxId(kHelpFailedId, MB_OK | MB_ICONERROR);
    return false;
}

void ConnectHelpButton(QAbstractButton* button, unsigned context)
{
    button->setEnabled(true);
    // The button is also the receiver, so the connection ends with it. Each call adds another
    // connection; connect a button once.
    QObject::connect(button, &QAbstractButton::clicked, button, [context] { ShowHelp(context); });
}

QPushButton* AddHelpButton(QDialogButtonBox& buttons, unsigned context, const QString& text)
{
    QPushButton* help = buttons.addButton(text, QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("IDHELP"));
    ConnectHelpButton(help, context);
    // The box may join its dialog only later: context help finds the button.
    SetWindowHelpContext(help, context);
    return help;
}

void SetWindowHelpContext(QWidget* window, unsigned context)
{
    window->setProperty(kContextProperty, context);
}

unsigned WindowHelpContext(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property(kContextProperty);
        // Validity is tested, not the value, so a window marked with kContents (0) ends the search
        // too.
        if (context.isValid())
            return context.toUInt();
    }
    // The downward search starts at the widget first asked about, not at its topmost parent.
    if (widget) {
        if (const auto* help = widget->findChild<QAbstractButton*>(QStringLiteral("IDHELP"))) {
            if (const QVariant context = help->property(kContextProperty); context.isValid())
                return context.toUInt();
        }
    }
    return HelpContext::kContents;
}

HelpOpener SetHelpOpenerForTest(HelpOpener opener)
{
    return std::exchange(TestOpener(), std::move(opener));
}
