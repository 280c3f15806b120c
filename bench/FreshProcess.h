#pragma once
// Running a small benchmark program as a fresh process: the numbers it prints
// on one line, and the time of the whole run.

#include <QList>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

struct FreshProcessRun {
    // The fields the program printed, split at spaces; empty on failure.
    QList<QByteArray> fields;
    double wholeMicros = -1;
};

inline FreshProcessRun RunFreshProcess(const QString& program, const QStringList& arguments)
{
    FreshProcessRun run;
    QProcess process;
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return run;
    run.wholeMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    run.fields = process.readAllStandardOutput().trimmed().split(' ');
    return run;
}

// Milliseconds of processor time the children that have finished have spent.
inline double ChildrenProcessorMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
