#pragma once
// Counting the instructions a program runs, start to exit, under valgrind's
// callgrind: a count a busy machine leaves alone, unlike elapsed or
// processor time.

#include <QString>
#include <QStringList>

// valgrind's path; empty when it is not installed.
QString FindValgrind();

// The instructions `program` ran, from callgrind's totals; -1 when it failed
// or left no count. `scratch` is a folder for callgrind's output file.
double CountInstructions(const QString& valgrind, const QString& program, const QStringList& arguments,
                         const QString& scratch);
