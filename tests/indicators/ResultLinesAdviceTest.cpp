// Result lines of 2 MiB and more are advised for transparent huge pages on every path
// that makes them: a first calculation over an empty line recycler first-touches
// them, and page by page that costs many times the calculation.

#include "foundation/HugePages.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/LineRecycler.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/EquivalenceSeries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Whether the mapping that holds the first whole huge page of the lines carries the
// huge-page advice ("hg" among its flags in /proc/self/smaps).
bool AdvisedForHugePages(const CQuoteLineSeries& series)
{
    const auto& items = series.GetLines().items;
    const auto start = reinterpret_cast<uintptr_t>(items.data());
    const uintptr_t page = (start + vexil::kHugePageBytes - 1) & ~uintptr_t(vexil::kHugePageBytes - 1);
    if (page + vexil::kHugePageBytes > start + items.size() * sizeof(CQuoteLineRec))
        return false;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line))
    {
        if (line.rfind("VmFlags:", 0) == 0)
        {
            if (inside)
                return (line + " ").find(" hg ") != std::string::npos;
            continue;
        }
        uintptr_t from = 0;
        uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-')
            inside = page >= from && page < to;
    }
    return false;
}

TEST(ResultLinesAdviceTest, FirstCalculationsWriteIntoAdvisedLines)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    CIndicatorData chart;
    chart.series = vexil::test::RandomLines(100'000, 3);   // 5.6 MB of lines
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    const char kinds[][5] = {"MovA", "BBnd", "LRFo", "Cand", "StdD", "RSIn", "Data"};
    for (const auto& name : kinds)
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = int32_t(FourCharCode(name));
        const std::shared_ptr<CIndicatorSpec> prototype = CreateIndicatorSpec(identity, nullptr, nullptr);
        ASSERT_TRUE(prototype) << name;
        // An empty recycler of its own, none at all, and no storage.
        vexil::LineRecycler empty{vexil::LineRecycler::Limits{}};
        for (const int storageCase : {0, 1, 2})
        {
            SCOPED_TRACE(std::string(name) + " storage case " + std::to_string(storageCase));
            const std::shared_ptr<CIndicatorSpec> spec = prototype->Clone();
            if (storageCase < 2)
                spec->resultStorage = std::make_shared<vexil::ResultStorage>(storageCase == 0 ? &empty : nullptr);
            const CIndicatorData result = spec->Calculate(chart, nullptr);
            ASSERT_EQ(result.GetCount(), chart.GetCount());
            EXPECT_TRUE(AdvisedForHugePages(result.series));
        }
    }
}

TEST(ResultLinesAdviceTest, EveryWayOfTakingLinesAdvisesThem)
{
    CIndicatorData chart;
    chart.series = vexil::test::RandomLines(100'000, 4);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    vexil::LineRecycler empty{vexil::LineRecycler::Limits{}};
    vexil::ResultStorage storage(&empty);
    EXPECT_TRUE(AdvisedForHugePages(storage.Take(chart.GetCount())));
    EXPECT_TRUE(AdvisedForHugePages(storage.TakeCopyOf(chart.series)));
    EXPECT_TRUE(AdvisedForHugePages(storage.TakeDatedLines(chart.series)));
    EXPECT_TRUE(AdvisedForHugePages(chart.MakeOutputSeries(nullptr).series));
    EXPECT_TRUE(AdvisedForHugePages(chart.Clone().series));
}

} // namespace
