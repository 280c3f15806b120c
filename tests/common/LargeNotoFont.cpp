/*
 * Prepares and checks a large font by running outside programs, with Python scripts passed on the
 * command line. ProgramSucceeds carries every run and turns its outcome into a gtest result, so a
 * script reports trouble simply by raising an exception: Python then exits non-zero and its
 * traceback becomes the failure text.
 */
#include "common/LargeNotoFont.h"

#include <QFile>
#include <QProcess>

const QString kNotoSansCjkCollection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

namespace {

// Five minutes, in milliseconds, for each program run.
constexpr int kCheckerMs = 300000;

} // namespace

::testing::AssertionResult ProgramSucceeds(const QString& program, const QStringList& arguments)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    // A program that cannot start fails here too, as waitForFinished then returns false. The exit
    // code means something only after a normal exit, so that is tested first.
    if (!run.waitForFinished(kCheckerMs) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << ": " << run.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WriteEditableNotoFace(const QString& path, bool widenExtents)
{
    // With -c, the script's own arguments start at sys.argv[1]: the collection, the target path
    // and the widening flag. Turning recalcBBoxes off keeps fontTools from recomputing the box on
    // save, which would undo the lowered values.
    const auto written = ProgramSucceeds(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                              "from fontTools.ttLib import TTCollection\n"
                                              "font = TTCollection(sys.argv[1], lazy=True).fonts[0]\n"
                                              "font['head'].fontRevision = 14.0\n"
                                              "if sys.argv[3] == '1':\n"
                                              "    font.recalcBBoxes = False\n"
                                              "    font['head'].xMin -= 100\n"
                                              "    font['hhea'].minLeftSideBearing -= 100\n"
                                              "if 'DSIG' in font: del font['DSIG']\n"
                                              "font.save(sys.argv[2])\n"),
         kNotoSansCjkCollection, path, widenExtents ? QStringLiteral("1") : QStringLiteral("0")});
    if (written)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return written;
}

::testing::AssertionResult FontIsComplete(const QString& path, int glyphs)
{
    // The sanitized copy is discarded, as only the exit status matters.
    if (auto sanitized = ProgramSucceeds(QStringLiteral("ots-sanitize"), {path, QStringLiteral("/dev/null")});
        !sanitized)
        return sanitized;
    return ProgramSucceeds(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral("-c"),
                            QStringLiteral("import sys\n"
                                           "from fontTools.ttLib import TTFont\n"
                                           "font = TTFont(sys.argv[1])\n"
                                           "strings = font['CFF '].cff.topDictIndex[0].CharStrings\n"
                                           "order = font.getGlyphOrder()\n"
                                           "for name in order: strings[name].decompile()\n"
                                           "count = len(order)\n"
                                           "assert len(strings) == count == font['maxp'].numGlyphs, count\n"
                                           "assert int(sys.argv[2]) in (0, count), count\n"),
                            path, QString::number(glyphs)});
}
