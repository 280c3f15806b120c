#pragma once
// The application the benchmarks that draw or open windows run in: made by
// the first of them to run, offscreen, and shared by the rest of the program.

#include <QApplication>

inline void EnsureBenchApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kivrel_bench";
    static char* argv[] = {name, nullptr};
    // Never deleted: torn down at exit, after Qt's per-thread font data has
    // gone, it would crash releasing the fonts a benchmark drew with.
    new QApplication(argc, argv);
}
