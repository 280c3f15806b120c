#pragma once
// Switching the child windows of the main frame between tabs and free windows.

class QMdiArea;

// Switches tabs on or off. Tabs go on only when at least two child windows
// exist. Returns whether the state changed; the frame then recalculates its
// layout.
bool SetMdiTabs(QMdiArea& area, bool on);
bool MdiTabsOn(const QMdiArea& area);
