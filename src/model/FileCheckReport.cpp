/*
 * Formats the results of a font check as text and appends them to a report file. Create has to
 * succeed first, since the Write methods share the file it opens. They build their text with the
 * static line functions and pass it to Append, the one place that converts line ends, encodes and
 * flushes.
 */
#include "model/FileCheckReport.h"

#include "platform/Cp932.h"
#include "platform/OwnFiles.h"
#include "platform/StringHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kAnomalyRule = QString(69, u'-') + u'\n';
const QString kExtremesRule = QString(44, u'-') + u'\n';

} // namespace

void FontExtremes::Widen(const GlyphExtents& extents)
{
    // The fields start at INT_MAX and INT_MIN, so the first glyph replaces all four.
    xMin = std::min<int>(xMin, extents.xMin);
    yMin = std::min<int>(yMin, extents.yMin);
    xMax = std::max<int>(xMax, extents.xMax);
    yMax = std::max<int>(yMax, extents.yMax);
    // Tells real extremes from the starting values.
    fed = true;
}

QString FileCheckReport::PathFor(const QString& fontName)
{
    QString name = fontName;
    // Only the font name is cleaned; doing it after the join would put the folder's separators at
    // risk.
    ReplaceInvalidPathChars(name, u'_');
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + u'/' + QStringLiteral("ファイルチェック結果 ") + name + QStringLiteral(".txt");
}

bool FileCheckReport::Create(const QString& path)
{
    m_path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    return CreateOwnFile(m_file);
}

QString FileCheckReport::GlyphLine(int glyph, const GlyphExtents& e)
{
    return QString::asprintf("CID=%5d 点数=%4d X最小=%4d Y最小=%4d X最大=%4d Y最大=%4d\n", glyph, e.points, e.xMin,
                             e.yMin, e.xMax, e.yMax);
}

QString FileCheckReport::AnomalyLine(int glyph, const GlyphExtents& e, int lsb, int tsb, bool withTsb)
{
    QString line = QString::asprintf("CID=%5d データが異常です 点数=%4d X最小=%4d Y最小=%4d X最大=%4d Y最大=%4d LSB=%d",
                                     glyph, e.points, e.xMin, e.yMin, e.xMax, e.yMax, lsb);
    if (withTsb)
        line += QString::asprintf(" TSB=%d", tsb);
    return line + u'\n';
}

QString FileCheckReport::ExtremesLine(const FontExtremes& x)
{
    return QString::asprintf("全文字における X最小=%4d Y最小=%4d X最大=%4d Y最大=%4d\n", x.xMin, x.yMin, x.xMax, x.yMax);
}

bool FileCheckReport::WriteGlyph(int glyph, const GlyphExtents& extents)
{
    return Append(GlyphLine(glyph, extents));
}

bool FileCheckReport::WriteAnomaly(int glyph, const GlyphExtents& extents, int lsb, int tsb, bool withTsb)
{
    // One Append keeps the line between its two rules in a single write.
    return Append(kAnomalyRule + AnomalyLine(glyph, extents, lsb, tsb, withTsb) + kAnomalyRule);
}

bool FileCheckReport::WriteExtremes(const FontExtremes& extremes)
{
    return Append(kExtremesRule + ExtremesLine(extremes));
}

bool FileCheckReport::Append(const QString& text)
{
    QString crlf = text;
    // Text must arrive with bare LF; a CR LF passed in would become CR CR LF.
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = Cp932::encodeLenient(crlf);
    // The count compared is that of the encoded bytes, as a Japanese character takes two in code
    // page 932.
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}
