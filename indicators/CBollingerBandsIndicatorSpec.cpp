/*
 * Places bands around a moving average at a multiple of the standard deviation, or measures where
 * the price lies between them. Calculate does this in one pass for common settings and otherwise
 * hands over to CalculateInSteps, which chains kernels over the same output fields. A change to
 * the formula or to the use of a field therefore has to be made in both. The display setting then
 * decides which of those fields are plotted, listed and printed.
 */
#include "indicators/CBollingerBandsIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "indicators/engine/WindowStatistics.h"

namespace {

// Positions in calcParams.longs. SetDefaults lists its values in this order and the last entry
// sizes the list, so a new setting goes just before the count and needs a default there too.
enum : int32_t
{
    kBollingerBandsLongDisplay = 0,
    kBollingerBandsLongPeriod = 1,
    kBollingerBandsLongMAType = 2,
    kBollingerBandsLongPriceField = 3,
    kBollingerBandsLongCount = 4,
};

// Display values start at 1. Any other value, such as a padded 0, plots nothing: the field mask is
// 0, no plot lines are added and the value text stays empty.
enum : int32_t
{
    kDisplayBands = 1,
    kDisplayBandsAndMiddle = 2,
    kDisplayPercentB = 3,
};

constexpr int32_t kPriceBandWidth = 0;

} // namespace

CBollingerBandsIndicatorSpec::CBollingerBandsIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The lists get their sizes before SetDefaults runs, because it writes both line records and
    // the band width by index.
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    calcParams.longs.items.assign(kBollingerBandsLongCount, 0);
    calcParams.prices.push_back(BPrice());
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

CBollingerBandsIndicatorSpec::CBollingerBandsIndicatorSpec(int32_t period, BPrice bandWidth, bool percentB)
    : CBollingerBandsIndicatorSpec()
{
    // Nothing is range-checked here. ValidateParams clamps the period when it is called, and
    // Calculate sends a period below 2 to the steps.
    calcParams.longs[kBollingerBandsLongPeriod] = period;
    calcParams.prices[kPriceBandWidth] = bandWidth;
    calcParams.longs[kBollingerBandsLongDisplay] = percentB ? kDisplayPercentB : kDisplayBandsAndMiddle;
}

CBollingerBandsIndicatorSpec::CBollingerBandsIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kBollingerBandsLongCount, 1);
    vexil::EnsureCalcPricesAndDates(*this, 1, 0);
}

std::shared_ptr<CIndicatorSpec> CBollingerBandsIndicatorSpec::Clone() const
{
    return std::make_shared<CBollingerBandsIndicatorSpec>(*this);
}

int32_t CBollingerBandsIndicatorSpec::GetScaleGroup() const
{
    // %B is a position between the bands, 0 at the lower and 100 at the upper, so it cannot share
    // an axis with prices.
    if (calcParams.longs[kBollingerBandsLongDisplay] == kDisplayPercentB)
        return vexil::kScaleGroupOwn;
    return GetScaleGroupForPriceField(calcParams.longs[kBollingerBandsLongPriceField]);
}

BCFString CBollingerBandsIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "BBands" : "Bollinger Bands");
}

int32_t CBollingerBandsIndicatorSpec::GetPlottedFieldMask() const
{
    switch (calcParams.longs[kBollingerBandsLongDisplay])
    {
    case kDisplayBands: return vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow;
    case kDisplayBandsAndMiddle: return vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow | vexil::kQuoteFieldClose;
    case kDisplayPercentB: return vexil::kQuoteFieldVolume;
    default: return 0;
    }
}

CIndicatorPlotLinesRec CBollingerBandsIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    const int32_t display = calcParams.longs[kBollingerBandsLongDisplay];
    if (display == kDisplayBands || display == kDisplayBandsAndMiddle)
    {
        plot.AddLine(lines[1], vexil::kQuoteFieldHigh);
        plot.AddLine(lines[1], vexil::kQuoteFieldLow);
        if (display == kDisplayBandsAndMiddle)
            plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    }
    else if (display == kDisplayPercentB)
        plot.AddLine(lines[1], vexil::kQuoteFieldVolume);
    return plot;
}

void CBollingerBandsIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f},
                                BRGBAColorRec{0.6f, 0.6f, 0.95f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f},
                                BRGBAColorRec{0.4f, 0.4f, 0.75f, 1.0f});
    // Replaces the whole list, so any extra entries copied from another kind are dropped as well.
    calcParams.longs.items = {kDisplayBandsAndMiddle, 20, vexil::kMATypeSimple, vexil::kPriceFieldClose};
    calcParams.prices[kPriceBandWidth] = BPrice::FromDouble(2.0);
}

bool CBollingerBandsIndicatorSpec::ValidateParams()
{
    return ClampToRange(calcParams.longs[kBollingerBandsLongPeriod], 1, 9999);
}

BColorString CBollingerBandsIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                         const CChartDualRGBARec& textColors) const
{
    const auto& p = calcParams.longs;
    const BRGBAColorRec textColor = textColors.GetColorForBackground(background, false);
    BColorString text;
    if (p[kBollingerBandsLongDisplay] == kDisplayPercentB)
        text.AppendColored(BCFString(" %B "), textColor);
    text.Append(BCFString(" "));
    // The period takes the middle line's colour and the band width the bands' colour, which ties
    // each number to what it controls.
    text.AppendColored(BCFString::FromInteger(p[kBollingerBandsLongPeriod]), GetLineColorAt(*this, 0, background));
    text.AppendColored(BCFString(" : "), textColor);
    text.AppendColored(calcParams.prices[kPriceBandWidth].Format(BPrice::kFloat, true, false),
                       GetLineColorAt(*this, 1, background));
    text.Append(BCFString(" "));
    text.Append(GetMATypeName(p[kBollingerBandsLongMAType]));
    text.Append(BCFString("/"));
    text.Append(GetPriceFieldName(p[kBollingerBandsLongPriceField], true));
    text.Append(MakeShiftText(shifts[0], 1, false));
    return text;
}

BColorString CBollingerBandsIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                        const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                        int16_t decimals) const
{
    BColorString text;
    // Tests against the series length, not the valid range, so a bar before the first full window
    // still gets text.
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& line = result.series[bar];
    const int32_t display = calcParams.longs[kBollingerBandsLongDisplay];
    if (display == kDisplayBandsAndMiddle)
    {
        text.AppendColored(BCFString("MA:"), GetLineColorAt(*this, 0, background));
        text.Append(line.close.Format(decimals, true, false));
        text.Append(BCFString(" "));
    }
    if (display == kDisplayBands || display == kDisplayBandsAndMiddle)
    {
        text.AppendColored(BCFString("UB:"), GetLineColorAt(*this, 1, background));
        text.Append(line.high.Format(decimals, true, false));
        text.Append(BCFString(" LB:"));
        text.Append(line.low.Format(decimals, true, false));
    }
    else if (display == kDisplayPercentB)
    {
        text.AppendColored(BCFString("%B:"), GetLineColorAt(*this, 1, background));
        text.Append(line.volume.Format(decimals, true, false));
    }
    return text;
}

// Flattened: with the windows' drivers inlined here, their running sums stay in
// registers instead of in objects that every store of a result line might alias.
[[gnu::flatten]] CIndicatorData CBollingerBandsIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t n = p[kBollingerBandsLongPeriod];
    const FieldMember member = MemberOfPriceCode(p[kBollingerBandsLongPriceField]);
    const CIndicatorShiftRec& shift = shifts[0];
    // The single pass writes each result at its own bar, so it cannot move values to other bars.
    // It also gets one mean together with the deviation, so that mean can serve as the middle line
    // only when the average is simple.
    if (StepwiseKindsScope::IsActive() || n < 2 || !member || shift.barShift != 0 ||
        p[kBollingerBandsLongMAType] != vexil::kMATypeSimple)
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const Walk walk = start.walk;
    // One pass writing each line once, as the steps fill it: the price in Open
    // Interest, its simple average (the middle line) in Close, the deviation around it
    // in Open, the bands in High and Low and, for %B, the price's place between them
    // in Volume, from the first full window on, shifted in value there.
    const int64_t from = AdvanceFirst(output, n - 1);
    // Zero is a real result from here on: a price exactly on the lower band has a %B of 0.
    output.zeroIsMissing = 0;
    const double width = calcParams.prices[kPriceBandWidth].GetScaled();
    const bool percentB = p[kBollingerBandsLongDisplay] == kDisplayPercentB;
    const ValueShift valueShift(shift.valueShift, shift.valueUnit);
    // Read from the input, because the output's own flag has just been cleared.
    const bool zeroIsMissing = input.zeroIsMissing != 0;
    const MemberValues values{in, member};
    // Lines outside the walk are written here and after the pass, so each output line is written
    // once. The min and max keep that true at the edges: with lo 5 and hi 2 nothing is walked,
    // this call covers 0 to 4 and the later one starts at 5.
    WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
    SlideMeanAndDeviation(values, n, walk.lo, walk.hi, zeroIsMissing, [&](int64_t i, double mean, double spread) {
        const double price = values(i);
        if (i < from)
        {
            PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, 0.0, 0.0, price);
            return;
        }
        // With mean 50, deviation 2 and width 2, the band is 4, so the limits are 54 and 46. A
        // price of 52 then lies at (52 - 46) * 100 / 8 = 75. Flat prices make the height 0, and
        // the test below gives 0 instead of dividing by it.
        const double band = Times(width, spread);
        const double upper = mean + band, lower = mean - band;
        const double height = upper - lower;
        const double place = percentB && !RoundsToZero(height) ? Divide((price - lower) * 100.0, height) : 0.0;
        // The shift is applied after the place is worked out, so it moves the finished %B and not
        // the values behind it. The deviation and the price stay unshifted, as in the steps.
        PutLine(out[i], in[i].date, spread, valueShift.Apply(upper), valueShift.Apply(lower), valueShift.Apply(mean),
                valueShift.Apply(place), price);
    });
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
    return output;
}

// Each kernel reads a column of output that an earlier one wrote, so their order matters. The
// price goes to Open Interest first because both the average and the deviation take it from there.
CIndicatorData CBollingerBandsIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    const auto& p = calcParams.longs;
    const BPrice width = calcParams.prices[kPriceBandWidth];
    CIndicatorData output = MakeOutputSeries(input);
    ExtractPriceField(p[kBollingerBandsLongPriceField], input, output, vexil::kQuoteFieldOpenInterest, task, true);
    MovingAverageByType(p[kBollingerBandsLongMAType], p[kBollingerBandsLongPeriod], output, output,
                        vexil::kQuoteFieldOpenInterest, vexil::kQuoteFieldClose, task, false);
    // The deviation is always taken around the simple mean (scratch in High), whatever
    // average the middle line uses.
    StdDevSeries(p[kBollingerBandsLongPeriod], output, output, vexil::kQuoteFieldOpenInterest, vexil::kQuoteFieldOpen,
                 vexil::kQuoteFieldHigh, task, true);
    CQuoteLineRec* lines = MutableLinesOf(output);
    // Taken after the kernels have run, so the loops cover the range they leave.
    const Walk walk = WalkOf(output);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        CQuoteLineRec& line = lines[i];
        const BPrice band = width * line.open;
        // Overwrites the simple mean that the deviation kernel kept in High. The bands are centred
        // on Close, which holds the chosen average, so with another average type their centre
        // differs from the mean the deviation was measured around.
        line.high = line.close + band;
        line.low = line.close - band;
    }
    if (p[kBollingerBandsLongDisplay] == kDisplayPercentB)
    {
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
        {
            CQuoteLineRec& line = lines[i];
            const BPrice height = line.high - line.low;
            // Uses the unshifted bands and price, so it has to come before the shifts below. A
            // zero height gives 0, as in the single pass.
            line.volume = IsZero(height) ? BPrice() : ((line.openInterest - line.low) * 100.0) / height;
        }
        // Cleared because a %B of 0 is a value and not a gap.
        output.zeroIsMissing = 0;
    }
    const CIndicatorShiftRec& shift = shifts[0];
    // Shifts the fields in place as the last step. Open and Open Interest are left out, so the
    // deviation and the price stay at their own bars.
    for (int16_t field : {vexil::kQuoteFieldClose, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow})
        ShiftAndScaleField(shift.barShift, shift.valueShift, shift.valueUnit, output, output, field, field, task,
                           false);
    ShiftAndScaleField(shift.barShift, shift.valueShift, shift.valueUnit, output, output, vexil::kQuoteFieldVolume,
                       vexil::kQuoteFieldVolume, task, true);
    return output;
}
