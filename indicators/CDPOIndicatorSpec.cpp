#include "indicators/CDPOIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

#include <type_traits>

namespace {

constexpr int32_t kDPOLongCount = 5;

} // namespace

CDPOIndicatorSpec::CDPOIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CDPOIndicatorSpec::CDPOIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kDPOLongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CDPOIndicatorSpec::Clone() const
{
    return std::make_shared<CDPOIndicatorSpec>(*this);
}

BCFString CDPOIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "DPO" : "Detrended Price Oscillator");
}

int32_t CDPOIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CDPOIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CDPOIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.1f, 0.3f, 0.7f, 1.0f}, BRGBAColorRec{0.8f, 0.8f, 0.1f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.8f, 0.2f, 0.1f, 1.0f}, BRGBAColorRec{0.6f, 0.3f, 0.1f, 1.0f});
    horzLines[0] = CIndicatorHorzLinesRec();
    calcParams.longs.items = {26, 0, vexil::kDisplayIndicator, 9, vexil::kMATypeSimple};
}

bool CDPOIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CDPOIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CDPOIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CDPOIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t period = p[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || period < 2 ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    // The average is centred on the day: it ends period / 2 + 1 lines after it.
    const int64_t lead = period / 2 + 1;
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const int64_t count = start.count;
    const Walk walk = start.walk;
    // One pass over the average's window ends i, writing line i - lead once: the
    // average in Open, and over the lines whose average exists and that lie in the
    // input's range, the Close in High and the Close less the average in Close, then
    // the display type's average and difference. The range moves as the shift moves it.
    const int64_t averageFrom = AdvanceFirst(output, period - 1);
    output.first = SaturatingAdd(output.first, -lead);
    output.last = SaturatingAdd(output.last, -lead);
    output.ClampRange();
    output.IntersectRange(input);
    output.zeroIsMissing = 0;
    const int64_t oscillatorFrom = output.first;
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    const auto lineOf = [count](int64_t i) { return std::clamp<int64_t>(i, 0, count); };
    WriteDatedLines(in, out, 0, lineOf(walk.lo - lead));
    // The display step is a template parameter: most charts show the plain oscillator,
    // and then the line needs nothing of the step, whose state the compiler would
    // otherwise load again after every line written. The captures are copies for the
    // same reason.
    const auto slide = [&]<bool Displayed>(std::bool_constant<Displayed>) {
        const MemberValues closes{in, &CQuoteLineRec::close};
        SlideSimpleAverage(closes, period, walk.lo, walk.hi, input.zeroIsMissing != 0,
                           [in, out, lead, averageFrom, oscillatorFrom, &display](int64_t i, double mean) {
                               const int64_t j = i - lead;
                               if (j < 0)
                                   return;
                               const double average = i >= averageFrom ? mean : 0.0;
                               double close = 0.0, oscillator = 0.0, volume = 0.0, openInterest = 0.0;
                               if (j >= oscillatorFrom)
                               {
                                   close = in[j].close.GetScaled();
                                   oscillator = close - average;
                                   if constexpr (Displayed)
                                       display.Next(j, oscillator, volume, openInterest);
                                   else
                                       static_cast<void>(display);
                               }
                               PutLine(out[j], in[j].date, average, close, 0.0, oscillator, volume, openInterest);
                           });
    };
    if (display.AddsLines())
        slide(std::true_type());
    else
        slide(std::false_type());
    WriteDatedLines(in, out, lineOf(walk.hi - lead + 1), count);
    return output;
}

CIndicatorData CDPOIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    const int32_t period = calcParams.longs[vexil::kCalcLongPeriod];
    // The average is centred on the day: it ends period / 2 + 1 lines after it.
    const int32_t lead = period / 2 + 1;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    MovingAverageByType(vexil::kMATypeSimple, period, input, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldOpen,
                        task, true);
    ShiftField(-lead, output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldOpen, task, true);
    CopyField(input, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldHigh, task, true);
    SubtractFields(output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task,
                   true);
    output.zeroIsMissing = 0;
    ApplyDisplayType(output, calcParams.longs[vexil::kCalcLongDisplayType], calcParams.longs[vexil::kCalcLongMALength],
                     calcParams.longs[vexil::kCalcLongMAType], task, true);
    return output;
}
