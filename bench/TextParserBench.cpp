// Parsing a delimited quote text held in memory, in MB/s.

#include "containers/BVector.h"
#include "foundation/BTextParserDelimitted.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// About megabytes MB of daily quote lines: date, open, high, low, close,
// volume, open interest, comma-separated, CR LF line ends.
BVector<char> MakeQuoteText(int64_t megabytes)
{
    const size_t target = size_t(megabytes) << 20;
    std::mt19937 generator(42);
    BVector<char> text(1);
    text.reserve(int32_t(target + 128));
    char line[128];
    auto below = [&generator](unsigned limit) { return unsigned(generator() % limit); };
    while (text.items.size() < target) {
        const unsigned price = 1000 + below(90000);
        const int n = std::snprintf(line, sizeof line, "%u%02u%02u,%u.%04u,%u.%04u,%u.%04u,%u.%04u,%u,0\r\n",
                                    1990 + below(40), 1 + below(12), 1 + below(28),
                                    price / 100, below(10000), price / 100 + 1, below(10000),
                                    price / 100 - 1, below(10000), price / 100, below(10000),
                                    below(10000000));
        text.items.insert(text.items.end(), line, line + n);
    }
    return text;
}

void BM_ParseDelimitedQuotes(benchmark::State& state)
{
    const BVector<char> text = MakeQuoteText(state.range(0));
    int64_t fields = 0;
    for (auto _ : state) {
        BTextParserDelimitted parser(text, nullptr, ',', true, true);
        while (parser.NextRecord(true))
            fields += parser.fieldCount;
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.items.size()));
}
// 20 MB keeps the default run short; 100 MB is the full-size figure.
BENCHMARK(BM_ParseDelimitedQuotes)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
