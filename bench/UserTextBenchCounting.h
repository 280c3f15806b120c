#pragma once
// What the benchmarks of the reader of user text files share: counting the
// files read wrong of the files read, and reporting the two as counters.

#include "platform/Cp932.h"
#include "platform/UserText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <functional>

inline bool IsValidUtf8(const QByteArray& bytes)
{
    return DecodeUserTextNotingBadBytes(QByteArray("\xEF\xBB\xBF") + bytes).badBytesAt.empty();
}

struct WrongCount {
    int64_t wrong = 0;
    int64_t files = 0;
};

// With KIVREL_BENCH_LIST_WRONG set, each file read wrong is listed on
// standard error: its text, what it read as, and its bytes.
inline void CountWrong(const QString& text, const QByteArray& bytes, WrongCount& count)
{
    ++count.wrong;
    if (!qEnvironmentVariableIsSet("KIVREL_BENCH_LIST_WRONG"))
        return;
    const auto oneLine = [](QString t) { return t.replace(u'\n', u'|').toUtf8(); };
    fprintf(stderr, "%s -> %s  [%s]\n", oneLine(text).constData(), oneLine(DecodeUserText(bytes)).constData(),
            bytes.toHex(' ').constData());
}

// A code page 932 file is read right when its text comes back as written.
inline void CountCp932(const QString& text, WrongCount& count)
{
    const QByteArray bytes = Cp932::encode(text).value();
    if (IsValidUtf8(bytes))
        return;
    ++count.files;
    if (DecodeUserText(bytes) != text)
        CountWrong(text, bytes, count);
}

// A code page 932 file whose bytes are valid UTF-8 as well is read right
// when its text comes back as written; other files, and ASCII, which reads
// the same either way, are not counted here.
inline void CountCp932ValidBothWays(const QString& text, WrongCount& count)
{
    const QByteArray bytes = Cp932::encode(text).value();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
    if (ascii || !IsValidUtf8(bytes))
        return;
    ++count.files;
    if (DecodeUserText(bytes) != text)
        CountWrong(text, bytes, count);
}

// A damaged UTF-8 file is read right when it reads as UTF-8.
inline void CountUtf8(const QByteArray& bytes, WrongCount& count)
{
    ++count.files;
    const QString asUtf8 = DecodeUserText(QByteArray("\xEF\xBB\xBF") + bytes);
    if (DecodeUserText(bytes) != asUtf8)
        CountWrong(asUtf8, bytes, count);
}

// The lines of the help pages and string texts, without markup: real
// Japanese, which the benchmarks cut into words and lines.
inline QStringList ProgramTexts()
{
    const QDir resources(QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/../resources"));
    QString all;
    for (const QString& folder : {QStringLiteral("help"), QStringLiteral("strings")}) {
        const QDir dir(resources.filePath(folder));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("<[^>]*>"))) + u'\n';
        }
    }
    return all.split(u'\n');
}

inline void Report(benchmark::State& state, const std::function<void(WrongCount&)>& measure)
{
    WrongCount count;
    for (auto _ : state) {
        count = {};
        measure(count);
    }
    state.counters["wrong"] = double(count.wrong);
    state.counters["files"] = double(count.files);
}
