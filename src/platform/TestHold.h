#pragma once
// A place where the process tests may stop the program to change its
// surroundings at a known moment (a font file written over while the open
// holds it). Only where a test sets the environment variable: a normal run
// never waits here.

// When the variable names a named pipe (FIFO), waits until a test has opened
// it for writing and closed it again; returns at once otherwise.
void HoldWhileATestAsks(const char* variable);
