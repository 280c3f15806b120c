#pragma once
// The main frame's bars: six docking tool bars, the two sub tool bars of the
// rectangle and ellipse variants, and the status bar. The frame calls
// SetUpMainFrameBars once while it is created. Every button's QAction carries
// its command id as data(); the frame routes the actions' triggers.

#include "app/DpiKinds.h"

#include <QList>
#include <QPoint>
#include <QSize>

class CMeterStatusBar;
class CSubToolBar;
class CViewToolBar;
class QAction;
class QMainWindow;
class QToolBar;

struct MainFrameBars {
    BarSizeKinds kinds;
    QToolBar* mainBar = nullptr;
    QToolBar* fileBar = nullptr;
    QToolBar* editBar = nullptr;
    CViewToolBar* viewBar = nullptr;
    QToolBar* drawingBar = nullptr;
    QToolBar* retouchBar = nullptr;
    CSubToolBar* rectangleBar = nullptr;
    CSubToolBar* ellipseBar = nullptr;
    CMeterStatusBar* statusBar = nullptr;

    // The six docking bars in the order of creation.
    QList<QToolBar*> dockingBars() const;
    // The button actions of every bar, sub tool bars included, that carry a
    // command id.
    QList<QAction*> commandActions() const;
    // The button actions of every bar bearing a command id.
    QList<QAction*> actionsFor(int command) const;
    QAction* action(int command) const;
    // The open font's units per em (0: none) for the zoom controls.
    void setFontUnitsPerEm(int em) const;
};

// Creates the bars on the frame with the button size of the kinds, hides the
// buttons that start hidden, docks the bars and installs the status bar.
MainFrameBars SetUpMainFrameBars(QMainWindow& frame, const BarSizeKinds& kinds);

// Whether a point of a button lies in its lower-right corner: the right 2/5
// of its width and the lower 2/5 of its height.
bool IsInButtonCorner(const QSize& buttonSize, const QPoint& pos);
