#pragma once
// The windows and dialogs the font document asks for, as this program has
// them: the character table of the main frame, the related-character and
// preview windows, the code-entry dialogs, the property sheets and the
// collection-face dialog.

#include "model/DocumentWindows.h"

class CAppDocumentWindows : public CDocumentWindows {
public:
    bool AddCreatedChar(int codeKind, uint32_t code, bool vertical) override;
    bool RemoveCreatedChar(uint16_t glyph) override;
    void RefreshCharTableLayout() override;

    QWidget* OpenRelatedWindow(uint32_t unicode) override;
    void SetRelatedCharacter(QWidget* window, uint32_t unicode) override;
    QWidget* OpenPreviewWindow(const QString& fontName) override;
    void RefreshPreview(QWidget* window) override;

    bool AskCharacterCode(CharacterCodeEntry& entry, QWidget* parent) override;
    bool AskGaijiCode(GaijiCodeEntry& entry) override;
    bool EditFontInfo(FontInfoValues& values, bool gaijiMode) override;
    bool EditKerning(CKivrelDoc& document, int glyph, bool horizontalOnly) override;
    bool RunNewFontWizard(NewFontValues& values) override;
    std::optional<uint32_t> ChooseCollectionFace(const SfntCollection& collection, const ByteReader& file) override;

    // The check's progress window, owned by the main frame; its cancel
    // button posts WM_USER+111 to the main frame.
    std::unique_ptr<CFileCheckProgressWindow> OpenFileCheckProgress() override;

    // SVG files through the exchange wing's reader and writer.
    QString AskSvgImportPath(QWidget* parent) override;
    QString AskSvgExportPath(QWidget* parent) override;
    bool ReadSvgOutline(const QString& path, uint16_t ascent, uint16_t descent, std::vector<CGlyphPoint>& points,
                        uint16_t& advanceWidth, QString& refusal) override;
    QByteArray MakeSvgText(const std::vector<CGlyphPoint>& outline, uint16_t advanceWidth, uint16_t ascent,
                           uint16_t descent) override;

    // The Edit menu's, the filters' and the point commands' dialogs, the
    // point table of the active glyph frame and the editor's point move.
    bool AskBoldThinAmount(int& amount) override;
    bool EditThicknessFilterSettings(ThicknessFilterSettings& settings, bool run) override;
    bool EditHollowFilterSettings(HollowFilterSettings& settings, bool run) override;
    bool AskPointCoordinates(int& x, int& y) override;
    bool EditPointInTable(int point) override;
    bool MovePointWithHandles(CCharData& glyph, int point, int x, int y) override;
    // The exchange wing's exports, their dialogs parented on the main window.
    void ExportWebFont(CKivrelDoc& document, uint16_t glyph, uint32_t code, bool gaijiMode) override;
    void MakeCharListPdf(CKivrelDoc& document) override;
    void MakeCharListText(CKivrelDoc& document) override;

    // The table of the main frame's active glyph frame.
    void RefreshActivePointTable(bool commitEdit) override;
    // The editing-options sheet, modal over the main window.
    void RunOptionSheet(CKivrelDoc& document, const EditOptionValues& values) override;

    bool HasEmbeddedBitmapWindow() const override;
    void ToggleEmbeddedBitmapWindow() override;

    void RunCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill) override;
    void RunPropoMetricsList(CKivrelDoc& document, std::vector<GPOS_palt> palt, std::vector<GPOS_vpal> vpal) override;

    // The name-glyph import's font dialog and the installed-font outline.
    std::optional<QString> ChooseNameGlyphFont(const QString& text, const QString& faceName) override;
    bool InsertInstalledFontOutline(CKivrelDoc& document, int glyph, const QString& faceName, uint32_t code) override;

    // Glyph files of the import and export commands (AppDocumentWindows_GlyphFiles.cpp):
    // the exchange wing's dialogs and CSV file, the main frame's bitmap windows.
    bool AskCsvExportPath(QString& path, bool& saveWidths) override;
    bool AskCsvImportPath(QString& path) override;
    bool AskEmfImportPath(QString& path) override;
    bool AskBitmapImportPath(QString& path, bool& autoTrace) override;
    bool AskImportFolder(QString& folder, bool& includeSubfolders) override;
    bool WriteGlyphCsv(const QString& path, const std::vector<CGlyphPoint>& outline, int advanceWidth) override;
    bool ReadGlyphCsv(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                      MessageRequest& refusal) override;
    bool TraceBitmapFile(const QString& path) override;
    bool OpenBitmapFile(const QString& path) override;
    // The application's plug-in list, run through the exchange wing.
    void RunExportPlugIn(CKivrelDoc& document, uint16_t glyph, int plugInIndex) override;
};
