/*
 * Gets outline paths from fontTools by running a short Python script in a child process, which
 * prints one line of path commands per character code, and splits that output back into a list. A
 * second function wraps one such path in a minimal SVG document.
 */
#include "FontToolsPathData.h"

#include <QProcess>
#include <QStringList>

QList<QByteArray> FontToolsPathData(const QString& fontPath, const QList<uint32_t>& codes)
{
    const QString script = QStringLiteral(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.pens.svgPathPen import SVGPathPen\n"
        "font = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
        "gs = font.getGlyphSet()\n"
        "cmap = font.getBestCmap()\n"
        "for code in sys.argv[2:]:\n"
        "    pen = SVGPathPen(gs)\n"
        "    gs[cmap[int(code)]].draw(pen)\n"
        "    print(pen.getCommands())\n");
    QStringList arguments = {QStringLiteral("-c"), script, fontPath};
    for (uint32_t code : codes)
        arguments.append(QString::number(code));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    const QList<QByteArray> paths = python.readAllStandardOutput().trimmed().split('\n');
    // The count must match so that a caller can pair each path with its code by position.
    return paths.size() == codes.size() ? paths : QList<QByteArray>();
}

QByteArray FontToolsDrawing(const QByteArray& pathData)
{
    // The matrix maps y to 880 - y: the ascent 880 lands on 0, the baseline on 880.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">"
           "<g transform=\"matrix(1 0 0 -1 0 880)\"><path d=\"" +
           pathData + "\"/></g></svg>";
}
