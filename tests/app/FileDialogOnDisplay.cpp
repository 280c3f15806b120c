#include "FileDialogOnDisplay.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

// One try of a step whose key may have been lost; tried again until the
// whole entry's deadline.
constexpr int kFileDialogTryMs = 10000;

bool FileDialogShown(const PrivateXDisplay& display, const QString& title)
{
    return display.Xdotool(QStringLiteral("search --onlyvisible --name %1").arg(title)).has_value();
}

// The name field, reached by its label's key (ファイル名(&N)), with the path
// typed over what it held; the whole text is then selected, which hands it
// to the display's selection, and read back.
bool NameFieldHolds(const PrivateXDisplay& display, const QString& dialog, const QString& path)
{
    if (!display.Xdotool(QStringLiteral("windowfocus --sync %1 key alt+n ctrl+a").arg(dialog))
        || !display.Type(dialog, path) || !display.Xdotool(QStringLiteral("key shift+Home")))
        return false;
    return QTest::qWaitFor([&] { return display.SelectedText() == path; }, kFileDialogTryMs);
}

} // namespace

::testing::AssertionResult EnterPathInFileDialog(const PrivateXDisplay& display, const QString& dialog,
                                                 const QString& title, const QString& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool typed = false;
    while (!typed && !deadline.hasExpired())
        typed = NameFieldHolds(display, dialog, path);
    if (!typed)
        return ::testing::AssertionFailure() << "the file name field never held " << path.toStdString() << " (it read \""
                                             << display.SelectedText().value_or(QString()).toStdString() << "\")";
    while (FileDialogShown(display, title) && !deadline.hasExpired()) {
        // Fails once the dialog has gone: nothing to press Return on then.
        display.Xdotool(QStringLiteral("windowfocus --sync %1 key Return").arg(dialog), kFileDialogTryMs);
        if (QTest::qWaitFor([&] { return !FileDialogShown(display, title); }, kFileDialogTryMs))
            break;
    }
    if (FileDialogShown(display, title))
        return ::testing::AssertionFailure() << "the file dialog did not close on Return in " << timeoutMs << " ms";
    return ::testing::AssertionSuccess();
}
