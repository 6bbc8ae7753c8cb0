/*
 * Computes an up-down volume indicator from a market's volume series, whose ticker is the market
 * text plus a suffix. Up and down volume are turned into a difference or one of two ratios, line
 * by line, and optionally summed. Calculate has two routes to these values: one fills a column
 * through a callback, the other works on a whole quote series and names the field holding the
 * result. The mode number is shared by the calculation, the parameter text and the menu, so its
 * values and their order must stay in step.
 */
#include "indicators/CUpDownVolumeIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CTickerID.h"

namespace {

constexpr int32_t kUpDownTextMarket = 0;
constexpr int32_t kUpDownFlagSum = 0;
constexpr const char* kUpDownDefaultMarket = "NYSE";
constexpr const char* kUpDownVolumeSuffix = " VOL";

enum : int32_t
{
    kUpDownModeDifference = 1,
    kUpDownModeRatioToTotal = 2,
    kUpDownModeRatioToActive = 3,
};
// Calculate hands the stored mode straight to BreadthValue, so both sets of numbers must agree.
// The build stops here if one of them is renumbered.
static_assert(int32_t(kUpDownModeDifference) == vexil::kBreadthDifference &&
              int32_t(kUpDownModeRatioToTotal) == vexil::kBreadthRatioToThird &&
              int32_t(kUpDownModeRatioToActive) == vexil::kBreadthRatioToActive);
// Indexed by mode - 1, so the order must follow the enum. The strings are also the lookup keys for
// the localized names.
constexpr const char* kUpDownModeNames[] = {"U-D", "(U-D)/T", "(U-D)/(U+D)"};

} // namespace

CUpDownVolumeIndicatorSpec::CUpDownVolumeIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The layout is set up before SetDefaults, which writes to text and flag slots by index.
    InitCommonWithText();
    SetDefaults();
}

// Only market, smoothing and mode are replaced. The Sum flag keeps its default, so an indicator
// built this way accumulates its values.
CUpDownVolumeIndicatorSpec::CUpDownVolumeIndicatorSpec(const BCFString& market, int32_t smoothing, int32_t mode)
    : CUpDownVolumeIndicatorSpec()
{
    calcParams.texts[kUpDownTextMarket] = market;
    calcParams.longs[vexil::kCalcLongPeriod] = smoothing;
    calcParams.longs[vexil::kCalcLongSecond] = mode;
}

// The source may be a spec of another kind, so the layout is ensured before this kind's slots are
// used.
CUpDownVolumeIndicatorSpec::CUpDownVolumeIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, true);
}

std::shared_ptr<CIndicatorSpec> CUpDownVolumeIndicatorSpec::Clone() const
{
    return std::make_shared<CUpDownVolumeIndicatorSpec>(*this);
}

int32_t CUpDownVolumeIndicatorSpec::GetScaleGroup() const
{
    // The group does not depend on the Sum flag: unsummed values are placed in the cumulative
    // group too.
    return vexil::kScaleGroupCumulative;
}

BCFString CUpDownVolumeIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "UpDown Vol" : "Exchange Up-Down Volume");
}

int32_t CUpDownVolumeIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CUpDownVolumeIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CUpDownVolumeIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.1f, 0.8f, 1.0f};
    defaults.light0 = {0.1f, 0.2f, 0.6f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 1;
    defaults.second = kUpDownModeDifference;
    vexil::SetCommonKindDefaults(*this, defaults);
    // Summing is on by default; with a period of 1 and the difference mode, a new indicator shows
    // a running total of up minus down volume.
    calcParams.flags[kUpDownFlagSum] = 1;
    calcParams.texts[kUpDownTextMarket] = BCFString(kUpDownDefaultMarket);
}

bool CUpDownVolumeIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CUpDownVolumeIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                       const CChartDualRGBARec& textColors) const
{
    // Before localization the defaults give "NYSE U-D Sum". A smoothing of 10 makes it "NYSE U-D
    // Sum 10", while 1 adds no number.
    BCFString body = calcParams.texts[kUpDownTextMarket] + BCFString(" ") +
                     GetUpDownModeName(calcParams.longs[vexil::kCalcLongSecond]);
    if (calcParams.flags[kUpDownFlagSum])
        body = body + BCFString(" ") + LocalizedString(vexil::kIndicatorsTable, "Sum");
    if (calcParams.longs[vexil::kCalcLongPeriod] > 1)
        body = body + BCFString(" ") + BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]);
    return vexil::MakeBreadthParamsText(*this, body, textColors, background);
}

BColorString CUpDownVolumeIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                      const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                      int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void CUpDownVolumeIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    // Must build the same ticker text as Calculate, for example "NYSE VOL" for the market "NYSE";
    // otherwise the ticker announced here is not the one the calculation reads.
    callback(vexil::MakeMarketDataTicker(calcParams.texts[kUpDownTextMarket] + BCFString(kUpDownVolumeSuffix)));
}

BCFString GetUpDownModeName(int32_t mode)
{
    // Guards the array access below; a mode outside 1..3 gives an empty name.
    if (mode < kUpDownModeDifference || mode > kUpDownModeRatioToActive)
        return BCFString();
    return LocalizedString(vexil::kIndicatorsTable, kUpDownModeNames[mode - 1]);
}

vexil::MenuModel BuildUpDownModeMenu()
{
    vexil::MenuModel menu;
    // Items are appended in mode order, so an item's position counted from 1 is its mode number.
    for (int32_t mode = kUpDownModeDifference; mode <= kUpDownModeRatioToActive; ++mode)
        menu.GetItem(menu.AppendItem(GetUpDownModeName(mode), 0))->showLiterally = true;
    return menu;
}

CIndicatorData CUpDownVolumeIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker = calcParams.texts[kUpDownTextMarket] + BCFString(kUpDownVolumeSuffix);
    const int32_t smoothing = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t mode = calcParams.longs[vexil::kCalcLongSecond];
    const bool sum = calcParams.flags[kUpDownFlagSum] != 0;
    // The column route needs a smoothing of at least 1 and no active stepwise scope; everything
    // else takes the series route below. Both calls pass the same ticker and the same four
    // parameters, so a new setting that alters the values has to be added to both lists.
    if (smoothing >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, smoothing, mode, sum}, true,
            [&](vexil::KeptColumn& column) {
                // Up (Open), down (High) and total (Low) volume smoothed with zeros
                // missing; the value from the first line all three have.
                vexil::DeriveSmoothedMarketColumn(
                    ticker, input.periodicity, smoothing, sum, column, [mode](double up, double down, double total) {
                        // Zero stands for a missing value, so a line without up or down volume
                        // yields zero and not a one-sided difference. The total is not tested here
                        // but passed on to BreadthValue.
                        if (vexil::kinds::RoundsToZero(up) || vexil::kinds::RoundsToZero(down))
                            return 0.0;
                        return vexil::BreadthValue(mode, up, down, total);
                    });
            });
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, smoothing, mode, sum}, true,
        [&](CIndicatorData& volumes, int16_t& field) {
            // The series is assigned before the line pointer and the walk range are taken, since
            // both must refer to the new lines.
            volumes = vexil::ReadSmoothedMarketData(ticker, input.periodicity, smoothing, task);
            // From here Close holds U, Volume D and Open Interest T; the value goes into Open.
            CQuoteLineRec* lines = MutableLinesOf(volumes);
            const Walk walk = WalkOf(volumes);
            for (int64_t i = walk.lo; i <= walk.hi; ++i)
            {
                CQuoteLineRec& line = lines[i];
                // Lines lacking up or down volume are skipped and keep the Open they were read
                // with. For up 300, down 100 and total 500, the modes give 200, 200 / 500 = 0.4
                // and 200 / 400 = 0.5. The ratio branches test their divisor first, so a zero
                // total or a zero sum leaves Open unchanged as well.
                if (!IsZero(line.close) && !IsZero(line.volume))
                {
                    const BPrice net = line.close - line.volume;
                    const BPrice active = line.close + line.volume;
                    if (mode == kUpDownModeDifference)
                        line.open = net;
                    else if (mode == kUpDownModeRatioToTotal && !IsZero(line.openInterest))
                        line.open = net / line.openInterest;
                    else if (mode == kUpDownModeRatioToActive && !IsZero(active))
                        line.open = net / active;
                }
            }
            // Runs after the loop because it adds up the finished line values in Open: 200, -50
            // and 100 become 200, 150 and 250.
            if (sum)
                vexil::AccumulateField(volumes, vexil::kQuoteFieldOpen, 0.0);
            // Tells the caller which field of the series holds the result; the other fields still
            // carry the volumes.
            field = vexil::kQuoteFieldOpen;
        });
}
