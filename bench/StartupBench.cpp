// Benchmarks of the work users wait for. Run by hand: build/bench/kivrel_bench.

#include "platform/Cp932.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Cp932RoundTrip(benchmark::State& state)
{
    const QString text = QString::fromUtf16(u"あいうえおアイウエオ漢字ｱｲｳ").repeated(100);
    for (auto _ : state) {
        auto bytes = Cp932::encode(text);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Cp932RoundTrip);

} // namespace
