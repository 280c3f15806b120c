#pragma once
// Lets SIGTERM and SIGINT end the program as its exit command does: the main
// window closes, asking first about unsaved documents (Cancel keeps the
// program running), so that a session logout or a script closing the editor
// neither loses changes silently nor dies mid-way, and the shared memory
// records and temporary files are cleaned up.

class QObject;

void InstallQuitOnTerminationSignals(QObject* parent);
