/*
 * Sets up a Qt application without a display, keeps its home and settings in a temporary folder,
 * and answers message boxes without waiting. InitFuzzProcess must run first, because the scratch
 * folder is read from the global it fills. The answering service counts its boxes in a global
 * object that outlives each input, so a driver compares counts before and after.
 */
#include "FuzzSupport.h"

#include "platform/AppFolders.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// Every box gets its first button, as a user clicking through would.
class AnswerAtOnce final : public MessageService {
public:
    int show(const MessageRequest& request) override
    {
        ++shown;
        // The mask drops the icon and default-button flags, leaving only the button set.
        switch (request.type & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
        }
    }
    int shown = 0;
};

AnswerAtOnce g_answers;

std::unique_ptr<QTemporaryDir> g_home;

} // namespace

void InitFuzzProcess()
{
    if (g_home)
        return;
    // Qt reads the platform when the application is constructed, so this has to be set before
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", g_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/xdg-config").toUtf8());
    qputenv("XDG_DATA_HOME", (g_home->path() + "/xdg-data").toUtf8());
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kivrel-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
    AppFolders::setUserRootOverride(g_home->path());
    MessageService::install(&g_answers);
}

int FuzzMessageCount()
{
    return g_answers.shown;
}

QString FuzzScratchFolder()
{
    return g_home->path();
}

QString WriteFuzzInput(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = FuzzScratchFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
