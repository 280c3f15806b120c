#pragma once
// The character table: a floating window that shows every glyph of the open
// font as a grid of cells ordered by code (Shift-JIS, JIS, Unicode or CID),
// or only the created characters, the font's vertical forms or the
// characters of a text file, and opens glyphs for editing from there. At
// most one per process; the main frame creates it for "文字一覧" and shows it
// with ShowAtSavedPlacement. It keeps its settings and placement in the
// settings store and saves them when it closes.
//
// The layout arithmetic lives in CCharTableLayout (m_layout); this class
// reads the settings, lays out the bar and scroll bars, paints through a
// back buffer of the client size and turns the user's input into layout
// changes and glyph openings.

#include "chartable/CharTableFonts.h"
#include "chartable/CharTableLayout.h"
#include "chartable/CharTableSettings.h"
#include "platform/CmdTarget.h"
#include "platform/ColorRef.h"
#include "platform/GlyphNumberSharing.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCharTableDialogBar;
class CSubCharTableWnd;
class QContextMenuEvent;
class CCharTableListCtrl;
class CPopupText;
class QMenu;
class QTimer;
class CKivrelDoc;
class FreeTypeFace;
class QPainter;
class QScrollBar;
struct CharTableCell;

class CCharTableWnd : public QWidget, public CCmdTarget {
public:
    explicit CCharTableWnd(CKivrelDoc* document, QWidget* parent = nullptr);
    ~CCharTableWnd() override;

    // ---- Entry points of the document and the main frame ----
    // Created-characters-only mode: adds the code's glyph; true when added.
    bool AddCreatedChar(int codeKind, uint32_t code, int vertical);
    // Created-characters-only mode: removes every entry of the glyph.
    bool RemoveCreatedChar(uint16_t glyph);
    // Created-characters-only mode: the rows and scroll bars after the lists changed.
    void RefreshLayout();
    // Scrolls the glyph into view (it is not selected; open glyphs are highlighted).
    void GoToGlyph(uint16_t glyph);
    void GoToActiveViewGlyph();
    void ShowAtSavedPlacement();

    // ---- Layout and input (public for the tests that drive them) ----
    CCharTableLayout& layout() { return m_layout; }
    const CCharTableLayout& layout() const { return m_layout; }
    CCharTableDialogBar* dialogBar() const { return m_dialogBar; }
    QScrollBar* verticalBar() const { return m_vBar; }
    QScrollBar* horizontalBar() const { return m_hBar; }
    // The client area below the bar and beside the scroll bars, in window coordinates.
    QRect TableRect() const;
    // The cell's rectangle (whole row height) in window coordinates.
    QRect CellRect(int column, int row) const;
    bool HitTestClick(int x, int y, bool doubleClick);
    void UpdateScrollBars();
    void OnCodeKindChange(int item);
    void OnRangeChange(int item);
    void OnDisplayModeChange(int item);
    void OnDispOnlyCreatedChar();
    void OnViewWhenScroll();
    void OnSettings();
    void OnSpecifyChar();
    // A drop of files: one ".txt" file asks and then shows its characters.
    void DropFiles(const QStringList& paths);
    bool IsShowSampleChecked() const;
    bool IsAnotherWndChecked() const;
    bool IsSampleBandShown() const;
    // Whether a sample is the sample face's glyph of the glyph's CID (the font
    // and the face both Adobe-Japan1); else it is drawn through its character.
    bool SamplesByCid() const;
    // By the font's glyph, the sample face's glyph of the same CID, 0 where
    // the face has none; empty when the samples go by character.
    std::vector<uint16_t> SampleGlyphsByCid() const;
    // The glyph's character with its variation selector; empty without one.
    QString GlyphCharacterText(uint16_t glyph) const;
    // Paints the whole table into a painter on an image of the window's size.
    virtual void DrawTable(QPainter& painter);

    // Settings and state (the members the painters read).
    CharTableSettings m_settings;
    QString m_strSampleFontName;
    SampleFaces m_sampleFaces; // the families that draw the sample face's characters
    bool m_bSamplePSOpenType = false;
    FaceCids m_sampleCids; // of the face that draws the samples
    bool m_bAntialias = true;
    bool m_bNoVertMode = false;
    int m_nGlyphBaseline = 0;
    int m_nSampleBaseline = 0;
    int m_nHeaderCharWidth = 8;
    int m_nHeaderLineHeight = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ---- Creation (CharTableWnd.cpp) ----
    void ReadSettings();
    void ChooseSampleFont();
    void CreateBar();
    void FillCodeKindCombo();
    void ReadModeSettings();
    void SaveSettingsOnClose();
    bool SampleBoxAllowed() const;
    // ---- Metrics ----
    void CalcCellMetrics();
    void CalcSampleMetrics();
    void UpdateLabelFonts();
    void CalcGridOrigin();
    void FitWidthToTable();
    QFont GothicFont(int pixelSize, bool bold = false) const;
    // ---- Range and display-mode combos ----
    void FillRangeCombo();
    void SyncRangeCombo();
    void UpdateRangeComboVisibility();
    void FillDisplayModeCombo();
    void RelayoutKeepingCode(uint32_t code);
    // ---- Scrolling ----
    void ScrollRows(int rows);
    void SetTopRow(int row);
    void OnVerticalAction(int action);
    // The commands of the cell's pop-up menu and of the bar's menu button
    // (CharTableMenus.cpp).
    void AddMenuCommands();
    // The bar's menu button: its menu differs in list mode.
    QMenu* CreateBarMenu();
    void ShowBarMenu();
    // ---- Opening glyphs ----
    void OpenGlyph(uint32_t code, int codeKind, uint16_t glyph);
    // ---- Painting (CharTablePaint.cpp) ----
    void DrawFrames(QPainter& painter);
    void DrawOpenGlyphCells(QPainter& painter);
    void DrawSamples(QPainter& painter);
    void DrawGlyphs(QPainter& painter);
    void DrawTableHeaders(QPainter& painter);
    void DrawCodeLabels(QPainter& painter);
    void DrawEmptyCodeMark(QPainter& painter, int x, int g);
    void DrawCellMarks(QPainter& painter, const CharTableCell& cell, int x, int g);
    void DrawInstalledGlyph(QPainter& painter, uint16_t glyph, int x, int g);
    // The document's own face as installed, opened on first use.
    FreeTypeFace& DocumentFace();
    QString SampleText(const CharTableCell& cell) const;
    uint32_t CellUnicode(const CharTableCell& cell) const;
    int RowTop(int row) const;
    int GlyphBandTop(int row) const;
    void ForEachVisibleCell(const std::function<void(int column, int row, const CharTableCell& cell)>& visit) const;

    CKivrelDoc* m_pDoc;
    CCharTableLayout m_layout;
    CCharTableDialogBar* m_dialogBar = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QImage m_memBitmap;
    QFont m_headerFont;
    QFont m_codeLabelFont;
    QFont m_smallLabelFont;
    std::unique_ptr<FreeTypeFace> m_installedFace; // opened on the first glyph drawn from it

    // ---- List mode and the carousel (CharTableListMode.cpp) ----
public:
    CCharTableListCtrl* listCtrl() const { return m_listCtrl; }
    // Fills the list's rows for the current modes; keepSort keeps the
    // header's sort, else a default column (-1 none) is sorted ascending.
    void BuildListItems(bool keepSort, int defaultSortColumn);
    // Switches list mode: the window is re-created in the other mode.
    void OnListMode();
    void StartCarousel();
    void InvalidateCarousel();
    // The strip below the bar: an eighth of the height, at least 80 px.
    QRect CarouselRect() const;
    int CarouselTick() const { return m_nCarouselTick; }
    int m_nCarouselItem = -1;
    int m_nSelectedListItem = 0;
    // The label beside the dragged scroll thumb (CharTableThumbPopup.cpp).
    CPopupText* thumbPopup() const { return m_popupText.get(); }

private:
    void CreateListCtrl();
    void LayoutListMode();
    void OpenListItem(int item);
    void GoToListGlyph(uint16_t glyph);
    void OnCarouselTick();
    void DrawCarousel(QPainter& painter);
    void DrawCarouselGlyph(QPainter& painter, int x, int y, int z, uint16_t glyph, COLORREF colour);
    void ShowThumbPopup();
    void HideThumbPopup();
    CCharTableListCtrl* m_listCtrl = nullptr;
    QTimer* m_carouselTimer = nullptr;
    int m_nCarouselTick = 0; // 0 at rest, 1..10 while the strip slides
    std::unique_ptr<CPopupText> m_popupText;

    // ---- Cell commands of the context menu (CharTableCellCommands.cpp) ----
public:
    // The character the cell commands act on: the cell of the last context
    // menu, or the list's selected item. codeKind is Unicode in text-file
    // mode; in the plain CID table the code is the glyph itself.
    struct ChosenChar {
        uint32_t code = 0;
        uint32_t selector = 0;
        int codeKind = 0;
        uint16_t glyph = 0xFFFF;
    };
    bool GetChosenChar(ChosenChar& chosen) const;
    // The chosen glyph; 0xFFFF when nothing is chosen.
    uint16_t GetChosenCellGlyph() const;
    // Stores the cell under a client point for the menu; false (nothing
    // stored) off the grid or on a cell without a glyph.
    bool ChooseMenuCell(int x, int y);
    void OnCopy();
    bool OnUpdateCopy();
    void OnPaste();
    bool OnUpdatePaste() const;
    void OnShowHorizontal();
    int m_nMenuColumn = -1;
    int m_nMenuRow = -1;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CopyCellText(const ChosenChar& chosen);
    void CopyCellOutline(const ChosenChar& chosen);
    QString RichTextFaceName() const;

    // ---- Pop-up tables of alternates and variation sequences (CharTableSubTables.cpp) ----
public:
    void ShowGsubPopup(uint16_t glyph);
    void ShowIVSPopup(uint32_t unicode);
    // The pop-up while it is open; null otherwise.
    CSubCharTableWnd* OpenSubTable() const;

protected:
    bool event(QEvent* event) override;
    // The glyph picker turns these off: no corner marks, no open-glyph highlight.
    virtual bool ShowsGsubAlternateMarks() const { return true; }
    virtual bool ShowsIVSMarks() const { return true; }
    virtual bool ShowsOpenGlyphs() const { return true; }
    // After the code kind changed through the bar.
    virtual void OnCodeKindChanged() {}

private:
    // The corner marks of a clicked cell; false when the mark opens nothing.
    bool OpenGsubMark(const CharTableCell& cell);
    bool OpenIVSMark(const CharTableCell& cell);
    void ShowSubTable(QPointer<CSubCharTableWnd>& slot, const std::function<CSubCharTableWnd*()>& create);
    QPointer<CSubCharTableWnd> m_gsubSubTable;
    QPointer<CSubCharTableWnd> m_ivsSubTable;

    // ---- The glyph picker's variant of the table (SelectGlyphTableWnd.cpp) ----
protected:
    struct PickerMode {
        bool picker = false;
        bool noVertMode = false;
    };
    // The picker's table: never in list mode, without the vertical-writing
    // display unless it picks vertical forms, a window of its own.
    CCharTableWnd(CKivrelDoc* document, QWidget* parent, PickerMode mode);
    bool m_bPickerMode = false;
    friend class SelectGlyphTableWnd;
    friend class CSubCharTableWnd;
};
