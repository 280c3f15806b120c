// The reader of user text files over every character (UserTextSweep.h): the
// UTF-8 sweep of every code point in use in eight forms, and the code page
// 932 sweep of every double-byte character before each kind of partner in
// three forms, each printing its table of wrong counts; texts cut from a
// real Japanese corpus with one supplementary ideograph, gaiji or rare kanji
// put in; and the time to decode 10 MB of Japanese text in each encoding.
//
// The sweeps and the corpus rows are no timing: each runs once and reports
// `wrong` texts of `files`. The corpus is the Japanese translation of the
// Debian policy manual (Debian package debian-policy-ja); without it those
// rows skip with a message.

#include "platform/Cp932.h"
#include "platform/UserText.h"

#include "UserTextBenchCounting.h"
#include "UserTextSweep.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace usertextsweep;

QString DecodeWithThisBuild(const QByteArray& bytes)
{
    return DecodeUserText(bytes);
}

// Counters: the written classes read wrong in any form (must be 0), the
// other characters read wrong (code page 932 by rule where nobody writes
// them), and the texts.
void BM_UserTextSweepEveryCodePointInUtf8(benchmark::State& state)
{
    Utf8Sweep sweep;
    for (auto _ : state)
        sweep = SweepUtf8(&DecodeWithThisBuild);
    int64_t written = 0, other = 0, files = 0;
    for (int form = 0; form < kUtf8Forms; ++form) {
        for (const int64_t w : sweep.writtenWrong[size_t(form)])
            written += w;
        other += sweep.otherWrong[size_t(form)];
        files += sweep.files[size_t(form)];
    }
    state.counters["wrong_written"] = double(written);
    state.counters["wrong_other"] = double(other);
    state.counters["files"] = double(files);
    PrintUtf8Sweep({{"this build", sweep}});
}
BENCHMARK(BM_UserTextSweepEveryCodePointInUtf8)->Iterations(1)->Unit(benchmark::kSecond);

// Counters: the texts read wrong, and those of them whose bytes are UTF-8
// reading as characters people write, where UTF-8 stands by rule.
void BM_UserTextSweepEveryDoubleByteCharacterInCp932(benchmark::State& state)
{
    const std::vector<Cp932Class> rows = Cp932Rows();
    const std::vector<Cp932Partners> partners = Cp932PartnerClasses();
    Cp932Sweep sweep;
    for (auto _ : state)
        sweep = SweepCp932(&DecodeWithThisBuild, rows, partners);
    int64_t wrong = 0, utf8 = 0, files = 0;
    for (const auto& row : sweep)
        for (const auto& partner : row)
            for (const Cp932Cell& cell : partner) {
                wrong += cell.wrong;
                utf8 += cell.wrongWrittenUtf8;
                files += cell.files;
            }
    state.counters["wrong"] = double(wrong);
    state.counters["utf8_by_rule"] = double(utf8);
    state.counters["files"] = double(files);
    PrintCp932Sweep(rows, partners, {{"this build", sweep}});
}
BENCHMARK(BM_UserTextSweepEveryDoubleByteCharacterInCp932)->Iterations(1)->Unit(benchmark::kSecond);

// 2,000 seeded texts a row, in UTF-8 (`encoding` 0) or code page 932 (1):
// read right when they come back as written.
void BM_UserTextCorpusCutsWithOneCharacterPutIn(benchmark::State& state)
{
    if (CorpusRuns().isEmpty()) {
        state.SkipWithError("no Japanese corpus: install the Debian package debian-policy-ja");
        return;
    }
    const int lengthClass = int(state.range(0));
    const int inserted = int(state.range(1));
    const bool cp932 = state.range(2) != 0;
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(300 + 10 * lengthClass + inserted));
        for (int i = 0; i < 2000; ++i) {
            const QString text = CutWithOneCharacter(lengthClass, inserted, random);
            const QByteArray bytes = cp932 ? Cp932::encode(text).value() : text.toUtf8();
            ++count.files;
            if (DecodeUserText(bytes) != text)
                CountWrong(text, bytes, count);
        }
    });
}
// Code page 932 has no supplementary ideograph.
void CorpusRows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"length", "inserted", "cp932"})->Iterations(1);
    for (int length = 0; length < 4; ++length)
        for (int inserted = 0; inserted < 3; ++inserted)
            for (int cp932 = inserted == 0 ? 0 : 1; cp932 >= 0; --cp932)
                b->Args({length, inserted, cp932});
}
BENCHMARK(BM_UserTextCorpusCutsWithOneCharacterPutIn)->Apply(CorpusRows);

// About 10 MB of Japanese text from the program's help pages and string texts,
// the lines code page 932 can hold, repeated.
QByteArray TenMegabytes(bool cp932)
{
    QString all;
    for (const QString& line : ProgramTexts())
        if (Cp932::encode(line).has_value())
            all += line + QStringLiteral("\r\n");
    const QByteArray once = cp932 ? Cp932::encode(all).value() : all.toUtf8();
    // Whole copies only: a cut character would make the UTF-8 text damaged.
    QByteArray bytes;
    while (bytes.size() + once.size() <= 10 * 1024 * 1024)
        bytes += once;
    return bytes;
}

void BM_UserTextDecodeTenMegabytes(benchmark::State& state)
{
    const QByteArray bytes = TenMegabytes(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeUserText(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_UserTextDecodeTenMegabytes)->DenseRange(0, 1)->ArgName("cp932")->Unit(benchmark::kMillisecond);

} // namespace
