#pragma once
// Starting further processes of the program and waiting for one to end.

#include <QString>

#include <cstdint>

// Starts another process of this program, with the argument when one is given
// (a path or one of "/NewFile", "/FileCopy", "/MakeMiddleFile"). The argument
// goes as one argument, never through a shell. The new copy opens on the
// monitor of the window the command came from. Failure is not reported.
void StartNewInstance(const QString& argument = QString());
// Starts a new copy that waits for this one to end ("/WaitTerminate <pid>");
// the caller then closes this copy.
void RestartApplication();
// Waits until the process ends, at most timeoutMs. True when it has ended (or
// never existed, or is this very process); false on time-out.
bool WaitForProcessEnd(int64_t pid, int timeoutMs);
