/*
 * Answers questions about the system from /etc/os-release, QSysInfo and the process's POSIX
 * groups, and acts on widgets and fonts through Qt and FontCatalog. The version text prefers the
 * name from osReleaseName and falls back to Qt's. IsUserAdministrator goes through
 * IsMemberOfBuiltinGroup, which checks the effective user id before it walks the groups.
 */
#include "platform/SystemQueries.h"

#include "platform/FontCatalog.h"

#include <QFile>
#include <QLabel>
#include <QSysInfo>
#include <QWidget>

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace {

QString osReleaseName()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("PRETTY_NAME="))) {
            // 12 is the length of "PRETTY_NAME=".
            QString value = line.mid(12);
            // The size check keeps a lone quote from passing as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QString();
}

bool inAdminGroup()
{
    // With a size of 0, getgroups stores nothing and returns how many groups there are.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // On failure this is -1, the loop does not run and the answer is false.
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        const struct group* entry = ::getgrgid(groups[static_cast<size_t>(i)]);
        // A group id may have no entry in the group database; it is passed over and the search
        // goes on.
        if (!entry || !entry->gr_name)
            continue;
        const QByteArray name(entry->gr_name);
        if (name == "sudo" || name == "wheel" || name == "admin")
            return true;
    }
    return false;
}

} // namespace

int GetWindowsVersionText(QString& text)
{
    QString name = osReleaseName();
    if (name.isEmpty())
        name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    // Returns before anything is appended, so the caller's text is unchanged on 0.
    if (name.isEmpty() && kernel.isEmpty())
        return 0;
    text += name;
    text += QStringLiteral(" (build %1)").arg(kernel);
    const QString cpu = QSysInfo::currentCpuArchitecture();
    // Any other architecture adds no word size, and the text ends with the build bracket.
    if (cpu == QStringLiteral("x86_64") || cpu == QStringLiteral("arm64"))
        text += QStringLiteral(", 64-bit");
    else if (cpu == QStringLiteral("i386"))
        text += QStringLiteral(", 32-bit");
    return 1;
}

bool IsMemberOfBuiltinGroup(unsigned relativeId)
{
    switch (relativeId) {
    // The superuser passes without a group lookup.
    case DOMAIN_ALIAS_RID_ADMINS: return ::geteuid() == 0 || inAdminGroup();
    case DOMAIN_ALIAS_RID_USERS: return true;
    default: return false;
    }
}

bool IsUserAdministrator()
{
    return IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS);
}

int IsWindowOnCurrentVirtualDesktop(QWidget* /*window*/, int& onCurrent)
{
    // Set although the question fails, so that a caller ignoring the return value reads a defined
    // 0.
    onCurrent = 0;
    return 0;
}

void SetWindowTextIfChanged(QWidget* window, const QString& text)
{
    if (!window)
        return;
    // Labels show their text inside the window; for any other widget, buttons included, only the
    // window title is set.
    if (auto* label = qobject_cast<QLabel*>(window)) {
        if (label->text() != text)
            label->setText(text);
        return;
    }
    if (window->windowTitle() != text)
        window->setWindowTitle(text);
}

void ResizeWindowToClient(QWidget* window, int clientWidth, int clientHeight)
{
    // A widget's size is its client area; the frame follows by itself.
    if (window)
        window->resize(clientWidth, clientHeight);
}

int SafeRemoveFontResource(const QString& path)
{
    return FontCatalog::RemoveApplicationFont(path) ? 1 : 0;
}
