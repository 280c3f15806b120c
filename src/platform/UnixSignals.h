#pragma once
// Lets SIGTERM, SIGINT and SIGHUP end the program as its exit command does:
// the main window closes, asking first about unsaved documents (Cancel keeps
// the program running), so that a session logout, a closed terminal or a
// script closing the editor neither loses changes silently nor dies mid-way,
// and the shared memory records and temporary files are cleaned up.
//
// A signal may arrive while a command waits in a modal box or a job pumps
// messages, with calls into a document or window still on the stack. The
// program then never closes anything there: the box ends as Cancel (so does
// each box opened after it, and a running macro gives way) and the exit
// command runs once control is back in the application's own event loop.

class QObject;

void InstallQuitOnTerminationSignals(QObject* parent);

// True from a termination signal's arrival until the program acts on it.
bool TerminationPending();

// A descriptor that turns readable once a termination signal has come, for
// a wait outside the event loop to watch (-1 before the signals are
// installed); the wait only looks, and leaves the signal to the loop.
int TerminationSignalDescriptor();

// A write beyond the file-size limit (RLIMIT_FSIZE) fails with EFBIG, which
// the program reports as it does a full disk, instead of ending the process.
void IgnoreFileSizeLimitSignal();
