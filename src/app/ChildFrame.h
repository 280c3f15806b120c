#pragma once
// The glyph child frame: the window in which one glyph of the font is shown
// and edited. It holds the code bar at its top and a splitter whose first
// pane is the point table (hidden at width 0 until asked for) and whose second
// is the editing view; it keeps the back/forward history of the glyphs it
// showed, tells the synchronised running copies which glyph it shows when it
// is activated, and records the placement that all glyph frames share.

#include "app/ChildFrameHistory.h"
#include "editor/GlyphFrameLink.h"
#include "platform/MDIChildWnd.h"

#include <QMenu>
#include <QPointer>

class CCharData;
class CCmdUI;
class CGridView;
struct ToolChoiceEffects;
class CKivrelDoc;
class CKivrelView;
class CKVLDialogBar;
class QSplitter;

class CChildFrame : public CMDIChildWnd, public CGlyphFrameLink {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    void OnCreateClient(CView* view) override;
    // The caption names the glyph (the view sets it); the document title never replaces it.
    void OnUpdateFrameTitle() override {}

    // The glyph view: the active view when it is one, else the second pane.
    CKivrelView* GetEditView() const;
    // 0 the point table, 1 the glyph view; null for any other index.
    CView* GetSplitterPane(int index) const;
    CKVLDialogBar* codeBar() const { return m_codeBar; }
    QSplitter* splitter() const { return m_splitter; }

    // ---- Point table ----
    void CommitPointTableEdit() override;
    void SetPointTableWidth(int width) override;
    void OnPointTable();
    bool IsPointTableShown() const { return m_bPointTable; }
    CGridView* pointTable() const { return m_pointTable; }
    // Refreshes the shown table after an outline change; with commit, its
    // pending edit is applied first.
    void RefreshPointTable(bool commit) override;
    CKivrelView* GetGlyphView() const override { return GetEditView(); }
    bool IsPointTableVisible() const override { return m_bPointTable; }
    void SetPointTableVisible(bool visible) override { m_bPointTable = visible; }

    // ---- History ----
    void PushViewHistory(int glyph) override;
    void AddRecentGlyph(int glyph);
    void OnHistoryBack();
    void OnHistoryForward();
    // Pops up the recently-shown menu under its button (not waiting for a choice).
    void OnRecentMenu();
    void OnRecentMenuItem(unsigned id);
    // The main frame's handler of a glyph change: the glyph shown goes on the
    // history unless the change came from back or forward.
    void OnGlyphShown(int glyph);
    const ChildFrameHistory& history() const { return m_history; }
    QMenu* recentMenu() const { return m_recentMenu; }

    // ---- Code bar, tools, activation, placement ----
    void SetCodeBarTexts(const GlyphCaptionTexts& texts) override;
    void BeginTemporaryScroll() override;
    void ShowToolPrompt(uint8_t tool) override;
    void HideFloatingPane() override;
    void BringCharListForward(int glyph) override;
    // The thick-pen window's entry, from the main frame.
    int GetThickPenSelection() const override;
    void OnMDIActivate(bool active);
    // 3 maximised, 2 minimised, 1 normal.
    int GetShowCommand() const;
    void RecordShowState();
    // The embedded-bitmap frame opened for this glyph window, closed with it.
    QPointer<QWidget> m_pEmbeddedBitmapFrame;

    // ---- Tools, display switches, zoom, wallpaper and template font ----
    void OnToolCommand(unsigned id);
    void OnUpdateToolCommand(CCmdUI* cmdUI);
    void OnDisplaySwitch(unsigned id);
    void OnUpdateDisplaySwitch(CCmdUI* cmdUI);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomStepUp();
    void OnZoomStepDown();
    void OnFitToWindow();
    void OnZoomCombo();
    void OnWallpaper();
    // The wallpaper from an image file; false (with the user told) when it
    // cannot be read, and nothing changes then.
    bool LoadWallpaper(const QString& path);
    void OnTemplateFont();
    // Makes a face the template font: its metrics, the setting, the switch.
    void ApplyTemplateFont(const QString& faceName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CKivrelDoc* GetKivrelDoc() const;
    void AddFrameCommands();
    void NavigateHistory(bool forward);
    void UpdateCodeBarButtons();
    void SendGlyphToSyncedCopies(int glyph) const;
    void ApplyRememberedSize();
    bool RemoveUntouchedCreatedChar();
    void PaintMainBackground() const;
    void AddToolCommands();
    void AddViewCommands();
    // The glyph the frame shows, with its view and document; null when any is missing.
    CCharData* ShownGlyph() const;
    void ApplyToolEffects(const ToolChoiceEffects& effects);
    void ClearGlyphSelection();
    int FontUnitsPerEm() const;

    CKVLDialogBar* m_codeBar = nullptr;
    QSplitter* m_splitter = nullptr;
    CGridView* m_pointTable = nullptr;
    CKivrelView* m_view = nullptr;
    QPointer<QMenu> m_recentMenu;
    ChildFrameHistory m_history;
    bool m_bPointTable = false;
    // Set by back and forward: the glyph change they cause is not a new entry.
    bool m_bHistoryNavigation = false;
    bool m_bShown = false;
    // The shared placement said maximised when the frame was made.
    bool m_bOpenMaximized = false;
};
