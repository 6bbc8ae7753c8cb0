/*
 * Produces one moving average of a chosen price field, together with the settings, legend texts
 * and plot line that belong to it. The constructors lay out one line, three longs and one shift
 * record, and the other methods rely on those positions being there. Calculate writes the price
 * into Volume and its average into Close in a single pass when the settings allow it. Otherwise it
 * hands over to CalculateInSteps, which fills the same two fields with one kernel after another. A
 * change to the result of one path therefore has to be made in the other as well.
 */
#include "indicators/CMovingAverageIndicatorSpec.h"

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

namespace {

// Positions in calcParams.longs. The copy constructor takes the longs over by position, so
// renumbering these would change what copied settings mean.
enum : int32_t
{
    kMovingAverageLongPriceField = 0,
    kMovingAverageLongPeriod = 1,
    kMovingAverageLongMAType = 2,
    kMovingAverageLongCount = 3,
};

} // namespace

CMovingAverageIndicatorSpec::CMovingAverageIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The line and the longs have to exist before SetDefaults runs, because it writes into
    // lines[0] and all three longs.
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.longs.items.assign(kMovingAverageLongCount, 0);
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

// The arguments are stored as given. A period outside 1..9999 stays in place until ValidateParams
// is called.
CMovingAverageIndicatorSpec::CMovingAverageIndicatorSpec(int32_t period, int32_t type, int32_t priceField)
    : CMovingAverageIndicatorSpec()
{
    calcParams.longs[kMovingAverageLongPeriod] = period;
    calcParams.longs[kMovingAverageLongMAType] = type;
    calcParams.longs[kMovingAverageLongPriceField] = priceField;
}

CMovingAverageIndicatorSpec::CMovingAverageIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, kMovingAverageLongCount, 1);
}

std::shared_ptr<CIndicatorSpec> CMovingAverageIndicatorSpec::Clone() const
{
    // The argument has this exact type, so the implicit copy constructor is chosen over the one
    // taking a CIndicatorSpec, and no padding takes place.
    return std::make_shared<CMovingAverageIndicatorSpec>(*this);
}

int32_t CMovingAverageIndicatorSpec::GetScaleGroup() const
{
    return GetScaleGroupForPriceField(calcParams.longs[kMovingAverageLongPriceField]);
}

BCFString CMovingAverageIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "MA" : "Moving Average");
}

CIndicatorPlotLinesRec CMovingAverageIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    // Close is where both calculation paths leave the average; Volume holds only the price it was
    // made from.
    plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    return plot;
}

// Resets colours, price field, period and type but leaves the shift record alone, so a shift the
// user has set survives a return to the defaults.
void CMovingAverageIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f},
                                BRGBAColorRec{0.3f, 0.3f, 0.85f, 1.0f});
    calcParams.longs[kMovingAverageLongPriceField] = vexil::kPriceFieldClose;
    calcParams.longs[kMovingAverageLongPeriod] = 21;
    calcParams.longs[kMovingAverageLongMAType] = vexil::kMATypeSimple;
}

bool CMovingAverageIndicatorSpec::ValidateParams()
{
    // Only the period is limited: 0 becomes 1 and gives true, 21 stays and gives false. The
    // average type and price code pass through unchecked.
    return ClampToRange(calcParams.longs[kMovingAverageLongPeriod], 1, 9999);
}

BColorString CMovingAverageIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                        const CChartDualRGBARec& textColors) const
{
    // Only the period takes the line's colour; the words stay in the text colour.
    const BRGBAColorRec textColor = textColors.GetColorForBackground(background, false);
    BColorString text(BCFString(" "), textColor);
    text.AppendColored(BCFString::FromInteger(calcParams.longs[kMovingAverageLongPeriod]),
                       GetLineColorAt(*this, 0, background));
    text.AppendColored(BCFString(" "), textColor);
    text.Append(GetMATypeName(calcParams.longs[kMovingAverageLongMAType]));
    text.Append(BCFString("/"));
    text.Append(GetPriceFieldName(calcParams.longs[kMovingAverageLongPriceField], true));
    text.Append(MakeShiftText(shifts[0], 1, true));
    return text;
}

BColorString CMovingAverageIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                       const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                       int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CMovingAverageIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = calcParams.longs[kMovingAverageLongPeriod];
    const int32_t type = calcParams.longs[kMovingAverageLongMAType];
    const FieldMember member = MemberOfPriceCode(calcParams.longs[kMovingAverageLongPriceField]);
    const CIndicatorShiftRec& shift = shifts[0];
    const bool averaged = type == vexil::kMATypeSimple || type == vexil::kMATypeWeighted ||
                          type == vexil::kMATypeExponential || type == vexil::kMATypeSmoothed;
    // The single pass needs a period of at least 2, a price code that maps to a stored field, no
    // bar shift and one of the four averages listed. A value shift alone does not rule it out,
    // since emit applies it.
    if (StepwiseKindsScope::IsActive() || n < 2 || !member || shift.barShift != 0 || !averaged)
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const int64_t count = start.count;
    const Walk walk = start.walk;
    // One pass writing each line once: the price into Volume over the input's range,
    // its average into Close from the first full window on, shifted in value there.
    const int64_t from = AdvanceFirst(output, n - 1);
    // Only the average is shifted in value; the price kept in Volume stays as it was read.
    const ValueShift valueShift(shift.valueShift, shift.valueUnit);
    const bool zeroIsMissing = input.zeroIsMissing != 0;
    const MemberValues values{in, member};
    const auto emit = [&](int64_t i, double average) {
        PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, i >= from ? valueShift.Apply(average) : 0.0, values(i), 0.0);
    };
    // Without a value shift, and with the valid range starting at the first full window
    // (where the averages emit their first value; before it they emit 0, which is what
    // the line gets either way), the line takes the average as it comes: no test of the
    // line or the shift on every line.
    const auto plainEmit = [in, out, values](int64_t i, double average) {
        PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, average, values(i), 0.0);
    };
    const bool plain = !valueShift.active && from <= walk.lo + n - 1;
    WriteDatedLines(in, out, 0, std::min(walk.lo, count));
    if (type == vexil::kMATypeSimple && plain)
        SlideSimpleAverage(values, n, walk.lo, walk.hi, zeroIsMissing, plainEmit);
    else if (type == vexil::kMATypeSimple)
        SlideSimpleAverage(values, n, walk.lo, walk.hi, zeroIsMissing, emit);
    else if (type == vexil::kMATypeWeighted && plain)
        SlideWeightedAverage(values, n, walk.lo, walk.hi, zeroIsMissing, plainEmit);
    else if (type == vexil::kMATypeWeighted)
        SlideWeightedAverage(values, n, walk.lo, walk.hi, zeroIsMissing, emit);
    else
    {
        // The averaged test has turned away other types, so this branch is exponential or
        // smoothed. The average carries state from line to line, so each value of the walk is
        // pushed in order, including those whose line gets 0.
        ExponentialAverage average(n, type == vexil::kMATypeSmoothed, zeroIsMissing);
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
            emit(i, average.Push(values(i)));
    }
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), count);
    return output;
}

CIndicatorData CMovingAverageIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    CIndicatorData output = MakeOutputSeries(input);
    // The price goes into Volume so that the average can read it there while writing Close,
    // without overwriting its own source.
    ExtractPriceField(calcParams.longs[kMovingAverageLongPriceField], input, output, vexil::kQuoteFieldVolume, task,
                      true);
    MovingAverageByType(calcParams.longs[kMovingAverageLongMAType], calcParams.longs[kMovingAverageLongPeriod], output,
                        output, vexil::kQuoteFieldVolume, vexil::kQuoteFieldClose, task, true);
    const CIndicatorShiftRec& shift = shifts[0];
    // Comes last because it shifts the finished average. Only Close is read and written, so the
    // price in Volume keeps its place and value.
    ShiftAndScaleField(shift.barShift, shift.valueShift, shift.valueUnit, output, output, vexil::kQuoteFieldClose,
                       vexil::kQuoteFieldClose, task, true);
    return output;
}
