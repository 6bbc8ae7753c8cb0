// Date parsing and calendar fields, 10^7 values per run.

#include <benchmark/benchmark.h>

#include <string_view>

#include "foundation/BDate.h"

namespace {

constexpr std::string_view kTexts[] = {
    "12/25/07", "2007-12-25", "20071225", "071225", "25-Dec-2007", "1/5/2010", "25 Dec 2007", "3/14/1999",
};
constexpr size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

void BM_DateParseMixed(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(BDate::ParseBytes(kTexts[i], false, false));
        i = i + 1 == kTextCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateParseMixed)->Iterations(10'000'000);

void BM_DateCalendarFields(benchmark::State& state)
{
    // Steps of a little over a day walk every month of the representable range.
    uint32_t seconds = 0;
    for (auto _ : state)
    {
        const BDate date(seconds);
        benchmark::DoNotOptimize(date.GetYear() + date.GetMonth() + date.GetDayOfWeek());
        seconds += 86400 + 3607;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateCalendarFields)->Iterations(10'000'000);

} // namespace
