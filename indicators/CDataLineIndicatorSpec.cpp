/*
 * Draws one price field of the input, chosen by calculation long 0, as a single line held in
 * Close. Calculate copies a plain, unshifted quote field in one pass and hands every other case to
 * CalculateInSteps, which extracts the field and then shifts it. Both read the same long and the
 * first shift entry, so the constructors must make sure those entries exist before anything
 * indexes them.
 */
#include "indicators/CDataLineIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

namespace {

constexpr int32_t kDataLineLongPriceField = 0;

} // namespace

CDataLineIndicatorSpec::CDataLineIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The lists must have their entries before SetDefaults runs, because it writes lines[0] and
    // long 0 by index.
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.longs.push_back(0);
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

CDataLineIndicatorSpec::CDataLineIndicatorSpec(int32_t priceField) : CDataLineIndicatorSpec()
{
    // Stored after the delegated constructor has finished, since its SetDefaults puts the close
    // field into this long and would overwrite an earlier value.
    calcParams.longs[kDataLineLongPriceField] = priceField;
}

CDataLineIndicatorSpec::CDataLineIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The source may be of another kind with shorter lists; one line, one long and one shift are
    // what the methods here index without checking.
    vexil::EnsureKindLayout(*this, 1, 1, 1);
}

std::shared_ptr<CIndicatorSpec> CDataLineIndicatorSpec::Clone() const
{
    return std::make_shared<CDataLineIndicatorSpec>(*this);
}

BCFString CDataLineIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "Data Line");
}

CIndicatorPlotLinesRec CDataLineIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    return plot;
}

void CDataLineIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.0f, 1.0f, 0.0f, 1.0f},
                                BRGBAColorRec{0.6f, 0.3f, 0.55f, 1.0f});
    calcParams.longs[kDataLineLongPriceField] = vexil::kPriceFieldClose;
}

BColorString CDataLineIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                   const CChartDualRGBARec& textColors) const
{
    BColorString text;
    text.AppendColored(GetPriceFieldName(calcParams.longs[kDataLineLongPriceField], true),
                       GetLineColorAt(*this, 0, background));
    text.AppendColored(MakeShiftText(shifts[0], 1, false), textColors.GetColorForBackground(background, false));
    return text;
}

BColorString CDataLineIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                  const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                  int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CDataLineIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    const vexil::kernel::FieldMember field = MemberOfPriceCode(calcParams.longs[kDataLineLongPriceField]);
    const CIndicatorShiftRec& shift = shifts[0];
    // The single pass only copies, so any shift needs the steps: a barShift of 3 goes there even
    // with a value shift of 0. So does a price code for which MemberOfPriceCode gives no quote
    // member, as there would be nothing to read through.
    if (StepwiseKindsScope::IsActive() || field == nullptr || shift.barShift != 0 ||
        !RoundsToZero(shift.valueShift.GetScaled()))
        return CalculateInSteps(input, task);
    // A quote field unshifted: copied into Close as each line is written.
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    WriteLinesBetween(pass, pass.walk.lo, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        StoreClose(result, in[i].date, (in[i].*field).GetScaled());
    });
    return pass.output;
}

CIndicatorData CDataLineIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    PollTask(task);
    CIndicatorData output = MakeOutputSeries(input);
    ExtractPriceField(calcParams.longs[kDataLineLongPriceField], input, output, vexil::kQuoteFieldClose, task, true);
    const CIndicatorShiftRec& shift = shifts[0];
    // Works in place on the Close values just extracted, so it has to follow ExtractPriceField.
    ShiftAndScaleField(shift.barShift, shift.valueShift, shift.valueUnit, output, output, vexil::kQuoteFieldClose,
                       vexil::kQuoteFieldClose, task, true);
    return output;
}
