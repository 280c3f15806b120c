/*
 * Makes an XHTML page that shows the exported character in the exported web font.
 * MakeWebFontSamplePage joins fixed text with the font sources and the character, and
 * WriteWebFontSamplePage hands the UTF-8 bytes to the export writer.
 */
#include "exchange/WebFontSamplePage.h"

#include "exchange/ExportFileWriter.h"
#include "exchange/SvgFont.h"
#include "platform/Encodings.h"

#include <QStringList>

namespace {

struct FontSource {
    const QString* name;
    const char* format;
};

// The page text has already opened the first url, so each part begins with the bare name and the
// separator opens the next url. Empty names are left out, and at least one name must be given.
// Browsers take the first source whose format they support, so the order WOFF, OpenType, SVG is a
// preference.
QString SourceList(const QString& woffName, const QString& otfName, const QString& svgName)
{
    const FontSource sources[] = {{&woffName, "\") format('woff')"}, {&otfName, "\")  format('opentype')"},
                                  {&svgName, "\")  format('svg')"}};
    QStringList parts;
    for (const FontSource& source : sources) {
        if (!source.name->isEmpty()) {
            parts << EscapeXmlText(*source.name) + QString::fromLatin1(source.format);
        }
    }
    return parts.join(QStringLiteral(",\n       url(\"")) + QStringLiteral(";\n");
}

QString CharacterText(uint32_t code)
{
    // A QChar holds 16 bits, so a code above U+FFFF goes straight to the numeric reference, as
    // 1F600 in hexadecimal for U+1F600.
    const QString single = code < 0x10000 ? QString(QChar(char16_t(code))) : QString();
    if (!single.isEmpty() && IsAnsiRoundTrip(single))
        return EscapeXmlText(single);
    return QStringLiteral("&#x%1;").arg(QString::number(code, 16).toUpper());
}

} // namespace

QByteArray MakeWebFontSamplePage(uint32_t code, const QString& woffName, const QString& otfName,
                                 const QString& svgName)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja\" lang=\"ja\">\n"
        "<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
        "\n"
        "<style type=\"text/css\">\n"
        "@font-face {\n"
        "  font-family: \"myFont\";\n"
        "  src: url(\"");
    page += SourceList(woffName, otfName, svgName);
    page += QStringLiteral("}\n.myFontClass {\n  font-family: \"myFont\";\n}\n</style>\n</head>\n\n<body>\n"
                           "<p>Webフォントの文字は「<span class=\"myFontClass\">");
    page += CharacterText(code);
    page += QStringLiteral("</span>」です。</p>\n</body>\n</html>\n");
    return page.toUtf8();
}

// The font names go into the page as given, so relative ones are resolved from the folder of
// htmlPath.
bool WriteWebFontSamplePage(uint32_t code, const QString& htmlPath, const QString& woffName, const QString& otfName,
                            const QString& svgName)
{
    return WriteExportFile(htmlPath, MakeWebFontSamplePage(code, woffName, otfName, svgName));
}
