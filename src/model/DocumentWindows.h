#pragma once
// What the font document asks of the windows and dialogs around it, other
// than the views that show its glyphs (GlyphViewLink.h): the character table,
// the related-character and preview windows, the code-entry dialogs, the
// property sheets and the collection-face dialog. The application installs
// the windows' own implementation at start-up; without one (tools, tests of
// the document alone) a quiet default answers: no window is open or opens,
// the new-font wizard finishes with what it was given and every other dialog
// is cancelled.

#include "formats/ByteReader.h"
#include "formats/GposRecords.h"
#include "formats/SfntDirectory.h"
#include "model/CharInfoValues.h"
#include "model/EditOptionValues.h"
#include "model/FontInfoValues.h"

#include "geometry/GlyphPoint.h"
#include "model/FilterSettings.h"
#include "platform/MessageService.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>
#include <memory>
#include <optional>

class CKivrelDoc;
class CCharData;
class QWidget;

// The code-entry dialog's values: in, the code kind (1 Shift-JIS, 2 JIS,
// 3 Unicode, 4 CID) and the vertical flag; out, those and the code (for
// kind 4 the CID, which the charset turns into a glyph) and its variation
// selector (0 none).
struct CharacterCodeEntry {
    int codeKind = 3;
    bool vertical = false;
    uint32_t code = 0;
    uint32_t selector = 0;
};

// The gaiji code picker's values: in, the gaiji font file name, the code
// kind of the display (0 Shift-JIS, otherwise Unicode), the glyph count, the
// document's file name and the starting code; out, the chosen code and the
// possibly changed kind.
struct GaijiCodeEntry {
    QString fontFile;
    int codeKind = 1;
    int glyphCount = 0;
    QString fileName;
    uint32_t code = 0;
};

// The new-font wizard's values: the character collection (0 Adobe-Japan1-3,
// 1 Adobe-Japan1-4, 2 Adobe-Japan1-7), the base line and the names.
struct NewFontValues {
    int kind = 0;
    int ascent = 880;
    int descent = 120;
    QString fullNameJapanese;
    QString fullNameEnglish;
    QString copyrightJapanese;
    QString copyrightEnglish;
    QString version;
};

// The font-file check's modeless progress window; it closes when destroyed.
// Its cancel button reaches the check through the main frame, which sets
// the document's cancel flag.
class CFileCheckProgressWindow {
public:
    virtual ~CFileCheckProgressWindow();
    virtual void SetProgress(int glyph, int percentage) = 0;
};

class CDocumentWindows {
public:
    virtual ~CDocumentWindows();

    // ---- The character table (the main frame's, when open) ----
    // Adds the glyph of the code to the created characters; true when added.
    virtual bool AddCreatedChar(int codeKind, uint32_t code, bool vertical);
    // Removes every entry of the glyph; true when one was removed.
    virtual bool RemoveCreatedChar(uint16_t glyph);
    // Rebuilds the table's display after entries were added or removed.
    virtual void RefreshCharTableLayout();

    // ---- Floating windows of the document; each deletes itself when closed ----
    // Opens the related-character window on a character; null when none opened.
    virtual QWidget* OpenRelatedWindow(uint32_t unicode);
    // The related-character window follows the character.
    virtual void SetRelatedCharacter(QWidget* window, uint32_t unicode);
    // Opens the preview window of the font; null when none opened.
    virtual QWidget* OpenPreviewWindow(const QString& fontName);
    // The preview takes the current character and repaints.
    virtual void RefreshPreview(QWidget* window);

    // ---- Dialogs; each returns true when the user confirmed ----
    virtual bool AskCharacterCode(CharacterCodeEntry& entry, QWidget* parent);
    virtual bool AskGaijiCode(GaijiCodeEntry& entry);
    // The font-information sheet; the gaiji mode shows fewer pages.
    virtual bool EditFontInfo(FontInfoValues& values, bool gaijiMode);
    // The kerning sheet on the glyph; horizontalOnly for Latin fonts.
    virtual bool EditKerning(CKivrelDoc& document, int glyph, bool horizontalOnly);
    virtual bool RunNewFontWizard(NewFontValues& values);
    // The face of a collection (header read) to open; nullopt when cancelled
    // or when a face is damaged (the user was told).
    virtual std::optional<uint32_t> ChooseCollectionFace(const SfntCollection& collection, const ByteReader& file);

    // ---- The font-file check ----
    // Opens the check's progress window; null (the default) runs the check without one.
    virtual std::unique_ptr<CFileCheckProgressWindow> OpenFileCheckProgress();

    // ---- SVG files: read and written by the exchange wing ----
    // The SVG file to import into a glyph, or to export one to (file dialogs
    // filtered on *.svg); empty when cancelled (the default).
    virtual QString AskSvgImportPath(QWidget* parent);
    virtual QString AskSvgExportPath(QWidget* parent);
    // Reads an SVG drawing scaled to the font's ascent plus descent: the
    // contours to append (cleaned, every point selected) and the drawing's
    // width in font units. False (the default) when the file can't be read,
    // is not well-formed or does not fit the glyph's 16-bit fields; `refusal`
    // then names the limit the drawing went past, or stays empty.
    virtual bool ReadSvgOutline(const QString& path, uint16_t ascent, uint16_t descent,
                                std::vector<CGlyphPoint>& points, uint16_t& advanceWidth, QString& refusal);
    // The SVG file text of an outline; empty (the default) when none can be made.
    virtual QByteArray MakeSvgText(const std::vector<CGlyphPoint>& outline, uint16_t advanceWidth, uint16_t ascent,
                                   uint16_t descent);

    // ---- Edit menu, outline filters and point commands ----
    // The bold/thin amount dialog (1..9); true on OK.
    virtual bool AskBoldThinAmount(int& amount);
    // The filters' settings dialogs; `run` when the filter runs right after OK.
    virtual bool EditThicknessFilterSettings(ThicknessFilterSettings& settings, bool run);
    virtual bool EditHollowFilterSettings(HollowFilterSettings& settings, bool run);
    // The number entry dialog of a point's coordinates.
    virtual bool AskPointCoordinates(int& x, int& y);
    // When the active glyph frame shows its point table: commits its pending
    // edit and opens its editor on the point's x cell. False (the default)
    // when no table is shown.
    virtual bool EditPointInTable(int point);
    // Moves one point of the glyph to (x, y), its handles along; false when
    // refused (the default: the editor is not there to do it).
    virtual bool MovePointWithHandles(CCharData& glyph, int point, int x, int y);
    // ---- Exports of the exchange wing: the command's dialog and files ----
    // The one-character web font of the glyph; `code` is the glyph's
    // Unicode value (0 when it has none). The default writes nothing.
    virtual void ExportWebFont(CKivrelDoc& document, uint16_t glyph, uint32_t code, bool gaijiMode);
    // The character-list PDF and text file of the font. The defaults write nothing.
    virtual void MakeCharListPdf(CKivrelDoc& document);
    virtual void MakeCharListText(CKivrelDoc& document);

    // ---- The point table of the active glyph window ----
    // Refreshes it after an outline change; with commit, its pending edit is
    // applied first. Nothing when no glyph window shows its table.
    virtual void RefreshActivePointTable(bool commitEdit);
    // ---- Editing options ----
    // Runs the options sheet (caption "編集オプション") on the values; its
    // Apply and OK hand the edited values to the document's
    // m_PendingOptions and post WM_USER+107 to the main window. The default
    // shows nothing.
    virtual void RunOptionSheet(CKivrelDoc& document, const EditOptionValues& values);


    // ---- The embedded-bitmap window of the active glyph window ----
    // Whether that glyph window has its window open (false by default), and
    // closing it when open, else opening one (nothing by default).
    virtual bool HasEmbeddedBitmapWindow() const;
    virtual void ToggleEmbeddedBitmapWindow();

    // ---- Character information ----
    // Runs the character-information sheet (title "文字情報の設定") on the
    // filled values; its Apply and OK leave the values in the document's
    // m_PendingCharInfo and post WM_USER+106. The default shows nothing.
    virtual void RunCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill);

    // ---- Proportional-metrics list ----
    // Runs the read-only list of the font's palt and vpal entries on copies
    // of the two stores. The default shows nothing.
    virtual void RunPropoMetricsList(CKivrelDoc& document, std::vector<GPOS_palt> palt, std::vector<GPOS_vpal> vpal);

    // ---- Glyphs of the family name from an installed font ----
    // The font dialog with the explanation `text` above the lists, starting
    // on `faceName`; the family chosen, nullopt when cancelled (the default).
    virtual std::optional<QString> ChooseNameGlyphFont(const QString& text, const QString& faceName);
    // Appends the character's outline in that installed face, one em tall,
    // to the glyph as the selection; false (the default) when it cannot.
    virtual bool InsertInstalledFontOutline(CKivrelDoc& document, int glyph, const QString& faceName, uint32_t code);

    // ---- Glyph files of the File menu's import and export commands ----
    // Each dialog answers false (the default: cancelled) or the chosen path
    // with its check box: write the advance width, trace the bitmap at once,
    // include sub-folders.
    virtual bool AskCsvExportPath(QString& path, bool& saveWidths);
    virtual bool AskCsvImportPath(QString& path);
    virtual bool AskEmfImportPath(QString& path);
    virtual bool AskBitmapImportPath(QString& path, bool& autoTrace);
    virtual bool AskImportFolder(QString& folder, bool& includeSubfolders);
    // The glyph CSV file: writing shows its own errors; reading appends to
    // `destination` (which must end with a closed contour), sets the advance
    // when the file gives one, and puts the message that says why it read
    // nothing into `refusal`. False (the default) when nothing was written
    // or read.
    virtual bool WriteGlyphCsv(const QString& path, const std::vector<CGlyphPoint>& outline, int advanceWidth);
    virtual bool ReadGlyphCsv(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                              MessageRequest& refusal);
    // Bitmap files through the main frame: traced into the active glyph
    // window's glyph, or opened in a bitmap window. False (the default)
    // when the image could not be opened.
    virtual bool TraceBitmapFile(const QString& path);
    virtual bool OpenBitmapFile(const QString& path);
    // Hands the glyph to the export plug-in of that index in the
    // application's list; nothing (the default) when there is no such
    // plug-in or it can't be run.
    virtual void RunExportPlugIn(CKivrelDoc& document, uint16_t glyph, int plugInIndex);
};

// The windows in force: the application's, or the quiet default.
CDocumentWindows& KvDocumentWindows();
// Installs an implementation (null: the default again) and returns the
// previous one (null when it was the default). The caller keeps ownership.
CDocumentWindows* InstallDocumentWindows(CDocumentWindows* windows);

// The active glyph window's point table after an outline change: Refresh
// recomputes its rows; Sync first applies the pending edit of its cell.
void RefreshActivePointTable();
void SyncActivePointTable();
