#include "platform/BoundedMessageText.h"

#include <QStringList>

#include <algorithm>

namespace {

// `mark` after every `longest` characters in a row that no character
// `endsRun` accepts interrupts; never between the halves of a surrogate pair.
QString MarkLongRuns(const QString& text, int longest, QChar mark, bool (*endsRun)(QChar))
{
    QString result;
    result.reserve(text.size() + text.size() / longest);
    int run = 0;
    for (const QChar c : text) {
        result += c;
        run = endsRun(c) ? 0 : run + 1;
        if (run >= longest && !c.isHighSurrogate()) {
            result += mark;
            run = 0;
        }
    }
    return result;
}

bool IsSpaceForBreaks(QChar c)
{
    return c.isSpace();
}

bool IsLineBreakForFolding(QChar c)
{
    return c == u'\n';
}

} // namespace

BoundedMessageText BoundMessageText(const QString& text)
{
    constexpr qsizetype kMaxLines = 15;
    constexpr qsizetype kMaxLineLength = 200;
    constexpr qsizetype kMaxLength = 1000;
    BoundedMessageText result;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < std::min(lines.size(), kMaxLines) && result.shown.size() < kMaxLength; ++i) {
        if (i > 0)
            result.shown += u'\n';
        result.shown += lines[i].left(kMaxLineLength);
    }
    result.shown.truncate(kMaxLength);
    // Nothing was left out exactly when every character is shown.
    result.cut = result.shown.size() < text.size();
    if (result.cut)
        result.shown += QStringLiteral("…");
    // A zero width space every so often in a run without one.
    result.shown = MarkLongRuns(result.shown, 60, QChar(0x200B), IsSpaceForBreaks);
    return result;
}

QString FoldedMessageText(const QString& text)
{
    return MarkLongRuns(text, 200, u'\n', IsLineBreakForFolding);
}
