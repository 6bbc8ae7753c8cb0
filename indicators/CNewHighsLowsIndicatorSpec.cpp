/*
 * Derives new highs minus new lows from a separate market-data series and has the result laid over
 * the chart's dates. Text 0 plus a fixed suffix names that series, both where
 * ForEachRequiredTicker announces it and where Calculate reads it. Calculate has a single-pass
 * route and a kernel-by-kernel route; each passes a callback that fills the values to a shared
 * helper, which places them. Both routes have to follow the same rules for smoothing, zeros and
 * summing.
 */
#include "indicators/CNewHighsLowsIndicatorSpec.h"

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

constexpr int32_t kNewHighsLowsFlagSum = 0;
constexpr int32_t kNewHighsLowsTextMarket = 0;
constexpr const char* kNewHighsLowsDefaultMarket = "NYSE";
// The leading blank is part of the ticker: "NYSE" becomes "NYSE H/L".
constexpr const char* kNewHighsLowsBreadthSuffix = " H/L";

} // namespace

CNewHighsLowsIndicatorSpec::CNewHighsLowsIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // Must precede SetDefaults, which writes flag 0 and text 0 directly and needs both to exist.
    InitCommonWithText();
    SetDefaults();
}

CNewHighsLowsIndicatorSpec::CNewHighsLowsIndicatorSpec(const BCFString& market, int32_t period)
    : CNewHighsLowsIndicatorSpec()
{
    calcParams.texts[kNewHighsLowsTextMarket] = market;
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CNewHighsLowsIndicatorSpec::CNewHighsLowsIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The true asks for a text as well, because the legend and the ticker are built from text 0.
    vexil::EnsureCommonLayout(*this, true);
}

std::shared_ptr<CIndicatorSpec> CNewHighsLowsIndicatorSpec::Clone() const
{
    return std::make_shared<CNewHighsLowsIndicatorSpec>(*this);
}

int32_t CNewHighsLowsIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupCumulative;
}

BCFString CNewHighsLowsIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "H-L" : "Net New Highs-Lows");
}

int32_t CNewHighsLowsIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CNewHighsLowsIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CNewHighsLowsIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.3f, 0.1f, 0.8f, 1.0f};
    defaults.light0 = {0.3f, 0.2f, 0.6f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    // With period 1 Calculate drops no leading lines, since its offset n - 1 is 0.
    defaults.period = 1;
    vexil::SetCommonKindDefaults(*this, defaults);
    // The shared defaults know nothing of the summation switch or the market, so both are set
    // here.
    calcParams.flags[kNewHighsLowsFlagSum] = 1;
    calcParams.texts[kNewHighsLowsTextMarket] = BCFString(kNewHighsLowsDefaultMarket);
}

bool CNewHighsLowsIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CNewHighsLowsIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                       const CChartDualRGBARec& textColors) const
{
    BCFString body = calcParams.texts[kNewHighsLowsTextMarket];
    // The switch comes before the period: NYSE with the sum on and period 10 reads "NYSE Sum 10",
    // while period 1 is left out.
    if (calcParams.flags[kNewHighsLowsFlagSum])
        body = body + BCFString(" ") + LocalizedString(vexil::kIndicatorsTable, "Sum");
    if (calcParams.longs[vexil::kCalcLongPeriod] > 1)
        body = body + BCFString(" ") + BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]);
    return vexil::MakeBreadthParamsText(*this, body, textColors, background);
}

BColorString CNewHighsLowsIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                      const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                      int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void CNewHighsLowsIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    // Has to build the same name as Calculate, or the series announced would not be the one that
    // is read.
    callback(
        vexil::MakeMarketDataTicker(calcParams.texts[kNewHighsLowsTextMarket] + BCFString(kNewHighsLowsBreadthSuffix)));
}

CIndicatorData CNewHighsLowsIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker = calcParams.texts[kNewHighsLowsTextMarket] + BCFString(kNewHighsLowsBreadthSuffix);
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    const bool sum = calcParams.flags[kNewHighsLowsFlagSum] != 0;
    // A period below 1 must not enter this route: n = 0 would make from -1 and move every value
    // one place along the column. The braces name the ticker, periodicity, period and switch,
    // which is all the callback's values depend on; a new setting used inside it belongs there
    // too.
    if (n >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, n, sum}, true,
            [&](vexil::KeptColumn& column) {
                // Highs (Open) less lows (High), each smoothed with zeros as values.
                const vexil::MarketDataLines breadth(ticker, input.periodicity);
                const CQuoteLineRec* lines = breadth.lines;
                const int64_t from = int64_t(n) - 1;
                // The column starts at the first full window: 100 lines with period 10 give from 9
                // and 91 entries. With fewer lines than the period, the loop below stores nothing.
                vexil::SizeColumn(column, breadth.count - from);
                vexil::FieldSmoothing highs(n, false), lows(n, false);
                double total = 0.0;
                for (int64_t i = 0; i < breadth.count; ++i)
                {
                    // Both averages are pushed before the early lines are skipped, because they
                    // need those lines to build up their state.
                    const double net = highs.Push(lines[i].open.GetScaled()) - lows.Push(lines[i].high.GetScaled());
                    if (i < from)
                        continue;
                    // Summing starts at the first stored line, so the warm-up adds nothing. Net
                    // values 3, -1, 4 are stored as 3, 2, 6 with the switch on and unchanged with
                    // it off.
                    total += net;
                    column.dates[size_t(i - from)] = lines[i].date;
                    column.values[size_t(i - from)] = sum ? total : net;
                }
            });
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, n, sum}, true,
        [&](CIndicatorData& breadth, int16_t& field) {
            breadth = vexil::ReadMarketDataSeries(ticker, input.periodicity);
            // These three fields serve as work space: Volume takes the smoothed highs, Open
            // Interest the smoothed lows and Close their difference.
            for (int16_t cleared : {vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest})
                FillField(0.0, false, breadth, cleared);
            // Set before the averages run, so that a day without new highs or lows counts as 0 and
            // not as a gap.
            breadth.zeroIsMissing = 0;
            MovingAverageByType(vexil::kMATypeExponential, n, breadth, breadth, vexil::kQuoteFieldOpen,
                                vexil::kQuoteFieldVolume, task, false);
            MovingAverageByType(vexil::kMATypeExponential, n, breadth, breadth, vexil::kQuoteFieldHigh,
                                vexil::kQuoteFieldOpenInterest, task, true);
            SubtractFields(breadth, breadth, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest,
                           vexil::kQuoteFieldClose, task, false);
            // Starts from 0.0, as total does in the single pass.
            if (sum)
                vexil::AccumulateField(breadth, vexil::kQuoteFieldClose, 0.0);
            // Tells the placing helper which field holds the finished values.
            field = vexil::kQuoteFieldClose;
        });
}
