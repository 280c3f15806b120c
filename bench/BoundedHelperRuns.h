#pragma once
// A benchmark's helper program beside the same program of another build:
// each run a fresh process, offscreen with a private profile, its address
// space bounded so that a side that would take the machine's memory stops
// instead; the two sides take turns.

#include "PrivateProfile.h"

#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

// The fields the program printed on one line, split at spaces; empty when
// it failed, stopped or ran past `timeoutMs`. The bound is the environment
// variable `limitVariable` in MB (4,096 unless set).
inline QList<QByteArray> RunBoundedHelper(const QString& program, const QStringList& arguments,
                                          const char* limitVariable, int timeoutMs)
{
    static QTemporaryDir profile;
    QProcess process;
    process.setProcessEnvironment(PrivateProfileEnvironment(profile));
    const int mb = qEnvironmentVariableIsSet(limitVariable) ? qEnvironmentVariableIntValue(limitVariable) : 4096;
    const rlim_t limit = rlim_t(std::max(mb, 256)) << 20;
    process.setChildProcessModifier([limit] {
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_AS, &bound);
    });
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput().trimmed().split(' ');
}

// One round per iteration: our side (run(false)) and, with `beside`, the
// other build's (run(true)), each going first in every other round.
template <class Run>
void TakeTurns(benchmark::State& state, bool beside, Run run)
{
    bool besideFirst = false;
    for (auto _ : state) {
        if (besideFirst && beside)
            run(true);
        run(false);
        if (!besideFirst && beside)
            run(true);
        besideFirst = !besideFirst;
    }
}
