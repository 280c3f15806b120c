#pragma once
// The frame of a bitmap document: an imported scan that is retouched and
// traced into an outline. Around the document's view it holds the bar at its
// top (magnification and the trace buttons), the bitmap tool bar, which docks
// on the left side only, and the floating font tool bar of the text tool.
// Every bitmap frame opens at the one size they share (BitmapFramePlacement).

#include "app/TabbedChildFrame.h"

class CFontBitmapView;
class CImpBmpToolBarSubitem;
class CSubitemToolBar;
class QComboBox;
class QFontComboBox;
class QMainWindow;
class QToolBar;

class CChildFrameBmp : public CTabbedChildFrame {
    Q_OBJECT
public:
    // Ids of the top bar's controls (dialog template 210).
    enum BarId : unsigned {
        ZoomCombo = 1105,
        OkButton = 1101,
        CancelButton = 1102,
        TraceButton = 1103,
        EditBitmapButton = 32960,
        OptionsButton = 1104,
    };
    static constexpr int kDialogBarId = 210;
    static constexpr int kBitmapToolBarId = 472;
    static constexpr int kFontToolBarId = 465;

    explicit CChildFrameBmp(QWidget* parent = nullptr);
    ~CChildFrameBmp() override;

    void OnCreateClient(CView* view) override;

    // The text tool's font bar: 0 hides it; otherwise it floats 100 x 100 at
    // the frame's client point (10, -60) and shows.
    void ShowToolPane(int flag);

    QWidget* dialogBar() const { return m_dialogBar; }
    QComboBox* zoomCombo() const { return m_zoomCombo; }
    CSubitemToolBar* bitmapToolBar() const { return m_bitmapToolBar; }
    QToolBar* fontToolBar() const { return m_fontToolBar; }
    QFontComboBox* fontNameBox() const { return m_fontNameBox; }
    QComboBox* fontSizeBox() const { return m_fontSizeBox; }
    // The option strip under the tool buttons.
    CImpBmpToolBarSubitem* toolStrip() const { return m_toolStrip; }
    QMainWindow* dockHost() const { return m_dockHost; }
    CFontBitmapView* bitmapView() const;

    // Enables and checks the bar's buttons and the tool buttons as their
    // handlers say; runs in the main frame's idle round.
    void UpdateBarControls();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // While the document traces the window stays: キャンセル stops the trace.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateDialogBar();
    CSubitemToolBar* CreateBitmapToolBar(int buttonPixels);
    QToolBar* CreateFontToolBar();
    void RunCommand(unsigned id);
    // The font bar's boxes hand their choice to the view and show its font.
    void ConnectFontBoxes();
    void ShowViewFont();

    QMainWindow* m_dockHost = nullptr;
    QWidget* m_dialogBar = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    CSubitemToolBar* m_bitmapToolBar = nullptr;
    QToolBar* m_fontToolBar = nullptr;
    class QFontComboBox* m_fontNameBox = nullptr;
    QComboBox* m_fontSizeBox = nullptr;
    QString m_sizeListFace; // the face the size list was built for
    CImpBmpToolBarSubitem* m_toolStrip = nullptr;
};
