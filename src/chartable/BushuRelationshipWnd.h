#pragma once
// The related-character window: for the character of the glyph being
// edited, the characters of its groups and radical row drawn with the
// font's own glyphs, optionally with a system Mincho sample and the code.
// A click (or double click) opens a character's glyph. The document owns
// the object; closing only hides the window.

#include "chartable/BushuRelationshipLayout.h"
#include "chartable/BushuRelationshipSettings.h"
#include "platform/CmdTarget.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class CBushuRelationshipDialogBar;
class CKivrelDoc;
class FreeTypeFace;
class QPainter;
class QScrollBar;

class CBushuRelationshipWnd : public QWidget, public CCmdTarget {
public:
    CBushuRelationshipWnd();
    ~CBushuRelationshipWnd() override;

    // With create, builds the window for the document and the character
    // (Unicode); otherwise shows the character. False without a document.
    bool Update(bool create, uint32_t unicode, QWidget* mainFrame, int flags, CKivrelDoc* doc = nullptr);
    // Shows the window at the placement saved in "WindowPos".
    void ShowAtSavedPlacement();
    // Follows the character; drawOrder -1 keeps the order (1 Unicode, 0 Shift-JIS).
    void SetCharacter(uint32_t unicode, int drawOrder);

    uint32_t Character() const { return m_nCode; }
    const CBushuRelationshipLayout& Layout() const { return m_layout; }
    const BushuRelationshipSettings& Settings() const { return m_settings; }
    CBushuRelationshipDialogBar* Bar() const { return m_bar; }
    // The grid's list saved as text through a save dialog.
    void OnSaveAsText();
    // The settings dialog, then the new sizes and switches.
    void OnSetup();
    void OnToggleCode();
    void OnToggleOnlyCreated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectBar();
    void SetupFonts();
    void BuildList();
    void PutAtFirstPlace(const QWidget* mainFrame);
    void Relayout();
    void SyncScrollBars();
    QSize GridSize() const;
    void OpenCell(QPoint point);
    // The bar's menu button: its commands and their update rules.
    void AddMenuCommands();
    void ShowMenu();

    void DrawGrid(QPainter& painter, int width, int height);
    void DrawCell(QPainter& painter, int index, uint32_t code, int group);
    void DrawGlyph(QPainter& painter, uint32_t code, int left, int top);

    CKivrelDoc* m_pDoc = nullptr;
    QWidget* m_pMainFrame = nullptr;
    uint32_t m_nCode = 0;
    BushuRelationshipSettings m_settings;
    CBushuRelationshipLayout m_layout;
    CBushuRelationshipDialogBar* m_bar = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QImage m_backBuffer;
    QFont m_glyphFont;
    QFont m_sampleFont;
    QFont m_codeFont;
    int m_nGlyphBaseline = 0;
    bool m_bInitBar = false;
    std::unique_ptr<FreeTypeFace> m_installedFace;
};
