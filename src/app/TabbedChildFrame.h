#pragma once
// Base of the bitmap and embedded-bitmap child frames: what they share with
// the main frame's tabs. A frame opened while the active child window is
// maximised brings the tabs on; minimising or restoring a free frame asks
// for free windows, maximising it for tabs (the main frame decides, by the
// number of windows, once the change is over); the states the tabs
// themselves give their windows ask nothing. Moving or resizing repaints the
// main window's background text.

#include "platform/MDIChildWnd.h"

class CTabbedChildFrame : public CMDIChildWnd {
    Q_OBJECT
public:
    explicit CTabbedChildFrame(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Shown at least once: resizes before that are the framework's own.
    bool WasShown() const { return m_bShown; }

private:
    bool m_bShown = false;
    // The active child window was maximised when this frame was made.
    bool m_bOpenTabbed = false;
};
