#pragma once
// What every fuzz driver needs once per process: a headless application, a
// private settings folder and a message service that answers at once.

#include <QString>

// Sets the process up; safe to call more than once.
void InitFuzzProcess();
// A folder of the process's own for files the drivers write.
QString FuzzScratchFolder();
