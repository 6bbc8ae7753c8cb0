// The kinds that read other tickers' quote files, calculated again and again by one
// indicator that keeps what it read: every result must equal a fresh indicator's over
// the same files, whatever changed in between (the chart, the settings, or a file
// rewritten through the writer, replaced on disk or deleted), and nothing is derived
// again while the files and settings stay as they were.

#include "foundation/BDate.h"
#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/CRelativePerformanceIndicatorSpec.h"
#include "indicators/CSpreadIndicatorSpec.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/Periodicity.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/KindPass.h"
#include "indicators/engine/ResultStorage.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/LineRecycler.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileWriteHandle.h"
#include "tests/indicators/engine/EquivalenceSeries.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kOtherTickerCodes[][5] = {"ADLi", "BPVI", "HiLo", "McOs", "UpDn",
                                         "PutC", "TRIN", "RelP", "Sprd", "PrcO"};

std::string KindCodeOf(const CIndicatorSpec& spec)
{
    const int32_t code = spec.GetTypeCode();
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

std::shared_ptr<CIndicatorSpec> NewOtherTickerSpec(const char (&code)[5])
{
    return vexil::test::NewKindSpec(int32_t(FourCharCode(code)));
}

// Random lines without every dropEvery-th one, so two series share only some dates.
CQuoteLineSeries GappyLines(int32_t count, uint32_t seed, int32_t dropEvery)
{
    CQuoteLineSeries lines = vexil::test::RandomLines(count, seed);
    auto& items = lines.GetLines().items;
    for (size_t i = items.size(); i-- > 0;)
        if (i % size_t(dropEvery) == 3)
            items.erase(items.begin() + std::ptrdiff_t(i));
    return lines;
}

// A chart of count gappy lines whose valid range leaves out some lines at both ends.
CIndicatorData OtherTickerChart(int32_t count, uint32_t seed)
{
    CIndicatorData chart;
    chart.series = GappyLines(count, seed, 5);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    chart.first = 40;
    chart.last = chart.GetCount() - 25;
    return chart;
}

// Another setting of the kind that changes its result: the display type with its
// moving average for the kinds of the common layout, the normalization for the rest.
void ChangeOtherTickerSetting(CIndicatorSpec& spec)
{
    auto& longs = spec.calcParams.longs;
    if (longs.GetCount() == 5 && spec.calcParams.texts.GetCount() <= 1)
    {
        longs[vexil::kCalcLongDisplayType] = vexil::kDisplayOscillator;
        longs[vexil::kCalcLongPeriod] = longs[vexil::kCalcLongPeriod] + 3;
        return;
    }
    longs[1] = vexil::kNormalizeRatio;
}

class OtherTickerKindsTest : public vexil::test::QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        vexil::RegisterAllIndicatorKinds();
    }

    // Lists every ticker spec reads with a file of gappy random lines.
    static void WriteTickersOf(const CIndicatorSpec& spec, int32_t count, uint32_t seed = 17)
    {
        spec.ForEachRequiredTicker([&](const CTickerID& ticker) {
            CQuoteFile file;
            file.spec.ticker = ticker;
            file.lines = GappyLines(count, seed += 101, 7);
            WriteFileBytes(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true), file);
            CVadovuRurozeRec record;
            record.InitFromTickerID(ticker);
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        });
    }

    static void WriteFileBytes(const std::filesystem::path& path, const CQuoteFile& file)
    {
        BVectorStream image;
        file.StreamOut(image);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(image.GetData().items.data(), std::streamsize(image.GetData().size()));
    }

    // Calculates with the indicator that keeps its storage, then checks the result
    // against a new indicator's over the same chart and files.
    static CIndicatorData ExpectAsFresh(CIndicatorSpec& kept, const CIndicatorData& chart, const std::string& what)
    {
        SCOPED_TRACE(what);
        const CIndicatorData actual = kept.Calculate(chart, nullptr);
        const std::shared_ptr<CIndicatorSpec> fresh = kept.Clone();
        fresh->resultStorage = nullptr;
        EXPECT_EQ(vexil::test::FirstDifference(fresh->Calculate(chart, nullptr), actual), "");
        return actual;
    }

    // Relative performance and spread with the normalization and base date given, each
    // calculated by a new indicator, against their steps.
    static void ExpectComparisonKindsAsTheirSteps(CRelativePerformanceIndicatorSpec& relative,
                                                  CSpreadIndicatorSpec& spread, const CIndicatorData& chart,
                                                  int32_t normalization, uint32_t base)
    {
        relative.calcParams.longs[1] = spread.calcParams.longs[1] = normalization;
        relative.calcParams.dates[0] = spread.calcParams.dates[0] = BDate(base);
        relative.resultStorage = std::make_shared<vexil::ResultStorage>();
        spread.resultStorage = std::make_shared<vexil::ResultStorage>();
        EXPECT_EQ(vexil::test::FirstDifference(relative.CalculateInSteps(chart, nullptr),
                                               relative.Calculate(chart, nullptr)),
                  "")
            << "relative performance";
        EXPECT_EQ(
            vexil::test::FirstDifference(spread.CalculateInSteps(chart, nullptr), spread.Calculate(chart, nullptr)), "")
            << "spread";
    }

    // The object the kind keeps in its storage (looked at and put back).
    static const void* KeptObject(const CIndicatorSpec& spec)
    {
        std::shared_ptr<void> kept = spec.resultStorage->TakeKept(spec.GetTypeCode());
        const void* address = kept.get();
        spec.resultStorage->PutKept(spec.GetTypeCode(), std::move(kept));
        return address;
    }
};

TEST_F(OtherTickerKindsTest, KeptReadsGiveAFreshIndicatorsResultAsChartAndSettingsChange)
{
    const CIndicatorData chart = OtherTickerChart(3000, 5);
    const CIndicatorData longer = OtherTickerChart(4000, 6);
    for (const auto& code : kOtherTickerCodes)
    {
        SCOPED_TRACE(code);
        const std::shared_ptr<CIndicatorSpec> spec = NewOtherTickerSpec(code);
        ASSERT_NE(spec, nullptr);
        WriteTickersOf(*spec, 3500);
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        ExpectAsFresh(*spec, chart, "first");
        const void* kept = KeptObject(*spec);
        EXPECT_NE(kept, nullptr);
        ExpectAsFresh(*spec, chart, "again");
        ExpectAsFresh(*spec, longer, "another chart");
        EXPECT_EQ(KeptObject(*spec), kept) << "the unchanged file was read again";
        ChangeOtherTickerSetting(*spec);
        ExpectAsFresh(*spec, longer, "another setting");
        ExpectAsFresh(*spec, chart, "another setting and chart");
        // Another market or comparison ticker (where the kind names one), its file of
        // other lines: what was kept for the first ticker's file must not serve it.
        if (spec->calcParams.texts.GetCount() == 0)
            continue;
        std::vector<CTickerID> before, after;
        spec->ForEachRequiredTicker([&](const CTickerID& ticker) { before.push_back(ticker); });
        spec->calcParams.texts[0] = BCFString("NASD");
        spec->ForEachRequiredTicker([&](const CTickerID& ticker) { after.push_back(ticker); });
        if (after == before)
            continue;
        WriteTickersOf(*spec, 3500, 7000);
        ExpectAsFresh(*spec, chart, "another ticker");
        WriteTickersOf(*spec, 3400, 9000);
        ExpectAsFresh(*spec, chart, "another ticker's file changed");
    }
}

TEST_F(OtherTickerKindsTest, AChangedFileGivesTheNewResultAtTheNextCalculation)
{
    const CIndicatorData chart = OtherTickerChart(3000, 8);
    // Each change leaves every ticker the kind reads listed, with other lines.
    const struct
    {
        const char* what;
        std::function<void(const CTickerID&)> change;
    } changes[] = {
        {"rewritten through the writer",
         [](const CTickerID& ticker) {
             QFileWriteHandle writer(ticker);
             for (CQuoteLineRec& line : writer.GetFile().lines.GetLines().items)
             {
                 // Offsets as well as factors, so no ratio of two fields stays the same.
                 line.open = line.open + 7.0;
                 line.high = line.high * 0.5 + 3.0;
                 line.close = line.close + 11.0;
             }
         }},
        {"replaced on disk at the same size",
         [](const CTickerID& ticker) {
             const std::filesystem::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, false);
             CQuoteFile file;
             file.spec.ticker = ticker;
             file.lines = GappyLines(3500, 999, 7);
             WriteFileBytes(path.string() + ".new", file);
             std::filesystem::rename(path.string() + ".new", path);
         }},
        {"deleted",
         [](const CTickerID& ticker) { QFileReadCache::GetQFileReadCache().DeleteQuoteFile(ticker); }},
    };
    for (const auto& code : kOtherTickerCodes)
        for (const auto& change : changes)
        {
            SCOPED_TRACE(std::string(code) + " " + change.what);
            const std::shared_ptr<CIndicatorSpec> spec = NewOtherTickerSpec(code);
            WriteTickersOf(*spec, 3500);
            spec->resultStorage = std::make_shared<vexil::ResultStorage>();
            const CIndicatorData before = ExpectAsFresh(*spec, chart, "before");
            spec->ForEachRequiredTicker([&](const CTickerID& ticker) { change.change(ticker); });
            const CIndicatorData after = ExpectAsFresh(*spec, chart, "after");
            EXPECT_NE(vexil::test::FirstDifference(before, after), "") << "the change made no difference";
        }
}

// The quotes folder moves (another workspace's, say) while indicators keep what they
// read: from then on their files are those of the new folder, however those change.
TEST_F(OtherTickerKindsTest, KeptReadsFollowTheQuotesFolderWhenItMoves)
{
    const CIndicatorData chart = OtherTickerChart(3000, 9);
    // A kind that keeps a series and one that keeps a column from two tickers.
    constexpr char codes[][5] = {"RelP", "TRIN"};
    for (const auto& code : codes)
    {
        SCOPED_TRACE(code);
        const std::shared_ptr<CIndicatorSpec> spec = NewOtherTickerSpec(code);
        WriteTickersOf(*spec, 3500);
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        ExpectAsFresh(*spec, chart, "first");
        QFileReadCache::DisposeQFileReadCache();
        GetDataFolders().quotes = GetDataFolders().quotes.parent_path() / (std::string("Quotes ") + code);
        std::filesystem::create_directory(GetDataFolders().quotes);
        WriteTickersOf(*spec, 3500, 5000);
        ExpectAsFresh(*spec, chart, "the folder moved");
        WriteTickersOf(*spec, 3400, 6000);
        ExpectAsFresh(*spec, chart, "a file of the new folder changed");
    }
}

// The comparison kinds' single pass against their former calculation in steps, for
// every price field read straight from a line, each normalization and base dates
// before, inside and after the chart, on charts sharing only some dates with the file.
TEST_F(OtherTickerKindsTest, ComparisonKindsInOnePassMatchTheirStepsEverywhere)
{
    const CIndicatorData chart = OtherTickerChart(3000, 21);
    const uint32_t inside = chart.series[1200].date;
    CRelativePerformanceIndicatorSpec relative;
    CSpreadIndicatorSpec spread;
    WriteTickersOf(relative, 3500);
    relative.resultStorage = std::make_shared<vexil::ResultStorage>();
    spread.resultStorage = relative.resultStorage;
    for (vexil::ComparisonIndicatorSpec* spec : {static_cast<vexil::ComparisonIndicatorSpec*>(&relative),
                                                  static_cast<vexil::ComparisonIndicatorSpec*>(&spread)})
        for (int32_t field = vexil::kPriceFieldOpen; field <= vexil::kPriceFieldClose; ++field)
            for (int32_t normalization : {vexil::kNormalizeNone, vexil::kNormalizeArithmetic, vexil::kNormalizeRatio})
                for (uint32_t base : {1u, inside, 4000000000u})
                {
                    SCOPED_TRACE(KindCodeOf(*spec) + " field " + std::to_string(field) + " normalization " +
                                 std::to_string(normalization) + " base " + std::to_string(base));
                    spec->calcParams.longs[2] = field;
                    spec->calcParams.longs[1] = normalization;
                    spec->calcParams.dates[0] = BDate(base);
                    const CIndicatorData steps = spec == &relative ? relative.CalculateInSteps(chart, nullptr)
                                                                   : spread.CalculateInSteps(chart, nullptr);
                    EXPECT_EQ(vexil::test::FirstDifference(steps, spec->Calculate(chart, nullptr)), "");
                }
}

// A comparison kind that ends leaves the series it kept, as well as its output, to the
// shared recycler, so that the next one's read and output land on mapped memory.
TEST_F(OtherTickerKindsTest, AnEndedComparisonLeavesTheSeriesItKeptToTheRecycler)
{
    constexpr int32_t kLines = 30000;   // beyond the recycler's smallest vector
    CIndicatorData chart;
    chart.series = GappyLines(kLines, 3, 1000000);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    auto spec = std::make_shared<CRelativePerformanceIndicatorSpec>();
    WriteTickersOf(*spec, kLines);
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    spec->Calculate(chart, nullptr);
    vexil::LineRecycler& recycler = vexil::LineRecycler::Shared();
    recycler.Release();
    spec.reset();
    EXPECT_GE(recycler.GetHeldBytes(), size_t(2) * (kLines - kLines / 7) * sizeof(CQuoteLineRec));
    recycler.Release();
}

// The breadth kinds' single pass against their former calculation in steps, over
// files that share only some dates, start inside the chart with empty lines and hold
// zeros, spikes and tiny values, on daily and weekly charts: periods of 1 (no smoothing), 2 and longer
// than a file, each mode, sums and inversions on and off.
TEST_F(OtherTickerKindsTest, BreadthKindsInOnePassMatchTheirStepsEverywhere)
{
    struct Setting
    {
        int32_t period, second, flag;
    };
    const std::vector<Setting> periods{{1, 1, 0}, {2, 2, 1}, {7, 3, 0}, {20, 1, 1}, {3000, 1, 1}, {3400, 1, 0}};
    const struct
    {
        char code[5];
        std::vector<Setting> settings;
        bool zeroOpens = true;   // some lines of every file have no Open
        int32_t lateZeroOpen = -1;   // then the line of this index alone has none
        int32_t roughOpen = -1;      // the line of this index has an Open of a part unit
        bool wholeOpens = false;     // every other Open a whole number of units
        int32_t largeOpen = -1;      // the line of this index has an Open of largeScaled
        double largeScaled = 0.0;
        int32_t lateZeroHigh = -1;   // the line of this index has no High
    } kinds[] = {
        {"BPVI", {{10, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3400, 0, 0}}, true},
        {"BPVI", {{10, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3400, 0, 0}}, false},
        {"BPVI", {{10, 0, 0}, {2, 0, 0}, {3400, 0, 0}}, false, -1, -1, true},
        {"BPVI", {{10, 0, 0}, {2, 0, 0}}, false, 2000, -1, true},
        {"BPVI", {{10, 0, 0}, {2, 0, 0}, {3400, 0, 0}}, false, -1, 2500, true},
        {"BPVI", {{10, 0, 0}}, false, 2400, 1000, true},
        // Whole Opens at the largest a window sums in whole units and one past it.
        {"BPVI", {{10, 0, 0}, {2, 0, 0}}, false, -1, -1, true, 1500, vexil::kernel::kLargeScaled - 1.0},
        {"BPVI", {{10, 0, 0}, {2, 0, 0}}, false, -1, -1, true, 1500, vexil::kernel::kLargeScaled},
        {"ADLi", {{1, 1, 1}, {2, 2, 0}, {7, 3, 1}, {3, 0, 0}, {3400, 1, 1}, {1, 3, 0}}},
        {"UpDn", {{1, 1, 1}, {2, 2, 0}, {7, 3, 1}, {3, 0, 0}, {3400, 1, 1}, {1, 2, 0}}},
        {"HiLo", periods},
        {"PutC", periods},
        {"TRIN", periods},
        {"McOs", {{19, 39, 1}, {19, 39, 0}, {1, 1, 1}, {1, 5, 1}, {4, 1, 0}, {2, 2, 1}, {3134, 1, 1}, {3133, 3135, 1}}},
        // Averages stepped in pairs once all have seeded: a zero in either field of a
        // pair just before, on and after the line where the last one seeds, and later.
        {"TRIN", {{2, 0, 0}, {3, 0, 1}, {10, 0, 0}}, false, 11, -1, false, -1, 0.0, 11},
        {"TRIN", {{2, 0, 0}, {10, 0, 1}}, false, 12, -1, false, -1, 0.0, 13},
        {"TRIN", {{3, 0, 0}, {10, 0, 0}}, false, 15, -1, false, -1, 0.0, 14},
        {"TRIN", {{2, 0, 1}}, false, 300, -1, false, -1, 0.0, 301},
    };
    // The random lines lie a second apart: spread a day apart, so that a weekly file
    // compresses to many weeks, not one.
    const auto dayApart = [](uint32_t date) { return 2000073600u + (date - 3000000000u) * 86400u; };
    for (const int16_t periodicity : {vexil::kPeriodicityDaily, vexil::kPeriodicityWeekly})
    {
        CIndicatorData chart = OtherTickerChart(3000, 31);
        for (CQuoteLineRec& line : chart.series.GetLines().items)
            line.date = dayApart(line.date);
        chart.periodicity = periodicity;
        for (const auto& kind : kinds)
        {
            const std::shared_ptr<CIndicatorSpec> spec = NewOtherTickerSpec(kind.code);
            uint32_t seed = 40;
            spec->ForEachRequiredTicker([&](const CTickerID& ticker) {
                CQuoteFile file;
                file.spec.ticker = ticker;
                seed += 7;
                file.lines = GappyLines(3500, seed, int32_t(seed % 5) + 4);
                auto& items = file.lines.GetLines().items;
                // Each file starts inside the chart's range, the second one later.
                for (CQuoteLineRec& line : items)
                    line.date = dayApart(line.date + 100 + (seed - 47) * 2);
                for (size_t i = 0; i < 3; ++i)
                    items[i].open = items[i].high = items[i].low = BPrice();
                items[9].open = BPrice();
                if (!kind.zeroOpens)
                    for (CQuoteLineRec& line : items)
                        if (vexil::kernel::IsZero(line.open))
                            line.open = BPrice::FromDouble(0.5);
                if (kind.wholeOpens)
                    for (CQuoteLineRec& line : items)
                        line.open = BPrice::FromScaled(std::round(line.open.GetScaled()));
                ASSERT_LT(std::max(kind.lateZeroOpen, kind.roughOpen), int32_t(items.size()));
                if (kind.lateZeroOpen >= 0)
                    items[size_t(kind.lateZeroOpen)].open = BPrice();
                if (kind.roughOpen >= 0)
                    items[size_t(kind.roughOpen)].open =
                        BPrice::FromScaled(items[size_t(kind.roughOpen)].open.GetScaled() + 0.25);
                if (kind.largeOpen >= 0)
                    items[size_t(kind.largeOpen)].open = BPrice::FromScaled(kind.largeScaled);
                if (kind.lateZeroHigh >= 0)
                    items[size_t(kind.lateZeroHigh)].high = BPrice();
                WriteFileBytes(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true), file);
                CVadovuRurozeRec record;
                record.InitFromTickerID(ticker);
                CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
            });
            for (const Setting& setting : kind.settings)
            {
                SCOPED_TRACE(std::string(kind.code) + " periodicity " + std::to_string(periodicity) + " settings " +
                             std::to_string(setting.period) + " " + std::to_string(setting.second) + " " +
                             std::to_string(setting.flag));
                spec->calcParams.longs[vexil::kCalcLongPeriod] = setting.period;
                spec->calcParams.longs[vexil::kCalcLongSecond] = setting.second;
                spec->calcParams.flags[0] = setting.flag;
                // Ranges ending on several dates, among them one the first file has and
                // the second lacks (12 lines before the end) and one the first lacks.
                for (int32_t cut = 0; cut < (periodicity == vexil::kPeriodicityDaily ? 12 : 1); ++cut)
                {
                    CIndicatorData shorter = chart;
                    shorter.last -= cut;
                    CIndicatorData steps;
                    {
                        const vexil::kinds::StepwiseKindsScope stepwise;
                        steps = spec->Calculate(shorter, nullptr);
                    }
                    EXPECT_EQ(vexil::test::FirstDifference(steps, spec->Calculate(shorter, nullptr)), "") << cut;
                }
            }
        }
    }
}

// A comparison file of the chart's own dates is paired with the chart line for line
// without a search; any date that differs must hand back to the search at that line.
// Files of the chart's dates but for one line, ending early or starting late: the
// overlay's bars and the plain spread against a lookup of each chart date in the file,
// relative performance and spread against their steps with every normalization.
TEST_F(OtherTickerKindsTest, ComparisonFilesOfTheChartsDatesButForSomeLinesPairByDate)
{
    constexpr int32_t kChartLines = 3000;
    CIndicatorData chart;
    chart.series = vexil::test::RandomLines(kChartLines, 61);
    // Two seconds apart, so that a file can hold a date between two of the chart's.
    const auto dateOf = [](int64_t i) { return uint32_t(3000000000 + 2 * i); };
    for (int32_t i = 0; i < kChartLines; ++i)
        chart.series.GetLines().items[size_t(i)].date = dateOf(i);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    chart.first = 40;
    chart.last = kChartLines - 25;
    const struct
    {
        const char* what;
        int32_t from, to;   // the chart lines whose dates the file holds
        std::function<void(std::vector<CQuoteLineRec>&)> edit;
    } layouts[] = {
        {"the chart's dates and more either side", -30, kChartLines + 30, nullptr},
        {"one line missing", 0, kChartLines, [](auto& lines) { lines.erase(lines.begin() + 1500); }},
        {"one line between two of the chart's", 0, kChartLines,
         [&](auto& lines) {
             CQuoteLineRec extra = lines[1500];
             extra.date = dateOf(1500) + 1;
             lines.insert(lines.begin() + 1501, extra);
         }},
        {"one date moved off the chart's", 0, kChartLines, [&](auto& lines) { lines[1500].date = dateOf(1500) + 1; }},
        {"ending inside the range", 0, 2500, nullptr},
        {"starting inside the range", 700, kChartLines, nullptr},
    };
    CPriceOverlayIndicatorSpec overlay;
    CRelativePerformanceIndicatorSpec relative;
    CSpreadIndicatorSpec spread;
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        CQuoteFile file;
        file.spec.ticker = relative.GetComparisonTicker();
        file.lines = vexil::test::RandomLines(kChartLines + 60, 62);
        auto& lines = file.lines.GetLines().items;
        lines.resize(size_t(layout.to - layout.from));
        for (int32_t k = 0; k < int32_t(lines.size()); ++k)
            lines[size_t(k)].date = dateOf(layout.from + k);
        if (layout.edit)
            layout.edit(lines);
        WriteFileBytes(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(file.spec.ticker, true), file);
        CVadovuRurozeRec record;
        record.InitFromTickerID(file.spec.ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);

        overlay.resultStorage = std::make_shared<vexil::ResultStorage>();
        const CIndicatorData bars = overlay.Calculate(chart, nullptr);
        CIndicatorData expected = chart;
        expected.series = CQuoteLineSeries();
        expected.first = expected.last = -1;
        for (int32_t i = 0; i < kChartLines; ++i)
        {
            CQuoteLineRec& line = expected.series.GetLines().items.emplace_back();
            line.date = chart.series[i].date;
            const auto found = std::lower_bound(lines.begin(), lines.end(), line);
            if (i < chart.first || i > chart.last || found == lines.end() || found->date != line.date)
                continue;
            line.open = found->open;
            line.high = found->high;
            line.low = found->low;
            line.close = found->close;
            expected.first = expected.first < 0 ? i : expected.first;
            expected.last = i;
        }
        EXPECT_EQ(vexil::test::FirstDifference(expected, bars), "") << "overlay";
        // The spread without normalization from the same lookup: the chart's Close less
        // the file's (0 where the file lacks the date) over that range.
        CIndicatorData spreadExpected = expected;
        spreadExpected.series = CQuoteLineSeries();
        for (int32_t i = 0; i < kChartLines; ++i)
        {
            CQuoteLineRec& line = spreadExpected.series.GetLines().items.emplace_back();
            line.date = chart.series[i].date;
            if (i >= expected.first && i <= expected.last)
                line.close = chart.series[i].close - expected.series[i].close;
        }
        spread.calcParams.longs[1] = vexil::kNormalizeNone;
        spread.resultStorage = std::make_shared<vexil::ResultStorage>();
        EXPECT_EQ(vexil::test::FirstDifference(spreadExpected, spread.Calculate(chart, nullptr)), "") << "spread";

        for (int32_t normalization : {vexil::kNormalizeNone, vexil::kNormalizeArithmetic, vexil::kNormalizeRatio})
        {
            SCOPED_TRACE(normalization);
            ExpectComparisonKindsAsTheirSteps(relative, spread, chart, normalization, dateOf(1200));
        }
    }
}

// Files that are not the chart's dates line for line: repeated or swapped lines (the
// read repairs them), none at all, a single line, every date before or after the
// chart; daily and weekly charts whose valid range starts and ends inside. The
// overlay's bars against the comparison as read merged onto the chart's dates and
// normalized there; relative performance and spread against their steps, with base
// dates outside the chart and on a line whose comparison Close is 0.
TEST_F(OtherTickerKindsTest, ComparisonFilesOfOddShapesPlaceAsMergedByDate)
{
    constexpr int32_t kDays = 700;
    constexpr uint32_t kFirstDay = 3000000000u;
    const auto dayOf = [](int64_t i) { return uint32_t(kFirstDay + 86400 * i); };
    CQuoteLineSeries daily = vexil::test::RandomLines(kDays, 71);
    for (int32_t i = 0; i < kDays; ++i)
        daily.GetLines().items[size_t(i)].date = dayOf(i);
    const struct
    {
        const char* what;
        std::function<void(std::vector<CQuoteLineRec>&)> edit;
    } layouts[] = {
        {"every fourth day missing",
         [](auto& lines) {
             for (size_t k = lines.size(); k-- > 0;)
                 if (k % 4 == 1)
                     lines.erase(lines.begin() + std::ptrdiff_t(k));
         }},
        {"repeated dates",
         [](auto& lines) {
             CQuoteLineRec again = lines[300];
             again.close = again.close + 7.0;
             lines.insert(lines.begin() + 301, again);
             lines.push_back(lines.back());
         }},
        {"swapped lines", [](auto& lines) {
             std::swap(lines[200], lines[201]);
             std::rotate(lines.begin(), lines.end() - 1, lines.end());
         }},
        {"no lines", [](auto& lines) { lines.clear(); }},
        {"one line on the chart", [](auto& lines) { lines.erase(lines.begin(), lines.end() - 350); lines.resize(1); }},
        {"one line off the chart",
         [&](auto& lines) {
             lines.resize(1);
             lines[0].date = dayOf(400) + 3600;
         }},
        {"every date before the chart's",
         [&](auto& lines) {
             for (size_t k = 0; k < lines.size(); ++k)
                 lines[k].date = dayOf(int64_t(k) - kDays - 5);
         }},
        {"every date after the chart's",
         [&](auto& lines) {
             for (size_t k = 0; k < lines.size(); ++k)
                 lines[k].date = dayOf(int64_t(k) + kDays + 5);
         }},
        {"Close 0 on the base date", [](auto& lines) { lines[350].close = BPrice(); }},
    };
    CPriceOverlayIndicatorSpec overlay;
    overlay.calcParams.longs[2] = CPriceOverlayIndicatorSpec::kDrawBars;
    overlay.calcParams.longs[3] = 0;
    CRelativePerformanceIndicatorSpec relative;
    CSpreadIndicatorSpec spread;
    const CTickerID ticker = overlay.GetComparisonTicker();
    ASSERT_TRUE(ticker.GetTicker() == relative.GetComparisonTicker().GetTicker());
    for (int16_t periodicity : {vexil::kPeriodicityDaily, vexil::kPeriodicityWeekly})
        for (const auto& layout : layouts)
        {
            SCOPED_TRACE(std::string(layout.what) + " periodicity " + std::to_string(periodicity));
            CQuoteFile file;
            file.spec.ticker = ticker;
            file.lines = vexil::test::RandomLines(kDays, 72);
            auto& lines = file.lines.GetLines().items;
            for (int32_t i = 0; i < kDays; ++i)
                lines[size_t(i)].date = dayOf(i);
            layout.edit(lines);
            WriteFileBytes(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true), file);
            CVadovuRurozeRec record;
            record.InitFromTickerID(ticker);
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);

            CIndicatorData chart;
            chart.series = CompressToPeriodicity(daily, periodicity, ticker.GetSecType(), 0, false, nullptr);
            chart.SetWholeSeries(periodicity);
            chart.first = 7;
            chart.last = chart.GetCount() - 5;
            CIndicatorData comparison;
            try
            {
                comparison = vexil::KeptComparisonSeries(CPriceOverlayIndicatorSpec(), ticker, ticker.GetSecType(),
                                                         periodicity);
            }
            catch (...)
            {
                comparison = chart.MakeOutputSeries();
                comparison.first = 0;
                comparison.last = -1;
            }
            for (uint32_t base : {1u, dayOf(350), 4000000000u})
                for (int32_t normalization :
                     {vexil::kNormalizeNone, vexil::kNormalizeArithmetic, vexil::kNormalizeRatio})
                {
                    SCOPED_TRACE("base " + std::to_string(base) + " normalization " + std::to_string(normalization));
                    CIndicatorData expected = chart.MakeOutputSeries();
                    for (int16_t field : {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                                          vexil::kQuoteFieldClose})
                        MergeSeriesByDate(comparison, expected, field, field, nullptr, true);
                    NormalizeToSeries(chart, expected, normalization, base, nullptr);
                    overlay.calcParams.longs[1] = normalization;
                    overlay.calcParams.dates[0] = BDate(base);
                    overlay.resultStorage = std::make_shared<vexil::ResultStorage>();
                    EXPECT_EQ(vexil::test::FirstDifference(expected, overlay.Calculate(chart, nullptr)), "")
                        << "overlay";

                    ExpectComparisonKindsAsTheirSteps(relative, spread, chart, normalization, base);
                }
        }
}

// Two averages stepped in one register give the doubles each gives alone, bit for
// bit (a NaN may differ in sign only): the kind tests compare at whole units, which
// a step rounding once where it should round twice would pass. Values that round to
// 0 on either side of the halves, NaN, infinities and large and odd values, into
// averages with and without missing zeros, seeded at different lines.
TEST(PairedRunningTest, StepsAsTwoSeparateAveragesBitForBit)
{
    const double odd[] = {0.0, -0.0, 0.4999999999999999, 0.5, -0.5, -0.5000000000000001, 5e-324,
                          std::nan(""), INFINITY, -INFINITY, 1e17, -3.25, 123456789.0};
    uint32_t state = 1;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    const auto value = [&]() -> double {
        const uint32_t kind = next() % 10;
        if (kind < 3)
            return odd[next() % std::size(odd)];
        return (double(next() % 2000000) - 1000000.0) * (kind < 6 ? 1.0 : 0.37);
    };
    const auto sameBits = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (int32_t trial = 0; trial < 400; ++trial)
    {
        const int32_t n1 = int32_t(next() % 6) + 2, n2 = int32_t(next() % 6) + 2;
        const bool missing1 = next() % 2 != 0, missing2 = next() % 2 != 0;
        vexil::FieldSmoothing first(n1, missing1), second(n2, missing2);
        for (int32_t line = 0; line < 60 && !(first.Running() && second.Running()); ++line)
        {
            first.Push(value());
            second.Push(value());
        }
        if (!(first.Running() && second.Running()))
            continue;
        vexil::PairedRunning pair = vexil::PairedRunning::Of(first, second);
        for (int32_t line = 0; line < 40; ++line)
        {
            const double x = value(), y = value();
            double a = 0.0, b = 0.0;
            pair.Push(x, y, a, b);
            const double expectedA = first.Push(x), expectedB = second.Push(y);
            ASSERT_TRUE(sameBits(a, expectedA) && sameBits(b, expectedB))
                << "trial " << trial << " line " << line << ": " << a << " " << b << " for " << expectedA << " "
                << expectedB;
        }
    }
}

} // namespace
