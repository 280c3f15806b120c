#pragma once
// What every fuzz driver needs once per process: a headless application, a
// private settings folder and a message service that answers at once.

#include <QString>

#include <cstddef>
#include <cstdint>

// Sets the process up; safe to call more than once.
void InitFuzzProcess();
// How many message boxes the process has answered so far: a driver tells
// a refusal with a message from a silent failure.
int FuzzMessageCount();
// A folder of the process's own for files the drivers write.
QString FuzzScratchFolder();
// Writes the input to a file of that name in the scratch folder (the name's
// extension picks the reader); its path, or an empty string when it could
// not be written.
QString WriteFuzzInput(const uint8_t* data, size_t size, const QString& name);
