// Writing and reading a chart image of 5 panes, 10 indicators and 200 line studies,
// beside the plain loop that streams the same specs and studies alone (the image is
// meant to stay within twice that); and reading a "Chart Settings" file of 1,000
// settings, as every start-up does (meant to stay well under 10 ms). Reading an image
// makes its indicators, and each kind with a task of its own starts a worker thread
// (and the discarded chart stops it): the no-task variant shows the rest.

#include "bench/ScratchDataHome.h"
#include "charts/CChartFile.h"
#include "charts/CChartItemPrefs.h"
#include "charts/CChartYAxisRec.h"
#include "charts/LineStudyFactory.h"
#include "charts/LineStudyKinds.h"
#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kPanes = 5;
constexpr int32_t kIndicatorsPerPane = 2;
constexpr int32_t kStudiesPerPane = 40;
constexpr int32_t kSettings = 1000;

struct BenchEnvironment : vexil::bench::ScratchDataHome
{
    BenchEnvironment() : ScratchDataHome("chartbench")
    {
        vexil::RegisterAllIndicatorKinds();
        vexil::InstallChartItemPrefsSource();
    }
};

CIndicatorIdentityRec MovingAverage()
{
    CIndicatorIdentityRec identity;
    identity.typeCode = FourCharCode("MovA");
    return identity;
}

std::shared_ptr<CLineStudy> Study(int32_t i)
{
    std::shared_ptr<CLineStudy> study = CreateLineStudy(i % 2 ? vexil::kTrendLine : vexil::kHorizontalLine,
                                                        nullptr, nullptr, nullptr, false);
    study->prices[0] = BPrice::FromDouble(10.0 + i);
    return study;
}

void FillChart(CChartFile& chart)
{
    for (int32_t pane = 0; pane < kPanes; ++pane)
    {
        for (int32_t k = 0; k < kIndicatorsPerPane; ++k)
        {
            auto indicator = std::make_shared<CIndicator>(CreateIndicatorSpec(MovingAverage(), nullptr, nullptr),
                                                          false, nullptr, nullptr, false, false);
            chart.InsertIndicator(indicator, k == 0 ? -1 : pane, 0, -1);
        }
        for (int32_t i = 0; i < kStudiesPerPane; ++i)
            chart.InsertLineStudy(Study(i), pane, 0, -1);
    }
}

void ChartImageWrite(benchmark::State& state)
{
    BenchEnvironment environment;
    CChartFile chart;
    FillChart(chart);
    BVectorStream stream;
    for (auto _ : state)
    {
        stream.SetLength(0);
        chart.StreamOut(stream, vexil::kChartFileType, false);
        benchmark::DoNotOptimize(stream.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetLength());
}
BENCHMARK(ChartImageWrite);

void ChartImageRead(benchmark::State& state)
{
    BenchEnvironment environment;
    CChartFile chart;
    FillChart(chart);
    BVectorStream stream;
    chart.StreamOut(stream, vexil::kChartFileType, false);
    for (auto _ : state)
    {
        stream.Rewind();
        CChartFile read;
        read.StreamIn(stream, vexil::kChartFileType, nullptr, true);
        benchmark::DoNotOptimize(read.panes.size());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetLength());
}
BENCHMARK(ChartImageRead);

// The same read with the moving average registered without a task of its own: what
// the image costs apart from starting and stopping one worker thread per indicator.
void ChartImageReadNoTasks(benchmark::State& state)
{
    BenchEnvironment environment;
    vexil::IndicatorKindEntry entry = *vexil::FindIndicatorKind(FourCharCode("MovA"));
    entry.ownTask = false;
    vexil::RegisterIndicatorKind(entry);
    CChartFile chart;
    FillChart(chart);
    BVectorStream stream;
    chart.StreamOut(stream, vexil::kChartFileType, false);
    for (auto _ : state)
    {
        stream.Rewind();
        CChartFile read;
        read.StreamIn(stream, vexil::kChartFileType, nullptr, true);
        benchmark::DoNotOptimize(read.panes.size());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetLength());
}
BENCHMARK(ChartImageReadNoTasks);

// The reference: the same specs (identity and stream) and studies (code and stream)
// written into one stream and read back as bare objects, with no chart around them.
struct BareItems
{
    std::vector<std::shared_ptr<CIndicatorSpec>> specs;
    std::vector<std::shared_ptr<CLineStudy>> studies;

    BareItems()
    {
        for (int32_t i = 0; i < kPanes * kIndicatorsPerPane; ++i)
            specs.push_back(CreateIndicatorSpec(MovingAverage(), nullptr, nullptr));
        for (int32_t pane = 0; pane < kPanes; ++pane)
            for (int32_t i = 0; i < kStudiesPerPane; ++i)
                studies.push_back(Study(i));
    }

    void Write(BStream& stream) const
    {
        for (const auto& spec : specs)
        {
            CIndicatorSpec::StreamOutIdentity(spec->identity, stream);
            spec->StreamOut(stream);
        }
        for (const auto& study : studies)
        {
            stream.WriteLong(study->typeCode);
            study->StreamOut(stream);
        }
    }
};

void BareItemsWrite(benchmark::State& state)
{
    BenchEnvironment environment;
    const BareItems items;
    BVectorStream stream;
    for (auto _ : state)
    {
        stream.SetLength(0);
        items.Write(stream);
        benchmark::DoNotOptimize(stream.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetLength());
}
BENCHMARK(BareItemsWrite);

void BareItemsRead(benchmark::State& state)
{
    BenchEnvironment environment;
    const BareItems items;
    BVectorStream stream;
    items.Write(stream);
    for (auto _ : state)
    {
        stream.Rewind();
        for (size_t i = 0; i < items.specs.size(); ++i)
        {
            CIndicatorIdentityRec identity;
            CIndicatorSpec::StreamInIdentity(identity, stream);
            std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
            spec->StreamIn(stream, true, true);
            benchmark::DoNotOptimize(spec.get());
        }
        for (size_t i = 0; i < items.studies.size(); ++i)
        {
            const int32_t code = stream.ReadLong();
            benchmark::DoNotOptimize(CreateLineStudy(code, nullptr, &stream, nullptr, true).get());
        }
    }
    state.SetBytesProcessed(state.iterations() * stream.GetLength());
}
BENCHMARK(BareItemsRead);

void ChartSettingsRead(benchmark::State& state)
{
    BenchEnvironment environment;
    // A quarter each of indicator, line-study, text-item and date-axis settings,
    // entered straight into the tables and written once.
    vexil::ChartItemPrefsTables& tables = vexil::GetChartItemPrefsTables();
    CChartItemPrefsRec& indicators = tables.indicators.emplace_back();
    indicators.identity = MovingAverage();
    auto& studies = tables.lineStudies.emplace_back();
    studies.identity.typeCode = vexil::kTrendLine;
    for (int32_t i = 0; i < kSettings / 4; ++i)
    {
        const BCFString name = BCFString("Setting ") + BCFString::FromInteger(i);
        vexil::InsertNamedSetting(indicators.settings,
                                  CChartItemPrefsSettingRec{name, CreateIndicatorSpec(MovingAverage(), nullptr, nullptr)});
        vexil::InsertNamedSetting(studies.settings, vexil::ChartItemSetting<CLineStudy>{name, Study(i)});
        vexil::InsertNamedSetting(tables.textItem.settings,
                                  vexil::ChartItemSetting<CChartTextItem>{name, std::make_shared<CChartTextItem>(nullptr)});
        vexil::InsertNamedSetting(tables.xAxis.settings,
                                  vexil::ChartItemSetting<CChartXAxisRec>{name, std::make_shared<CChartXAxisRec>()});
    }
    WriteChartSettingsFile();
    for (auto _ : state)
    {
        vexil::GetChartItemPrefsTables().Clear();
        ReadChartSettingsFile();
        benchmark::DoNotOptimize(vexil::GetChartItemPrefsTables().textItem.settings.size());
    }
    state.counters["settings"] = double(kSettings);
}
BENCHMARK(ChartSettingsRead)->Unit(benchmark::kMillisecond);

} // namespace
