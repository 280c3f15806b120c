/*
 * Lets a line edit take dropped files: the drag handlers accept anything that carries URLs, and
 * the drop shows the first local path.
 */
#include "platform/DropFileEdit.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

CDropFileEdit::CDropFileEdit(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(true);
}

QString CDropFileEdit::FirstFilePath(const QList<QUrl>& urls)
{
    // URLs that are not local files are skipped, so a web link ahead of a file does not hide it.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return QDir::toNativeSeparators(url.toLocalFile());
    return {};
}

void CDropFileEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CDropFileEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CDropFileEdit::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return QLineEdit::dropEvent(event);
    const QString path = FirstFilePath(event->mimeData()->urls());
    if (!path.isEmpty())
        setText(path);
    // Accepted even when no URL was local; the old text then stays.
    event->acceptProposedAction();
}
