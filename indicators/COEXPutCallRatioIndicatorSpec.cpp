/*
 * Divides a smoothed put figure by a smoothed call figure, both taken from a market-data series
 * rather than from the chart, and hands the quotient over to be placed on the chart's lines.
 * Calculate has two routes to the same column: a single loop over plain scaled values, and a
 * stepwise one that builds it with the general series kernels. The stepwise route runs when
 * StepwiseKindsScope is active or the period is below 1. The remaining methods read the display
 * type and period from the common layout, which the constructors set up first.
 */
#include "indicators/COEXPutCallRatioIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CTickerID.h"

namespace {

constexpr const char* kOEXPutCallRatioPutCallTicker = "PUT/CALL";

} // namespace

COEXPutCallRatioIndicatorSpec::COEXPutCallRatioIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

COEXPutCallRatioIndicatorSpec::COEXPutCallRatioIndicatorSpec(int32_t period) : COEXPutCallRatioIndicatorSpec()
{
    // The period is stored as given; ValidateParams is what brings it into range, so Calculate can
    // still meet a value below 1 here.
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

COEXPutCallRatioIndicatorSpec::COEXPutCallRatioIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The source may be of another kind with shorter lists, and the methods here index the common
    // layout without checking its size.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> COEXPutCallRatioIndicatorSpec::Clone() const
{
    return std::make_shared<COEXPutCallRatioIndicatorSpec>(*this);
}

int32_t COEXPutCallRatioIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator ? vexil::kScaleGroupRatio
                                                                                     : vexil::kScaleGroupOwn;
}

BCFString COEXPutCallRatioIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "P/C" : "Put/Call Ratio");
}

int32_t COEXPutCallRatioIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec COEXPutCallRatioIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void COEXPutCallRatioIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.7f, 0.6f, 0.3f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    // With a period of 1 the averages need no run-in, so the first market line already has a
    // ratio.
    defaults.period = 1;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool COEXPutCallRatioIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString COEXPutCallRatioIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                          const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString COEXPutCallRatioIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                         const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                         int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void COEXPutCallRatioIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    // This must name the same ticker that Calculate reads, or the series it needs would not be
    // announced.
    callback(vexil::MakeMarketDataTicker(BCFString(kOEXPutCallRatioPutCallTicker)));
}

CIndicatorData COEXPutCallRatioIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker(kOEXPutCallRatioPutCallTicker);
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    // The single loop relies on n being at least 1: a period of 0 would make both start indexes
    // below negative.
    if (n >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, n}, false,
            [&](vexil::KeptColumn& column) {
                // Puts (Open) and calls (High) smoothed, the calls' average starting where
                // the puts' has its first value, as the steps narrow the range between them.
                const vexil::MarketDataLines market(ticker, input.periodicity);
                const CQuoteLineRec* lines = market.lines;
                const int64_t callsFrom = n - 1;
                // Each average needs n values before its first result, and the calls start n - 1
                // lines late. For n = 3 the puts have a value from index 2, the calls are fed from
                // index 2, and the first ratio is at index 4.
                const int64_t from = 2 * int64_t(n) - 2;
                vexil::SizeColumn(column, market.count - from);
                vexil::FieldSmoothing puts(n, true), calls(n, true);
                double put = 0.0;
                // The puts alone are fed during their run-in; the minimum keeps the loop inside a
                // series shorter than that.
                for (int64_t i = 0; i < std::min(callsFrom, market.count); ++i)
                    puts.Push(lines[i].open.GetScaled());
                for (int64_t i = callsFrom; i < market.count; ++i)
                {
                    // Both averages are fed on every line from here, also before the first stored
                    // one, because each result builds on the values pushed earlier.
                    put = puts.Push(lines[i].open.GetScaled());
                    const double call = calls.Push(lines[i].high.GetScaled());
                    if (i < from)
                        continue;
                    column.dates[size_t(i - from)] = lines[i].date;
                    // A call average that rounds to 0 gives a ratio of 0 instead of a division by
                    // zero.
                    column.values[size_t(i - from)] = !vexil::kinds::RoundsToZero(call)
                                                          ? vexil::kinds::Divide(put, call)
                                                          : 0.0;
                }
            });
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, n}, false,
        [&](CIndicatorData& market, int16_t& field) {
            market = vexil::ReadMarketDataSeries(ticker, input.periodicity);
            // Close, Volume and Open Interest become work fields: Volume takes the put average,
            // Open Interest the call average and Close the ratio. Clearing Close first leaves 0
            // wherever no division is made.
            FillField(0.0, false, market, vexil::kQuoteFieldClose);
            FillField(0.0, false, market, vexil::kQuoteFieldVolume);
            FillField(0.0, false, market, vexil::kQuoteFieldOpenInterest);
            MovingAverageByType(vexil::kMATypeExponential, n, market, market, vexil::kQuoteFieldOpen,
                                vexil::kQuoteFieldVolume, task, true);
            // The order matters: the put average has already narrowed the valid range, so this one
            // starts at the first line that has a put average.
            MovingAverageByType(vexil::kMATypeExponential, n, market, market, vexil::kQuoteFieldHigh,
                                vexil::kQuoteFieldOpenInterest, task, true);
            CQuoteLineRec* lines = MutableLinesOf(market);
            // Taken after both averages, so the walk covers only lines where both have a value.
            const Walk walk = WalkOf(market);
            for (int64_t i = walk.lo; i <= walk.hi; ++i)
                if (!IsZero(lines[i].openInterest))
                    lines[i].close = lines[i].volume / lines[i].openInterest;
            field = vexil::kQuoteFieldClose;
        });
}
