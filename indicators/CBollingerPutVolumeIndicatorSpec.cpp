/*
 * Divides the put volume, held in Open of one fixed market-data series, by its simple moving
 * average, so 1 means an average volume. Calculate derives these ratios on the market series' own
 * dates and leaves it to a shared helper to place them on the input's bars. The ratios come either
 * from a chain of kernels or from a faster loop that falls back to that chain, so both have to
 * produce the same values.
 */
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"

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

// Shared by ForEachRequiredTicker and Calculate, so the series announced as required is the one
// that is read.
constexpr const char* kBollingerPutVolumePutCallTicker = "PUT/CALL";

} // namespace

CBollingerPutVolumeIndicatorSpec::CBollingerPutVolumeIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CBollingerPutVolumeIndicatorSpec::CBollingerPutVolumeIndicatorSpec(int32_t period) : CBollingerPutVolumeIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CBollingerPutVolumeIndicatorSpec::CBollingerPutVolumeIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CBollingerPutVolumeIndicatorSpec::Clone() const
{
    return std::make_shared<CBollingerPutVolumeIndicatorSpec>(*this);
}

int32_t CBollingerPutVolumeIndicatorSpec::GetScaleGroup() const
{
    // Depends on the numeric order of the display types: values below kDisplayOscillator share the
    // ratio scale, while that value and those above it get their own.
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator ? vexil::kScaleGroupRatio
                                                                                     : vexil::kScaleGroupOwn;
}

BCFString CBollingerPutVolumeIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Bol PVI" : "Bollinger Put Volume Indicator");
}

int32_t CBollingerPutVolumeIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CBollingerPutVolumeIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CBollingerPutVolumeIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.7f, 0.7f, 1.0f};
    defaults.light0 = {0.1f, 0.7f, 0.3f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 10;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CBollingerPutVolumeIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CBollingerPutVolumeIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                             const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CBollingerPutVolumeIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                            const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                            int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void CBollingerPutVolumeIndicatorSpec::ForEachRequiredTicker(
    const std::function<void(const CTickerID&)>& callback) const
{
    callback(vexil::MakeMarketDataTicker(BCFString(kBollingerPutVolumePutCallTicker)));
}

CIndicatorData CBollingerPutVolumeIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker(kBollingerPutVolumePutCallTicker);
    const int32_t period = calcParams.longs[vexil::kCalcLongPeriod];
    // The reference way to derive the ratios, also used as the fallback of the loop below. It
    // fills market and reports through field which column holds the result.
    const auto steps = [&](CIndicatorData& market, int16_t& field) {
        market = vexil::ReadMarketDataSeries(ticker, input.periodicity);
        // The division below skips some bars, and those keep the 0 written here.
        FillField(0.0, false, market, vexil::kQuoteFieldVolume);
        FillField(0.0, false, market, vexil::kQuoteFieldOpenInterest);
        MovingAverageByType(vexil::kMATypeSimple, period, market, market, vexil::kQuoteFieldOpen,
                            vexil::kQuoteFieldOpenInterest, task, true);
        CQuoteLineRec* lines = MutableLinesOf(market);
        const Walk walk = WalkOf(market);
        // A bar with no put volume or a zero average stays at 0, which also avoids a division by
        // zero. A volume of 1200 against an average of 1000 gives 1.2.
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
            if (!IsZero(lines[i].open) && !IsZero(lines[i].openInterest))
                lines[i].volume = lines[i].open / lines[i].openInterest;
        field = vexil::kQuoteFieldVolume;
    };
    // The same ticker goes to both placing helpers, along with the periodicity and the period,
    // since the ratios depend on all three.
    const std::vector<CTickerID> tickers{vexil::MakeMarketDataTicker(ticker)};
    if (period < 2 || vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedColumn(*this, input, task, tickers, {input.periodicity, period}, false, steps);
    return vexil::PlaceDerivedValues(
        *this, input, task, tickers, {input.periodicity, period}, false, [&](vexil::KeptColumn& column) {
            const vexil::MarketDataLines market(ticker, input.periodicity);
            const CQuoteLineRec* lines = market.lines;
            const int64_t from = int64_t(period) - 1;
            vexil::SizeColumn(column, market.count - from);
            // Writes by position instead of appending, so the second loop can overwrite what the
            // first one stored.
            const auto put = [&](int64_t i, double puts, double mean) {
                column.dates[size_t(i - from)] = lines[i].date;
                column.values[size_t(i - from)] =
                    !vexil::kinds::RoundsToZero(mean) ? vexil::kinds::Divide(puts, mean) : 0.0;
            };
            // Put volumes of whole scaled units (as typed or imported) slide in an int64:
            // every window's sum is then exact, so each average is the window summed
            // afresh, with no compensation. The first value of any other kind sends the
            // whole file to the compensated window, which writes every value again.
            const double bound = vexil::kernel::WholeValueBound(double(period));
            int64_t sum = 0;
            int64_t i = 0;
            for (; i < market.count; ++i)
            {
                const double puts = lines[i].open.GetScaled();
                // The one-pass averages match the engine's for windows without missing
                // values only: a file with a zero put volume takes the steps, which
                // write the whole column afresh.
                if (vexil::kinds::RoundsToZero(puts))
                    return vexil::DeriveColumnInSteps(steps, column);
                int64_t whole = 0;
                // Leaving early keeps i below the count, which is how the test after the loop
                // knows that the compensated window is needed.
                if (!vexil::kernel::WholeWithin(puts, bound, whole))
                    break;
                sum += whole;
                // The value leaving the window passed the whole-number test when it entered, so
                // the cast loses nothing and the sum stays exact.
                if (i > from)
                    sum -= int64_t(lines[i - period].open.GetScaled());
                if (i >= from)
                    put(i, puts, double(sum) / double(period));
            }
            if (i == market.count)
                return;
            vexil::kinds::WindowAverage average(period);
            for (i = 0; i < market.count; ++i)
            {
                const double puts = lines[i].open.GetScaled();
                // Tested again because the first loop stopped before it had seen the later lines.
                if (vexil::kinds::RoundsToZero(puts))
                    return vexil::DeriveColumnInSteps(steps, column);
                // Lines before the first full window are pushed too, as they belong to it, but
                // their means are not stored.
                const double mean = average.Push(puts);
                if (i >= from)
                    put(i, puts, mean);
            }
        });
}
