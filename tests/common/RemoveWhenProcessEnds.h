#pragma once
// A folder of the test program's own that goes when the program ends, however
// it ends: a test that dies of a signal or runs past its time limit never
// comes back to the end of main, where the folder's owner would remove it.

class QString;

// Hands the folder to a small process of its own, made before any thread,
// that waits for this one to end and then removes it. Call it before
// QApplication exists.
void RemoveWhenProcessEnds(const QString& folder);
