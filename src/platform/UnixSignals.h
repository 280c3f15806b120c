#pragma once
// Lets SIGTERM and SIGINT end the program through its normal quit path, so that
// a session logout or a script closing the editor still cleans up (shared
// memory records, temporary files) instead of dying mid-way.

class QObject;

void InstallQuitOnTerminationSignals(QObject* parent);
