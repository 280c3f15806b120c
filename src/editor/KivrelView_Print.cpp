// Printing glyph sheets from the editing view: File > Print runs the print
// settings dialog, then prints or previews the pages the sheet layouts
// (editor/PrintLayout.h) place, painted by editor/GlyphSheetPainter.h.

#include "editor/GlyphSheetPainter.h"
#include "editor/KivrelView.h"
#include "editor/PrintDlg.h"
#include "editor/PrintHost.h"
#include "editor/PrintPreviewDlg.h"
#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"
#include "platform/FileErrors.h"
#include "platform/FileException.h"
#include "platform/FrameStrings.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/WaitCursor.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kLoadBlock = 512;
// "No printer is set up", with the way to a PDF file instead.
constexpr unsigned kNoPrinterSetUpId = 62243;

// Said when the settings leave no glyph to print (a font whose glyphs are all
// empty, a range without one): no page to print, none to preview.
void tellNothingToPrint()
{
    KvMessageBox(QStringLiteral("印刷する文字がありません。"), MB_ICONWARNING);
}

// Nothing to print on: a system printer that is not installed, or the PDF
// output Qt falls back to on a machine without printers, with no file chosen.
bool noPrinterSetUp(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName().isEmpty();
    return !printer.isValid() || QPrinterInfo(printer).isNull();
}

// Printing into a file writes it as a save would: a file marked read-only
// is kept, and anything but a regular file (a named pipe the print would
// wait on for good, a folder) is refused, before a page is laid out, with
// the message the saves give, naming the file. A name nothing holds yet is
// the print's to make.
bool outputFileUsable(const QPrinter& printer)
{
    const QString path = printer.outputFileName();
    if (path.isEmpty())
        return true;
    FileException error;
    const int fd = OpenRegularFile(path, O_WRONLY, &error);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (error.m_cause == FileException::fileNotFound)
        return true;
    ShowFileOpenError(error);
    return false;
}

bool hasPlane2Groups(const CKivrelDoc& doc)
{
    for (const auto& group : doc.m_cmap.format12.groups)
        if (group.startCharCode >= 0x20000 && group.startCharCode <= 0x2FFFF)
            return true;
    return false;
}

// The font as the layouts see it; outlines are loaded in blocks from the
// document's file as the walk reaches them.
PrintFont printFontOf(CKivrelDoc& doc, int codeKind, bool gaijiFile, std::shared_ptr<FontFileView> file)
{
    PrintFont font;
    font.fontKind = doc.m_FontKind;
    font.numGlyphs = int(doc.m_CharData.size());
    font.lastCid = doc.m_CharData.empty() ? -1 : int(doc.LastCid());
    font.gaijiFile = gaijiFile;
    font.plane2 = hasPlane2Groups(doc);
    CKivrelDoc* document = &doc;
    if (codeKind == PrintSettings::kCidOrder)
        font.glyphOf = [document](uint32_t cid) {
            const uint16_t glyph = document->GlyphOfCid(cid);
            return glyph < document->m_CharData.size() ? glyph : kNoPrintGlyph;
        };
    else
        font.glyphOf = [document, codeKind](uint32_t code) {
            return document->GetGlyphIndex(code, 0, codeKind + 1, 0);
        };
    font.hasOutline = [document, file](uint16_t glyph) -> std::optional<bool> {
        if (glyph >= document->m_CharData.size())
            return false;
        CCharData& record = document->m_CharData[glyph];
        if (!record.m_bOutlineLoaded && !document->GetPathName().isEmpty()) {
            if (!file->IsOpen() && !document->OpenFontFile(*file))
                return std::nullopt;
            const uint32_t count = std::min<uint32_t>(kLoadBlock, uint32_t(document->m_CharData.size()) - glyph);
            document->LoadGlyphRange(*file, glyph, count);
        }
        return !record.m_Outline.empty();
    };
    return font;
}

GlyphSheetFont sheetFontOf(CKivrelDoc& doc, bool gaijiFile)
{
    GlyphSheetFont font;
    font.unitsPerEm = doc.m_head.unitsPerEm;
    font.ascent = doc.m_Ascent;
    font.descent = doc.m_Descent;
    font.fontKind = doc.m_FontKind;
    font.gaijiFile = gaijiFile;
    QString english;
    doc.GetNameRecordStrings(4, font.fullName, english, true);
    CKivrelDoc* document = &doc;
    font.outline = [document](uint16_t glyph) -> const std::vector<CGlyphPoint>* {
        return glyph < document->m_CharData.size() ? &document->m_CharData[glyph].m_Outline.Expanded() : nullptr;
    };
    font.advance = [document](uint16_t glyph) { return document->GetAdvanceWidth(glyph); };
    return font;
}

PrintPageFrame frameOf(const PrintSettings& settings, QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const int dpi = printer.resolution();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    return ComputePrintPageFrame(settings, PixelsToHiMetric(full.width(), printer.logicalDpiX()),
                                 PixelsToHiMetric(full.height(), printer.logicalDpiY()),
                                 PixelsToHiMetric(paint.left() - full.left(), printer.logicalDpiX()),
                                 PixelsToHiMetric(paint.top() - full.top(), printer.logicalDpiY()));
}

struct SheetJob {
    PrintJobLayout layout;
    GlyphSheetFont font;
    std::shared_ptr<FontFileView> file;
};

SheetJob makeSheetJob(CKivrelDoc& doc, const PrintSettings& settings, bool gaijiFile, QPrinter& printer)
{
    auto file = std::make_shared<FontFileView>();
    SheetJob job{MakePrintJobLayout(settings, printFontOf(doc, settings.codeKind, gaijiFile, file),
                                    frameOf(settings, printer)),
                 sheetFontOf(doc, gaijiFile), file};
    return job;
}

int pageLimitOf(const PrintSettings& settings)
{
    if (settings.pageKind != 1 || settings.preview)
        return 0;
    return std::max(0, settings.endPage.toInt());
}

// The pages to print or preview: the page range when one is set, each end
// limited to the page count.
std::pair<int, int> pageSpan(const PrintSettings& settings, int count)
{
    if (settings.pageKind != 1)
        return {1, count};
    return {std::min(std::max(1, settings.staPage.toInt()), count), std::min(settings.endPage.toInt(), count)};
}

} // namespace

void CKivrelView::DoPrintGlyphs()
{
    PrintHost* host = PrintHost::Current();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!host || !doc)
        return;
    CPrintDlg& dialog = host->PrintDialog();
    dialog.m_bGaijiMode = host->GaijiFileOpened();
    if (dialog.DoModal() != IDOK)
        return;
    if (!dialog.m_Settings.preview) {
        StartPrintJob();
        return;
    }
    ShowPrintPreview();
}

void CKivrelView::OnPrintRequest()
{
    DoPrintGlyphs();
}

int CKivrelView::CountPrintPages(QPrinter& printer)
{
    PrintHost* host = PrintHost::Current();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!host || !doc)
        return 0;
    const PrintSettings& settings = host->PrintDialog().m_Settings;
    const SheetJob job = makeSheetJob(*doc, settings, host->GaijiFileOpened(), printer);
    return ::CountPrintPages(job.layout, pageLimitOf(settings));
}

bool CKivrelView::PrintGlyphPages(QPrinter& printer, int firstPage, int lastPage)
{
    PrintHost* host = PrintHost::Current();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!host || !doc || lastPage < firstPage)
        return false;
    const PrintSettings& settings = host->PrintDialog().m_Settings;
    const SheetJob job = makeSheetJob(*doc, settings, host->GaijiFileOpened(), printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = firstPage; page <= lastPage; ++page) {
        if (page > firstPage)
            printer.newPage();
        if (!PaintGlyphSheetPage(painter, printer.logicalDpiX(), printer.logicalDpiY(), job.layout, job.font, page,
                                 pageLimitOf(settings)))
            break;
    }
    painter.end();
    return true;
}

void CKivrelView::StartPrintJob()
{
    PrintHost* host = PrintHost::Current();
    if (!host)
        return;
    QPrinter& printer = host->Printer();
    if (noPrinterSetUp(printer)) {
        KvMessageBoxId(kNoPrinterSetUpId, MB_ICONWARNING);
        return;
    }
    if (!outputFileUsable(printer))
        return;
    PrintSettings settings = host->PrintDialog().m_Settings;
    int count = 0;
    {
        CWaitCursor wait;
        count = CountPrintPages(printer);
    }
    if (count == 0)
        tellNothingToPrint();
    if (count <= 0)
        return;
    const auto [first, last] = pageSpan(settings, count);
    // A printer that refuses the job must not pass for a finished print, nor
    // spoil the next one.
    if (!PrintGlyphPages(printer, first, last)) {
        host->RenewPrinter();
        KvMessageBoxId(IDS_FAILED_TO_START_PRINT, MB_ICONWARNING);
    }
}

void CKivrelView::ShowPrintPreview()
{
    PrintHost* host = PrintHost::Current();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!host || !doc)
        return;
    QPrinter& printer = host->Printer();
    // Without a usable printer (a system printer that is not installed) there
    // is no page to lay out; without the main window the preview's buttons
    // have nowhere to report.
    if (!printer.isValid() || (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo(printer).isNull()) ||
        !host->MainWindow()) {
        KvMessageBoxId(IDS_COMMAND_FAILURE, MB_ICONWARNING);
        return;
    }
    const PrintSettings settings = host->PrintDialog().m_Settings;
    int count = 0;
    {
        CWaitCursor wait;
        count = CountPrintPages(printer);
    }
    if (count == 0) {
        tellNothingToPrint();
        return;
    }
    const auto [first, last] = pageSpan(settings, std::max(count, 0));
    auto job = std::make_shared<SheetJob>(makeSheetJob(*doc, settings, host->GaijiFileOpened(), printer));
    auto* preview = new CPreviewView2(
        printer, first, last,
        [job](QPainter& painter, QPrinter& device, int page) {
            PaintGlyphSheetPage(painter, device.logicalDpiX(), device.logicalDpiY(), job->layout, job->font, page, 0);
        },
        host->MainWindow(), this);
    m_pPreview = preview;
    preview->show();
}
