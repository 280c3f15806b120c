/*
 * Looks texts up in a hash that the first lookup fills from the .tsv files under :/strings.
 * table() runs loadFile on each file, which cuts it into lines and passes each text through
 * unescape. FormatKvString feeds the looked-up text to FormatKvText, so an unknown id gives an
 * empty result.
 */
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash with nothing after it is kept as a plain character.
        if (c != u'\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            out.append(u'\n');
        else if (next == u't')
            out.append(u'\t');
        else
            out.append(next);
    }
    return out;
}

void loadFile(const QString& path, QHash<unsigned, QString>& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips lines without a tab and lines whose id is empty.
        if (tab <= 0)
            continue;
        bool ok = false;
        const unsigned id = line.left(tab).toUInt(&ok);
        if (ok)
            table.insert(id, unescape(line.mid(tab + 1)));
    }
}

const QHash<unsigned, QString>& table()
{
    // Built once, even if several threads make the first call together, and only read afterwards.
    static const QHash<unsigned, QString> strings = [] {
        QHash<unsigned, QString> result;
        const QDir dir(QStringLiteral(":/strings"));
        // Sorting by name fixes the outcome when an id occurs twice: insert replaces the earlier
        // text, so the later file wins.
        for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
            loadFile(dir.filePath(name), result);
        return result;
    }();
    return strings;
}

} // namespace

QString LoadKvString(unsigned id)
{
    return table().value(id);
}

bool HasKvString(unsigned id)
{
    return table().contains(id);
}

QString FormatKvText(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only one digit is read, so "%12" is argument 1 followed by "2". "%0", a final "%" and a
        // placeholder without an argument stay in the text.
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const int index = text[i + 1].unicode() - u'1';
            if (index < args.size()) {
                // The argument goes straight to the output and is not scanned again, so a "%2"
                // inside it stays literal.
                out.append(args[index]);
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString FormatKvString(unsigned id, const QStringList& args)
{
    return FormatKvText(LoadKvString(id), args);
}
