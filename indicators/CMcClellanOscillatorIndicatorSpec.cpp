/*
 * Computes the difference of two exponential averages of a market's advancing less declining
 * issues, or a running sum of that difference starting at 1000. The figures come from a breadth
 * ticker named after the market text, not from the input series, whose periodicity selects the
 * data and on which the result is placed. ForEachRequiredTicker reports that same ticker, so its
 * name has to be built alike there and in Calculate. Calculate works in one loop for lengths of at
 * least 1 and otherwise in separate passes over the whole series; both must give the same values
 * and the same first line.
 */
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"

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

#include <algorithm>

namespace {

// An index into calcParams.flags, not a flag value; the next constant likewise indexes
// calcParams.texts.
constexpr int32_t kFlagSummation = 0;
constexpr int32_t kMcClellanTextMarket = 0;
constexpr const char* kMcClellanDefaultMarket = "NYSE";
// The leading space belongs to the ticker name: "NYSE" becomes "NYSE A/D". The market text is
// stored without it.
constexpr const char* kMcClellanBreadthSuffix = " A/D";
constexpr double kSummationStart = 1000.0;

} // namespace

CMcClellanOscillatorIndicatorSpec::CMcClellanOscillatorIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommonWithText();
    SetDefaults();
}

// The result is the first average minus the second, so exchanging the lengths turns the sign of
// the oscillator.
CMcClellanOscillatorIndicatorSpec::CMcClellanOscillatorIndicatorSpec(const BCFString& market, int32_t first,
                                                                     int32_t second)
    : CMcClellanOscillatorIndicatorSpec()
{
    calcParams.texts[kMcClellanTextMarket] = market;
    calcParams.longs[vexil::kCalcLongPeriod] = first;
    calcParams.longs[vexil::kCalcLongSecond] = second;
}

// The source may be of a kind without a market text, while the methods here read texts[0] without
// checking, hence the padding.
CMcClellanOscillatorIndicatorSpec::CMcClellanOscillatorIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, true);
}

std::shared_ptr<CIndicatorSpec> CMcClellanOscillatorIndicatorSpec::Clone() const
{
    return std::make_shared<CMcClellanOscillatorIndicatorSpec>(*this);
}

int32_t CMcClellanOscillatorIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator ? vexil::kScaleGroupCumulative
                                                                                     : vexil::kScaleGroupOwn;
}

BCFString CMcClellanOscillatorIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "McOsc" : "McClellan Oscillator");
}

int32_t CMcClellanOscillatorIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

// For the plain indicator display the stored level gives way to the value the line starts from or
// swings around: 1000 for the summation index, 0 for the oscillator. Switching the flag thus moves
// the line without new defaults. The count test guards the access to entry 0.
CIndicatorPlotLinesRec CMcClellanOscillatorIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot = GetDefaultHorzLinesFor(*this, true);
    if (calcParams.longs[vexil::kCalcLongDisplayType] == vexil::kDisplayIndicator && plot.horzLines.GetCount() > 0)
        plot.horzLines[0].level = BPrice::FromDouble(calcParams.flags[kFlagSummation] ? kSummationStart : 0.0);
    return plot;
}

void CMcClellanOscillatorIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.7f, 0.0f, 0.2f, 1.0f};
    defaults.light0 = {0.6f, 0.0f, 0.1f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 19;
    defaults.second = 39;
    defaults.horzLevel = kSummationStart;
    vexil::SetCommonKindDefaults(*this, defaults);
    // Summation is on by default, in keeping with the horizontal level of 1000 set above.
    calcParams.flags[kFlagSummation] = 1;
    calcParams.texts[kMcClellanTextMarket] = BCFString(kMcClellanDefaultMarket);
}

bool CMcClellanOscillatorIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

// With the defaults the body reads "NYSE 19,39" followed by the localized "Sum"; the oscillator
// alone leaves that word out.
BColorString CMcClellanOscillatorIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                              const CChartDualRGBARec& textColors) const
{
    BCFString body = calcParams.texts[kMcClellanTextMarket] + BCFString(" ") +
                     BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]) + BCFString(",") +
                     BCFString::FromInteger(calcParams.longs[vexil::kCalcLongSecond]);
    if (calcParams.flags[kFlagSummation])
        body = body + BCFString(" ") + LocalizedString(vexil::kIndicatorsTable, "Sum");
    return vexil::MakeBreadthParamsText(*this, body, textColors, background);
}

BColorString CMcClellanOscillatorIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void CMcClellanOscillatorIndicatorSpec::ForEachRequiredTicker(
    const std::function<void(const CTickerID&)>& callback) const
{
    callback(vexil::MakeMarketDataTicker(calcParams.texts[kMcClellanTextMarket] + BCFString(kMcClellanBreadthSuffix)));
}

CIndicatorData CMcClellanOscillatorIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker = calcParams.texts[kMcClellanTextMarket] + BCFString(kMcClellanBreadthSuffix);
    const int32_t first = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t second = calcParams.longs[vexil::kCalcLongSecond];
    const bool summation = calcParams.flags[kFlagSummation] != 0;
    // Lengths of at least 1 keep the start index below from going negative. The braces list the
    // ticker and the settings the values depend on; a new setting that changes them belongs in
    // both calls. The display type is absent because the column is computed without it.
    if (first >= 1 && second >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, first, second, summation},
            true, [&](vexil::KeptColumn& column) {
                // Advancing (Open) less declining (High) issues, smoothed twice with zeros
                // as values; the oscillator starts once both averages have, and the
                // summation index a line earlier, on its starting value.
                const vexil::MarketDataLines breadth(ticker, input.periodicity);
                const CQuoteLineRec* lines = breadth.lines;
                const int64_t k = std::max(first, second);
                const int64_t from = summation && k > 1 ? k - 2 : k - 1;
                vexil::SizeColumn(column, breadth.count - from);
                uint32_t* const dates = column.dates.data();
                double* const values = column.values.data();
                vexil::FieldSmoothing fast(first, false), slow(second, false);
                // Kept in scaled units, like the averages added to it.
                double total = kSummationStart * BPrice::kScale;
                const auto onLine = [&](int64_t i, auto& push) {
                    const double net = (lines[i].open - lines[i].high).GetScaled();
                    double fastAverage = 0.0, slowAverage = 0.0;
                    // Comes before the early return because the averages need the lines ahead of
                    // the first stored value for their seed.
                    push(net, fastAverage, slowAverage);
                    const double oscillator = fastAverage - slowAverage;
                    // With too few breadth lines this holds for all of them and nothing is stored;
                    // otherwise it keeps i - from at 0 or above.
                    if (i < from)
                        return;
                    // Just one line can lie between from and k - 1, and only with summation: it
                    // gets the bare 1000. Oscillator values of 12.5 and -4 on the next lines then
                    // give 1012.5 and 1008.5.
                    double value = oscillator;
                    if (i < k - 1)
                        value = BPrice::FromDouble(kSummationStart).GetScaled();
                    else if (summation)
                        value = total += oscillator;
                    dates[i - from] = lines[i].date;
                    values[i - from] = value;
                };
                const auto pushEach = [&](double net, double& fastAverage, double& slowAverage) {
                    fastAverage = fast.Push(net);
                    slowAverage = slow.Push(net);
                };
                int64_t i = 0;
                // One average at a time until both have seeded (never for a length
                // of 1, which copies), then both in one register.
                for (; i < breadth.count && !(fast.Running() && slow.Running()); ++i)
                    onLine(i, pushEach);
                // Takes over the state of both averages, so it has to be built after the first
                // loop; from here on fast and slow themselves no longer advance. If that loop has
                // used up all lines, the pair is never pushed.
                vexil::PairedRunning pair = vexil::PairedRunning::Of(fast, slow);
                const auto pushPair = [&](double net, double& fastAverage, double& slowAverage) {
                    pair.Push(net, net, fastAverage, slowAverage);
                };
                for (; i < breadth.count; ++i)
                    onLine(i, pushPair);
            });
    // The same calculation in separate passes, with the fields of the breadth series as work
    // space: the net issues in Low, the two averages in Volume and OpenInterest, the result in
    // Close.
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, first, second, summation}, true,
        [&](CIndicatorData& breadth, int16_t& field) {
            breadth = vexil::ReadMarketDataSeries(ticker, input.periodicity);
            // Open and High are spared because they hold the advancing and declining issues still
            // to be subtracted.
            for (int16_t cleared :
                 {vexil::kQuoteFieldLow, vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest})
                FillField(0.0, false, breadth, cleared);
            SubtractFields(breadth, breadth, vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow, task,
                           true);
            // As many advancing as declining issues is a true 0, so the flag has to be cleared
            // before the averages read Low.
            breadth.zeroIsMissing = 0;
            MovingAverageByType(vexil::kMATypeExponential, first, breadth, breadth, vexil::kQuoteFieldLow,
                                vexil::kQuoteFieldVolume, task, false);
            MovingAverageByType(vexil::kMATypeExponential, second, breadth, breadth, vexil::kQuoteFieldLow,
                                vexil::kQuoteFieldOpenInterest, task, false);
            const int32_t k = std::max(first, second);
            // Moved after both averages have read from the first breadth line, and before the
            // subtraction, which should cover just the lines where both have values.
            breadth.first = SaturatingAdd(breadth.first, int64_t(k) - 1);
            breadth.ClampRange();
            SubtractFields(breadth, breadth, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest,
                           vexil::kQuoteFieldClose, task, true);
            if (summation)
            {
                // Has to run before the start is moved back; otherwise the sum would take in the
                // line that is to hold the bare starting value.
                vexil::AccumulateField(breadth, vexil::kQuoteFieldClose, kSummationStart);
                if (k > 1)
                {
                    // Undoes one of the k - 1 lines added above, so the start does not fall before
                    // the first breadth line. For k = 39 it goes from 38 lines on to 37.
                    breadth.first = SaturatingAdd(breadth.first, -1);
                    breadth.ClampRange();
                    // A breadth series shorter than the averages leaves its first index
                    // beyond the lines; there is no line to start the index on then.
                    if (breadth.first < breadth.GetCount())
                        MutableLinesOf(breadth)[breadth.first].close = BPrice::FromDouble(kSummationStart);
                }
            }
            // Tells the caller which field of breadth holds the finished column, whether
            // oscillator or sum.
            field = vexil::kQuoteFieldClose;
        });
}
