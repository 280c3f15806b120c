#pragma once
// The message pump of long jobs. Jobs run on the user-interface thread and call
// this every so often so that windows repaint and the Cancel button works.
// Commands that arrive meanwhile are routed as usual, so a job must keep
// re-entrancy in mind (the main frame swallows commands while a save runs).

// Handles every pending event, then runs the application's idle processing
// until it has no more work. Returns 0 when the application is quitting (the
// job should stop; the main loop still ends), else 1.
int PumpPendingMessages();
