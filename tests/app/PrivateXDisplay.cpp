#include "PrivateXDisplay.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kToolMs = 60000; // generous: a busy machine starts a server or a tool slowly

const QStringList kTools = {QStringLiteral("Xvfb"), QStringLiteral("xwininfo"), QStringLiteral("xdotool"),
                            QStringLiteral("import")};

} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QStringList PrivateXDisplay::MissingTools()
{
    QStringList missing;
    for (const QString& tool : kTools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

bool PrivateXDisplay::Start(QSize screen)
{
    // Each test process starts from display numbers of its own. Left to pick
    // the lowest free number, two test programs running side by side take
    // turns on :0, and a server shutting down can remove the socket of the
    // next one on that number, so that its clients cannot connect.
    const int first = 100 + int(QCoreApplication::applicationPid() % 400) * 4;
    for (int number = first; number < first + 64; ++number) {
        if (StartOn(number, screen))
            return true;
    }
    return false;
}

bool PrivateXDisplay::StartOn(int number, QSize screen)
{
    // The server writes the number to stdout once it accepts connections, or
    // ends when the number is taken. Without -noreset it starts over each
    // time its last client leaves, and a copy connecting just then (while a
    // tool's query has just ended) is refused.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                    QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(kToolMs))
        return false;
    QByteArray announced;
    QTest::qWaitFor([&] {
        m_server.waitForReadyRead(50);
        announced += m_server.readAllStandardOutput();
        return announced.contains('\n') || m_server.state() == QProcess::NotRunning;
    }, kToolMs);
    bool ok = false;
    if (announced.trimmed().toInt(&ok) != number || !ok || m_server.state() != QProcess::Running) {
        m_server.kill();
        m_server.waitForFinished(5000);
        return false;
    }
    m_name = QLatin1Char(':') + QString::number(number);
    return true;
}

QProcessEnvironment PrivateXDisplay::ClientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_name);
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("XAUTHORITY"));
    // Window titles in UTF-8, whatever the locale the tests run under.
    base.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return base;
}

std::optional<QString> PrivateXDisplay::Run(const QString& program, const QStringList& arguments,
                                            int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment()));
    tool.start(program, arguments);
    const bool ended = QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(kToolMs);
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

std::optional<QString> PrivateXDisplay::Xdotool(const QString& command, int timeoutMs) const
{
    const auto output = Run(QStringLiteral("xdotool"), command.split(u' '), timeoutMs);
    if (!output)
        return std::nullopt;
    return output->section(u'\n', 0, 0);
}

std::vector<XTopLevel> PrivateXDisplay::TopLevels() const
{
    // 0x200006 "title": ("kivrel" "Kivrel")  960x540+0+540  +0+540
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)re"));
    std::vector<XTopLevel> windows;
    const auto output = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!output)
        return windows;
    for (const QString& text : output->split(u'\n')) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QRect rect(match.captured(7).toInt(), match.captured(8).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
        windows.push_back({match.captured(1), match.captured(2), rect});
    }
    return windows;
}

int PrivateXDisplay::VisibleWindowsOf(qint64 pid) const
{
    // xdotool ends with 1 when nothing matches.
    const auto output = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(pid)});
    return output ? static_cast<int>(output->split(u'\n', Qt::SkipEmptyParts).size()) : 0;
}

bool PrivateXDisplay::Focus(const QString& window) const
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

bool PrivateXDisplay::Key(const QString& keys) const
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).has_value();
}

bool PrivateXDisplay::KeysThroughMenus(const QString& window, qint64 pid, const QStringList& keys,
                                       int timeoutMs) const
{
    const int shown = VisibleWindowsOf(pid);
    if (!Focus(window))
        return false;
    for (int opened = 0; opened < keys.size(); ++opened) {
        if (!Key(keys[opened]))
            return false;
        const bool opensAMenu = opened + 1 < keys.size();
        if (opensAMenu
            && !QTest::qWaitFor([&] { return VisibleWindowsOf(pid) == shown + opened + 1; }, timeoutMs))
            return false;
    }
    return true;
}

bool PrivateXDisplay::Move(const QString& window, QPoint topLeft) const
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window,
                                           QString::number(topLeft.x()), QString::number(topLeft.y())})
        .has_value();
}

bool PrivateXDisplay::Screenshot(const QString& pngPath) const
{
    return Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngPath}).has_value();
}

QImage PrivateXDisplay::Picture(const QString& window) const
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.png"));
    if (!dir.isValid() || !Run(QStringLiteral("import"), {QStringLiteral("-window"), window, path}))
        return {};
    return QImage(path);
}
