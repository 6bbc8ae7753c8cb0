#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"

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

constexpr int32_t kADFlagSum = 0;
constexpr int32_t kADTextMarket = 0;
constexpr const char* kADDefaultMarket = "NYSE";
constexpr const char* kADBreadthSuffix = " A/D";

enum : int32_t
{
    kADModeDifference = 1,
    kADModeRatioToUnchanged = 2,
    kADModeRatioToActive = 3,
};
static_assert(int32_t(kADModeDifference) == vexil::kBreadthDifference &&
              int32_t(kADModeRatioToUnchanged) == vexil::kBreadthRatioToThird &&
              int32_t(kADModeRatioToActive) == vexil::kBreadthRatioToActive);
constexpr const char* kADModeNames[] = {"A-D", "(A-D)/U", "(A-D)/(A+D)"};

} // namespace

CAdvanceDeclineLineIndicatorSpec::CAdvanceDeclineLineIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommonWithText();
    SetDefaults();
}

CAdvanceDeclineLineIndicatorSpec::CAdvanceDeclineLineIndicatorSpec(const BCFString& market, int32_t smoothing,
                                                                   int32_t mode)
    : CAdvanceDeclineLineIndicatorSpec()
{
    calcParams.texts[kADTextMarket] = market;
    calcParams.longs[vexil::kCalcLongPeriod] = smoothing;
    calcParams.longs[vexil::kCalcLongSecond] = mode;
}

CAdvanceDeclineLineIndicatorSpec::CAdvanceDeclineLineIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, true);
}

std::shared_ptr<CIndicatorSpec> CAdvanceDeclineLineIndicatorSpec::Clone() const
{
    return std::make_shared<CAdvanceDeclineLineIndicatorSpec>(*this);
}

int32_t CAdvanceDeclineLineIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[vexil::kCalcLongSecond] < kADModeRatioToUnchanged ? vexil::kScaleGroupCumulative
                                                                              : vexil::kScaleGroupOwn;
}

BCFString CAdvanceDeclineLineIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "AD Line" : "Advance Decline Line");
}

int32_t CAdvanceDeclineLineIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CAdvanceDeclineLineIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CAdvanceDeclineLineIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.5f, 0.6f, 0.1f, 1.0f};
    defaults.light0 = {0.5f, 0.6f, 0.1f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 1;
    defaults.second = kADModeDifference;
    vexil::SetCommonKindDefaults(*this, defaults);
    calcParams.flags[kADFlagSum] = 1;
    calcParams.texts[kADTextMarket] = BCFString(kADDefaultMarket);
}

bool CAdvanceDeclineLineIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CAdvanceDeclineLineIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                             const CChartDualRGBARec& textColors) const
{
    BCFString body =
        calcParams.texts[kADTextMarket] + BCFString(" ") + GetADLineModeName(calcParams.longs[vexil::kCalcLongSecond]);
    if (calcParams.flags[kADFlagSum])
        body = body + BCFString(" ") + LocalizedString(vexil::kIndicatorsTable, "Sum");
    if (calcParams.longs[vexil::kCalcLongPeriod] > 1)
        body = body + BCFString(" ") + BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]);
    return vexil::MakeBreadthParamsText(*this, body, textColors, background);
}

BColorString CAdvanceDeclineLineIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                            const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                            int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

void CAdvanceDeclineLineIndicatorSpec::ForEachRequiredTicker(
    const std::function<void(const CTickerID&)>& callback) const
{
    callback(vexil::MakeMarketDataTicker(calcParams.texts[kADTextMarket] + BCFString(kADBreadthSuffix)));
}

BCFString GetADLineModeName(int32_t mode)
{
    if (mode < kADModeDifference || mode > kADModeRatioToActive)
        return BCFString();
    return LocalizedString(vexil::kIndicatorsTable, kADModeNames[mode - 1]);
}

vexil::MenuModel BuildADLineModeMenu()
{
    vexil::MenuModel menu;
    for (int32_t mode = kADModeDifference; mode <= kADModeRatioToActive; ++mode)
        menu.GetItem(menu.AppendItem(GetADLineModeName(mode), 0))->showLiterally = true;
    return menu;
}

CIndicatorData CAdvanceDeclineLineIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString ticker = calcParams.texts[kADTextMarket] + BCFString(kADBreadthSuffix);
    const int32_t smoothing = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t mode = calcParams.longs[vexil::kCalcLongSecond];
    const bool sum = calcParams.flags[kADFlagSum] != 0;
    if (smoothing >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, smoothing, mode, sum}, true,
            [&](vexil::KeptColumn& column) {
                // Advancing (Open), declining (High) and unchanged (Low) issues smoothed
                // with zeros missing; the breadth value from the first line all three have.
                vexil::DeriveSmoothedMarketColumn(
                    ticker, input.periodicity, smoothing, sum, column,
                    [mode](double up, double down, double unchanged) {
                        return vexil::BreadthValue(mode, up, down, unchanged);
                    });
            });
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(ticker)}, {input.periodicity, smoothing, mode, sum}, true,
        [&](CIndicatorData& breadth, int16_t& field) {
            breadth = vexil::ReadSmoothedMarketData(ticker, input.periodicity, smoothing, task);
            // From here Close holds the advancing, Volume the declining and Open Interest
            // the unchanged issues; the breadth value goes into Open.
            CQuoteLineRec* lines = MutableLinesOf(breadth);
            const Walk walk = WalkOf(breadth);
            for (int64_t i = walk.lo; i <= walk.hi; ++i)
            {
                CQuoteLineRec& line = lines[i];
                const BPrice net = line.close - line.volume;
                const BPrice active = line.close + line.volume;
                if (mode == kADModeDifference)
                    line.open = net;
                else if (mode == kADModeRatioToUnchanged && !IsZero(line.openInterest))
                    line.open = net / line.openInterest;
                else if (mode == kADModeRatioToActive && !IsZero(active))
                    line.open = net / active;
            }
            if (sum)
                vexil::AccumulateField(breadth, vexil::kQuoteFieldOpen, 0.0);
            field = vexil::kQuoteFieldOpen;
        });
}
