#pragma once
// The floating preview window of the font document: a top-level window with
// a locked tool bar over the preview page (CGlyphPreviewView), to which it
// forwards the page commands. The document opens it, refreshes it when the
// edited glyph changes, and closes it with the font. Two settings ("bTopMost",
// "bHidesOnDeactivate" in "GlyphPreviewWnd") keep it above other windows and
// hide it while another program is active.

#include <QMainWindow>

#include <functional>
#include <map>

class CKivrelDoc;
class CGlyphPreviewView;
class QAction;
class QToolBar;

class CGlyphPreviewWnd : public QMainWindow {
    Q_OBJECT
public:
    // Command ids of the preview.
    enum : int {
        ID_SHOW_SAVE_MENU = 33084,
        ID_OPEN_LAYOUT = 33085,
        ID_MODE_SELECT = 33086,
        ID_MODE_LAST = 33090,
        ID_DELETE = 33091,
        ID_PROPERTIES = 33092,
        ID_HELP = 33093,
        ID_CUT = 33095,
        ID_COPY = 33096,
        ID_PASTE = 33097,
        ID_SELECT_ALL = 33098,
        ID_DESELECT = 33099,
        ID_CLEAR_CHARS = 33100,
        ID_SAVE_DEFAULT = 33101,
        ID_SAVE_AS = 33102,
    };

    CGlyphPreviewWnd();
    ~CGlyphPreviewWnd() override;

    // Creates the tool bar and the page for the document, near the corner of
    // the main window's monitor and inside it; false on failure.
    bool CreatePreviewWindow(CKivrelDoc* doc, const QWidget* mainFrame, QSize toolBarIconSize = QSize(16, 16));
    // Shows the window at its saved placement, or where it was created.
    void RestoreWindowPlacement();
    // Takes the edited glyph and repaints.
    void UpdateCurrentChar();
    // The settings dialog; the new values apply at once and are stored.
    void OpenSettings();
    void SetTopMost(bool topMost);

    CGlyphPreviewView* View() const { return m_pView; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* Action(int id) const;
    bool TopMost() const { return m_bTopMost; }
    bool HidesOnDeactivate() const { return m_bHidesOnDeactivate; }

    // The placement hooks of the application: read (false when none is
    // saved or it is incomplete) and written when the window closes.
    std::function<bool(QWidget&)> m_applySavedPlacement;
    std::function<void(const QWidget&)> m_savePlacement;
    // Opens the program's help on the preview; none when not set.
    std::function<void()> m_help;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the window on the main window's monitor where it first opens,
    // before a saved placement is applied.
    void PutAtFirstPlace(const QWidget* mainFrame);
    void CreateToolBar(QSize iconSize);
    void CreateCommands();
    QAction* AddCommand(int id, const QString& prompt, const QString& icon, std::function<void()> run);
    void UpdateCommands();
    void ShowSaveMenu();
    void FollowApplicationState(Qt::ApplicationState state);

    CGlyphPreviewView* m_pView = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::map<int, QAction*> m_actions;
    bool m_bTopMost = false;
    bool m_bHidesOnDeactivate = false;
};
