/*
 * Passes a window's frame from one process to the next through an environment variable. The
 * starting copy picks the window with CommandOriginWindow and builds the environment with
 * EnvironmentForNewCopy; the started copy calls TakeOriginFrame, which decodes the text strictly
 * and yields nothing for malformed input.
 */
#include "app/NewCopyOrigin.h"

#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

const char* const kOriginFrameVariable = "KIVREL_ORIGIN_FRAME";

namespace {

// Far beyond any desktop, and far from the limits of int.
constexpr int kOriginCoordinateLimit = 1 << 24;

} // namespace

QString EncodeOriginFrame(const QRect& frame)
{
    return QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRect> DecodeOriginFrame(const QString& text)
{
    const QStringList fields = text.split(u',');
    if (fields.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].toInt(&ok, 10);
        // toInt accepts a leading plus, which the encoder never writes, so it is refused here. The
        // limits are exclusive: 16777215 passes, 16777216 does not, and x plus width stays below
        // 2^25.
        if (!ok || fields[i].startsWith(u'+') || values[i] <= -kOriginCoordinateLimit || values[i] >= kOriginCoordinateLimit)
            return std::nullopt;
    }
    if (values[2] < 1 || values[3] < 1)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

const QWidget* CommandOriginWindow()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active;
    const QWidget* main = AfxGetMainWnd();
    return main && main->isVisible() ? main : nullptr;
}

QProcessEnvironment EnvironmentForNewCopy(const QWidget* origin)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString name = QString::fromLatin1(kOriginFrameVariable);
    // window() climbs to the top-level window, so a child widget may be passed.
    if (origin)
        environment.insert(name, EncodeOriginFrame(origin->window()->frameGeometry()));
    else
        environment.remove(name);
    return environment;
}

std::optional<QRect> TakeOriginFrame()
{
    const QString text = qEnvironmentVariable(kOriginFrameVariable);
    // A second call finds no variable and returns nullopt.
    qunsetenv(kOriginFrameVariable);
    return DecodeOriginFrame(text);
}
