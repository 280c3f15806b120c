#pragma once
// Start-up timing: with KIVREL_QUIT_WHEN_SHOWN set in the environment, the
// program quits as soon as its main window has painted for the first time,
// so that a benchmark can time the start-up a user waits for.

class QWidget;

// Quits the application after the window's first paint when the variable is set.
void QuitAfterFirstPaintIfAsked(QWidget& window);
