#include "common/FreshState.h"

#include "app/BitmapFramePlacement.h"
#include "app/ChildFramePlacement.h"
#include "platform/AppFolders.h"
#include "platform/ClipboardTypes.h"
#include "platform/GaijiFontConfig.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QWidget>

namespace {

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// The INI stores of the settings folder. They are emptied through QSettings
// before the files go, so that its cache of parsed files never answers with
// a value of the removed file.
void ClearStores()
{
    for (const QString& path : FilesBelow(AppFolders::settingsFolder())) {
        if (path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
            QSettings store(path, QSettings::IniFormat);
            store.clear();
            store.sync();
        }
    }
    QDir(AppFolders::settingsFolder()).removeRecursively();
    ResetSettingsNotWrittenNotice();
}

QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            visible.append(widget);
    return visible;
}

// Keys and buttons a test pressed and never released. Events the tests send
// leave the modifiers and buttons of the last one in the application's input
// state, which code asking for the held keys then reads: a Shift left held
// turns the next test's "next glyph" into "next glyph with an outline". A
// release of each, sent the way the tests send their events, clears them.
void ReleaseHeldInput()
{
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons pressed = QGuiApplication::mouseButtons();
    if (held == Qt::NoModifier && pressed == Qt::NoButton)
        return;
    QWidget receiver;
    for (const auto [modifier, key] : {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                       std::pair{Qt::ControlModifier, Qt::Key_Control},
                                       std::pair{Qt::AltModifier, Qt::Key_Alt},
                                       std::pair{Qt::MetaModifier, Qt::Key_Meta}})
        if (held.testFlag(modifier))
            QTest::keyRelease(&receiver, key, Qt::NoModifier);
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        QTest::keyRelease(&receiver, Qt::Key_Shift, Qt::NoModifier); // keypad and group switch: the last event counts
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                         Qt::ForwardButton})
        if (pressed.testFlag(button))
            QTest::mouseRelease(&receiver, button, Qt::NoModifier, QPoint(1, 1));
}

// Where the pointer rests between tests: off every screen, so that no window a
// test opens finds itself under it. Left over a tool button, the pointer
// hovers the button at the same place of the next test's main window, whose
// status bar then shows the button's prompt and hides its message pane.
QPoint RestingPointer()
{
    return QGuiApplication::primaryScreen()->virtualGeometry().topLeft() - QPoint(1000, 1000);
}

} // namespace

void ResetUserState()
{
    // Windows first: closing one may still write its placement.
    for (QWidget* widget : VisibleWindows())
        widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : VisibleWindows())
        widget->hide(); // refused to close: out of the next test's way all the same
    ClearStores();
    QFile::remove(GaijiFontConfigPath());
    QDir(AppFolders::userDataFolder()).removeRecursively();
    AppFolders::setProgramFolderOverride(QString());
    SharedChildFramePlacement() = {};
    SharedBitmapFramePlacement() = {};
    CScreenDpi::SetForTesting(0, 0);
    QGuiApplication::clipboard()->clear();
    // The types last read, and the pause after that read, belong to the test
    // that read them: the next one's first copy is read as a first.
    ClipboardTypes::ForgetForTesting();
    ReleaseHeldInput();
    if (QCursor::pos() != RestingPointer())
        QCursor::setPos(RestingPointer());
}

QStringList UserStateLeftovers()
{
    QStringList leftovers;
    for (const QString& path : FilesBelow(AppFolders::settingsFolder())) {
        QSettings store(path, QSettings::IniFormat);
        for (const QString& key : store.allKeys())
            leftovers.append(QStringLiteral("setting %1 in %2").arg(key, QFileInfo(path).fileName()));
    }
    for (const QString& path : FilesBelow(AppFolders::userDataFolder()))
        leftovers.append(QStringLiteral("user file ") + QDir(AppFolders::userDataFolder()).relativeFilePath(path));
    for (QWidget* widget : VisibleWindows())
        leftovers.append(QStringLiteral("window \"%1\" (%2)")
                             .arg(widget->windowTitle(), QString::fromLatin1(widget->metaObject()->className())));
    if (const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData(); clipboard && !clipboard->formats().isEmpty())
        leftovers.append(QStringLiteral("clipboard holding %1").arg(clipboard->formats().join(QStringLiteral(", "))));
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        leftovers.append(QStringLiteral("keys held (modifiers 0x%1)")
                             .arg(uint(QGuiApplication::keyboardModifiers().toInt()), 0, 16));
    if (QCursor::pos() != RestingPointer())
        leftovers.append(QStringLiteral("pointer at (%1, %2)").arg(QCursor::pos().x()).arg(QCursor::pos().y()));
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        leftovers.append(QStringLiteral("mouse buttons held (0x%1)")
                             .arg(uint(QGuiApplication::mouseButtons().toInt()), 0, 16));
    return leftovers;
}

bool UserStateResetEnabled()
{
    return qEnvironmentVariable("KIVREL_TEST_KEEP_STATE") != QLatin1String("1");
}
