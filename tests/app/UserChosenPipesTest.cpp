// Every reader of a file the user names (an open or import dialog, a drop, a
// list or a setting) meets a named pipe that no one writes to: each must
// refuse it at once, never wait in open() for a writer that never comes.
// Should one wait, the pipe's watchdog opens the writing end after its
// deadline, the reader goes on with an empty file, and the row fails.

#include "common/MainWindowFixture.h"
#include "common/UnwrittenFifo.h"

#include "app/MacroText.h"
#include "bitmap/MonochromeImageLoad.h"
#include "chartable/TextCharFile.h"
#include "exchange/CopyCodeFile.h"
#include "exchange/FontJob.h"
#include "exchange/KVLCSVFile.h"
#include "exchange/SvgImport.h"
#include "formats/CsvFile.h"
#include "formats/SfntDirectory.h"
#include "platform/CodeConversion.h"
#include "platform/FilePrompt.h"
#include "sheets/KerningListFile.h"
#include "sheets/RefSideBearingDlg.h"
#include "sheets/SideBearingPresets.h"
#include "sysfonts/GaijiFile.h"
#include "sysfonts/GlyphPreviewView.h"

#include <QDir>

#include <functional>

namespace {

class UserChosenPipes : public SmallFontOnFrameTest {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install(m_previousPrompt);
        SmallFontOnFrameTest::TearDown();
    }
    // File prompts answer with this path.
    void AnswerPromptsWith(const QString& path)
    {
        m_previousPrompt = ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
    }

    ModalRunner<CFilePrompt>::Runner m_previousPrompt;
};

struct PipeReader {
    const char* name;
    // The pipe's file name: its extension picks the reader where the route
    // chooses by extension.
    const char* fileName;
    std::function<void(const QString& path)> read;
    // Named relative to the user data folder rather than anywhere.
    bool inUserData = false;
};

TEST_F(UserChosenPipes, EveryReaderOfAUserChosenFileRefusesAPipeWithoutWaiting)
{
    CKivrelDoc& doc = *m_doc;
    const PipeReader readers[] = {
        {"kerning list", "kern.csv",
         [](const QString& path) {
             KerningListRows list;
             ReadKerningListFile(path, list);
         }},
        {"comma-separated list", "list.csv", [](const QString& path) { CCSVFile().Open(path); }},
        {"glyph CSV import", "glyph.csv", [&](const QString& path) { doc.ImportGlyphCsv(path, true); }},
        {"glyph CSV reader", "points.csv",
         [](const QString& path) {
             std::vector<CGlyphPoint> outline;
             int advance = -1;
             ReadGlyphCsvFile(path, outline, advance, true);
         }},
        {"batch-copy code list", "codes.csv",
         [](const QString& path) {
             int kind = CodeKind::Unicode;
             std::vector<CopyCodeFile_CopyInfo> pairs;
             CCopyCodeFile::LoadCodeList(path, kind, pairs);
         }},
        {"batch-copy character list", "chars.txt",
         [](const QString& path) {
             std::vector<CCharCode> codes;
             ParseCharacterListFile(path, codes);
         }},
        {"guide lines", "lines.guide",
         [&](const QString& path) {
             AnswerPromptsWith(path);
             ASSERT_NE(doc.GetActiveEditView(), nullptr);
             doc.OnLoadGuideLines(*doc.GetActiveEditView());
         }},
        {"macro", "macro.js", [](const QString& path) { ReadMacroFile(path); }},
        {"reference side-bearing list", "sidebearings.txt",
         [](const QString&) {
             CRefSideBearingDlg dialog;
             dialog.m_strFileName = QStringLiteral("sidebearings.txt");
             dialog.show();
             dialog.close();
         },
         true},
        {"JPEG scan as a bitmap", "scan.jpg",
         [](const QString& path) {
             QString error;
             OpenImageAsBmp(path, error);
         }},
        {"PNG scan as a bitmap", "scan.png",
         [](const QString& path) {
             QString error;
             OpenImageAsBmp(path, error);
         }},
        {"JPEG scan opened in a bitmap window", "page.jpg", [this](const QString& path) { main().OpenBitmapDocument(path); }},
        {"PNG scan opened in a bitmap window", "page.png", [this](const QString& path) { main().OpenBitmapDocument(path); }},
        {"BMP scan opened in a bitmap window", "page.bmp", [this](const QString& path) { main().OpenBitmapDocument(path); }},
        {"SVG import", "drawing.svg", [&](const QString& path) { doc.ImportSvgFile(path, true); }},
        {"SVG reader", "outline.svg",
         [](const QString& path) {
             QString refusal;
             ReadSvgOutlineFile(path, 880, 120, &refusal);
         }},
        {"EMF import", "drawing.emf", [&](const QString& path) { doc.ImportEmfFile(path, true); }},
        {"font opened by its extension", "other.otf", [this](const QString& path) { main().OpenDocumentByExtension(path); }},
        {"Type 1 font opened by its extension", "other.pfb",
         [this](const QString& path) { main().OpenDocumentByExtension(path); }},
        {"font signature check", "sign.otf", [](const QString& path) { IsOpenTypeCffFile(path); }},
        {"MacBinary check", "mac.bin", [](const QString& path) { CKivrelDoc::IsMacBinary(path); }},
        {"font of a batch job", "source.ttf",
         [](const QString& path) {
             QByteArray bytes;
             ReadFontBytes(path, bytes);
         }},
        {"gaiji file check", "gaiji.kvl", [](const QString& path) { RefusalOfLinkFile(path); }},
        {"character-table text file", "table.txt",
         [](const QString& path) {
             std::vector<CTextCharInfo> chars;
             LoadTextFileChars(path, chars);
         }},
        {"preview layout", "layout.prev",
         [&](const QString& path) {
             CGlyphPreviewView preview(&doc, nullptr);
             preview.LoadLayoutFile(path, true);
         }},
    };
    QTemporaryDir folder;
    for (const PipeReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const QString name = QString::fromUtf8(reader.fileName);
        const QString path = reader.inUserData ? UserDataFilePath(name) : folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        UnwrittenFifo fifo(path, std::chrono::seconds(10));
        ASSERT_TRUE(fifo.Made());
        reader.read(path);
        EXPECT_FALSE(fifo.Released()) << "waited on the pipe";
        recorder().clear();
        settle();
    }

    // The open font's own file, replaced by a pipe, is refused by the file check.
    const QString fontPath = doc.GetPathName();
    ASSERT_TRUE(QFile::remove(fontPath));
    UnwrittenFifo fifo(fontPath, std::chrono::seconds(10));
    ASSERT_TRUE(fifo.Made());
    doc.OnFileCheck();
    EXPECT_FALSE(fifo.Released()) << "the file check waited on the pipe";
    recorder().clear();
}

} // namespace
