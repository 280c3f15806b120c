/*
 * Exports one glyph as web-font files. The command asks for name, code and outputs, loads the
 * glyph and passes the dialog's answers on; the export then builds a single font in a temporary
 * document, and the font files are all made from that document or its image.
 */
#include "exchange/WebFontExport.h"

#include "exchange/ExportFileWriter.h"
#include "exchange/SvgFont.h"
#include "exchange/WebFontFileDialog.h"
#include "exchange/WebFontImage.h"
#include "exchange/WebFontSamplePage.h"
#include "exchange/WoffConverter.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/StringHelpers.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>

namespace {

const QStringList kOutputExtensions = {QStringLiteral("woff"), QStringLiteral("svg"), QStringLiteral("otf"),
                                       QStringLiteral("htm"), QStringLiteral("html")};
const char kUndecodableGlyphNotWritten[] =
    "次の文字のデータは読み込めないため、Webフォントのファイルは作成しませんでした。"
    "輪郭を描いて置き換えると作成できます。\n%1";

} // namespace

QString WebFontBasePath(const QString& chosenPath)
{
    const QFileInfo info(chosenPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 is part of the name, so ".woff" stays whole; -1 means there is no dot.
    if (dot <= 0 || !kOutputExtensions.contains(name.mid(dot + 1), Qt::CaseInsensitive))
        return chosenPath;
    // Cuts from the end of the whole path, so the folder stays: for "dir/a.woff" 10 - (6 - 1)
    // leaves the 5 characters "dir/a".
    return chosenPath.left(chosenPath.size() - (name.size() - dot));
}

QString DefaultWebFontFileName(const QString& postScriptName, uint32_t code, bool gaijiMode)
{
    QString name = gaijiMode ? QStringLiteral("EUDC") : postScriptName;
    ReplaceInvalidPathChars(name, u'_');
    name.remove(u' ');
    // Code 0xE000 gives "_e000"; 0 counts as no code.
    return name + (code ? QStringLiteral("_%1").arg(code, 0, 16) : QStringLiteral("_xxxx"));
}

bool ExportWebFont(const CKivrelDoc& source, uint16_t glyph, uint32_t code, const QString& basePath,
                   const WebFontChoices& choices, const QString& notice)
{
    CKivrelDoc doc;
    QByteArray image;
    // Needed whichever outputs are chosen: WOFF and OpenType use the image, SVG reads the outline
    // and metrics from doc.
    if (!BuildWebFont(doc, source, glyph, code, notice, image))
        return false;
    if (choices.woff) {
        QByteArray woff;
        if (!ConvertToWOFF(image, woff) || !WriteExportFile(basePath + QStringLiteral(".woff"), woff))
            return false;
    }
    if (choices.openType && !WriteExportFile(basePath + QStringLiteral(".otf"), image))
        return false;
    if (choices.svg) {
        QByteArray text;
        BuildSvgFont(doc.m_CharData[2].m_Outline, notice, text, doc.m_head.unitsPerEm, doc.m_Ascent, doc.m_Descent,
                     doc.GetAdvanceWidth(2), code);
        if (!WriteExportFile(basePath + QStringLiteral(".svg"), text))
            return false;
    }
    if (choices.sampleHtml) {
        // The added ".html" is what completeBaseName strips, so a base name with a dot, such as
        // "a.b", keeps its ".b".
        const QString stem = QFileInfo(basePath + QStringLiteral(".html")).completeBaseName();
        auto nameIf = [&stem](bool chosen, const char* extension) {
            // An empty name tells the sample page that this output was not chosen.
            return chosen ? stem + QLatin1String(extension) : QString();
        };
        return WriteWebFontSamplePage(code, basePath + QStringLiteral(".html"), nameIf(choices.woff, ".woff"),
                                      nameIf(choices.openType, ".otf"), nameIf(choices.svg, ".svg"));
    }
    return true;
}

void RunWebFontExportCommand(CKivrelDoc& source, uint16_t glyph, uint32_t code, bool gaijiMode, QWidget* parent)
{
    if (!source.IsValidGlyph(glyph))
        return;
    const QString name = DefaultWebFontFileName(source.m_Names.postScriptName, code, gaijiMode);
    CWebFontFileDialog dialog(name, ReadWebFontChoices(), code, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WebFontChoices choices = dialog.Choices();
    // Stored before the glyph is loaded, so the choices are remembered even when the export fails.
    WriteWebFontChoices(choices);
    switch (source.LoadGlyphUntold(glyph)) {
    case CKivrelDoc::GlyphLoad::Loaded:
        break;
    case CKivrelDoc::GlyphLoad::Undecodable:
        KvMessageBox(QString::fromUtf8(kUndecodableGlyphNotWritten).arg(source.GlyphLabel(glyph)), MB_ICONWARNING);
        return;
    case CKivrelDoc::GlyphLoad::Failed:
        return;
    }
    const CWaitCursor wait;
    // The code comes from the dialog, where the user may have changed the one passed in.
    ExportWebFont(source, glyph, dialog.Code(), dialog.BasePath(), choices, WebFontNotice());
}
