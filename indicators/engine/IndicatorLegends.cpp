/*
 * Turns a specification's calculation longs, lines and horizontal lines into legend text, value
 * readouts, colours and plot descriptions. The display type, read from the longs, steers almost
 * everything: it picks the lines to draw, the quote fields that feed them and the line whose
 * colour leads the legend. Missing longs and lines are replaced by defaults on the way in, so a
 * short specification still gives a result. The plot, field mask and value readout must agree on
 * which field belongs to which display type.
 */
#include "indicators/engine/IndicatorLegends.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorShiftRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "quotes/CQuoteLineRec.h"

namespace {

// Calculation long index of the spec; 0 when the spec has fewer longs.
int32_t CalcLong(const CIndicatorSpec& spec, int32_t index)
{
    // Only the upper end is tested, so index must not be negative. A missing display type
    // therefore reads as 0, which plots nothing and has no value readout.
    return index < spec.calcParams.longs.GetCount() ? spec.calcParams.longs[index] : 0;
}

int32_t DisplayType(const CIndicatorSpec& spec)
{
    return CalcLong(spec, vexil::kCalcLongDisplayType);
}

// Line index of the spec; a default line record when the spec has fewer lines, so a
// kind with a single line still gets a legend instead of reading past its list.
const CIndicatorLineRec& LineAt(const CIndicatorSpec& spec, int32_t index)
{
    // One shared record stands in for every missing line, which lets the function return a
    // reference in both cases. A reference to a real line lives only as long as the spec's list
    // stays unchanged.
    static const CIndicatorLineRec kDefaultLine;
    return index >= 0 && index < spec.lines.GetCount() ? spec.lines[index] : kDefaultLine;
}

BRGBAColorRec TextColor(const CChartDualRGBARec& textColors, const BRGBAColorRec& background)
{
    return textColors.GetColorForBackground(background, false);
}

} // namespace

CIndicatorPlotLinesRec GetDefaultHorzLinesFor(const CIndicatorSpec& spec, bool withHorzLine)
{
    CIndicatorPlotLinesRec plot;
    const int32_t displayType = DisplayType(spec);
    if (withHorzLine && spec.horzLines.GetCount() > 0)
    {
        // This is a copy, so clearing the level below leaves the specification as it was. The line
        // is added even for a display type that draws no series.
        CIndicatorHorzLinesRec line = spec.horzLines[0];
        if (displayType > vexil::kDisplayIndicatorWithMA)
            line.level = BPrice();
        plot.horzLines.items.push_back(line);
    }
    // Field bits act as result slots here: Close holds the indicator, Volume its average and Open
    // Interest the oscillator. MakeValueText reads the same slots, so change both together.
    switch (displayType)
    {
    case vexil::kDisplayOscillator: plot.AddLine(LineAt(spec, 1), vexil::kQuoteFieldOpenInterest); break;
    case vexil::kDisplayIndicatorWithMA:
        plot.AddLine(LineAt(spec, 0), vexil::kQuoteFieldClose);
        plot.AddLine(LineAt(spec, 1), vexil::kQuoteFieldVolume);
        break;
    case vexil::kDisplayIndicator: plot.AddLine(LineAt(spec, 0), vexil::kQuoteFieldClose); break;
    default: break;
    }
    return plot;
}

int32_t GetFieldMaskForDisplayType(const CIndicatorSpec& spec)
{
    switch (DisplayType(spec))
    {
    case vexil::kDisplayIndicator: return vexil::kQuoteFieldClose;
    // The two bits combine to 16 + 32 = 48, matching the two lines plotted for this type.
    case vexil::kDisplayIndicatorWithMA: return vexil::kQuoteFieldClose | vexil::kQuoteFieldVolume;
    case vexil::kDisplayOscillator: return vexil::kQuoteFieldOpenInterest;
    default: return 0;
    }
}

BRGBAColorRec GetLineColor(const CIndicatorLineRec& line, const BRGBAColorRec& background, bool opaque)
{
    // With both the line and its drop lines hidden this is false, so the plain line style still
    // supplies a colour.
    const bool onlyDropLines = !line.lineShown && line.dropLinesShown;
    const vexil::IndicatorLineStyle& style = onlyDropLines ? line.dropLine : line.line;
    BRGBAColorRec color = style.colors.GetColorForBackground(background, true);
    if (opaque)
        color.alpha = 1.0f;
    return color;
}

BRGBAColorRec GetLineColorAt(const CIndicatorSpec& spec, int32_t index, const BRGBAColorRec& background)
{
    return GetLineColor(LineAt(spec, index), background, true);
}

BColorString MakeSeparatorText(const CIndicatorSpec& spec, int32_t index, const BRGBAColorRec& background)
{
    const CIndicatorLineRec& line = LineAt(spec, index);
    const bool onlyDropLines = !line.lineShown && line.dropLinesShown;
    // Passing false keeps the style's own alpha, so the swatch can be translucent while numbers in
    // the same legend are drawn opaque.
    return BColorString(BCFString(onlyDropLines ? "|||" : "___"), GetLineColor(line, background, false));
}

BColorString MakeParamsText(const CIndicatorSpec& spec, const CChartDualRGBARec& textColors,
                            const BRGBAColorRec& background, int32_t mode, const BCFString* extra)
{
    BColorString text;
    text.Append(BCFString(" "));
    const int32_t displayType = DisplayType(spec);
    const BRGBAColorRec main = GetLineColorAt(spec, displayType < vexil::kDisplayOscillator ? 0 : 1, background);
    // With period 14, second value 3, display type 3 and average length 9, mode 2 gives " 14,3 :
    // 9" and mode 1 gives " 14 : 9". A mode outside 0 to 2 adds neither numbers nor swatch, but
    // the extra text and display-type part still follow.
    if (mode == 1 || mode == 2)
    {
        text.AppendColored(BCFString::FromInteger(CalcLong(spec, vexil::kCalcLongPeriod)), main);
        if (mode == 2)
        {
            text.Append(BCFString(","));
            text.Append(BCFString::FromInteger(CalcLong(spec, vexil::kCalcLongSecond)));
        }
    }
    else if (mode == 0)
        text.AppendColorString(MakeSeparatorText(spec, 0, background));
    if (extra && extra->IsNotEmpty())
    {
        text.Append(BCFString(" "));
        text.Append(*extra);
    }
    MakeDisplayTypeText(text, displayType, CalcLong(spec, vexil::kCalcLongMALength), LineAt(spec, 1), textColors,
                        background);
    return text;
}

void MakeDisplayTypeText(BColorString& text, int32_t displayType, int32_t maLength, const CIndicatorLineRec& maLine,
                         const CChartDualRGBARec& textColors, const BRGBAColorRec& background)
{
    // Types 0 to 2 show no average, so callers may call this for every type without testing first.
    if (displayType < vexil::kDisplayIndicatorWithMA)
        return;
    text.AppendColored(BCFString(displayType == vexil::kDisplayIndicatorWithMA ? " : " : " - "),
                       TextColor(textColors, background));
    text.AppendColored(BCFString::FromInteger(maLength), GetLineColor(maLine, background, true));
}

BColorString MakeValueText(const CIndicatorSpec& spec, const CQuoteLineRec& line, const BRGBAColorRec& background,
                           int16_t decimals)
{
    BColorString text;
    switch (DisplayType(spec))
    {
    case vexil::kDisplayIndicatorWithMA:
        text.AppendColored(line.close.Format(decimals, true, false), GetLineColorAt(spec, 0, background));
        text.Append(BCFString(" "));
        text.AppendColored(line.volume.Format(decimals, true, false), GetLineColorAt(spec, 1, background));
        break;
    case vexil::kDisplayIndicator:
        text.AppendColored(line.close.Format(decimals, true, false), GetLineColorAt(spec, 0, background));
        break;
    case vexil::kDisplayOscillator:
        text.AppendColored(line.openInterest.Format(decimals, true, false), GetLineColorAt(spec, 1, background));
        break;
    default: break;
    }
    return text;
}

BCFString MakeShiftText(const CIndicatorShiftRec& shift, int32_t blanks, bool lowerCase)
{
    BCFStringMut text;
    const bool barShift = shift.barShift != 0;
    // Price equality is tested after rounding to scaled units, so a tiny shift counts as none,
    // while NaN equals nothing and counts as a shift.
    const bool valueShift = !(shift.valueShift == 0.0);
    if (barShift || valueShift)
    {
        // Blanks are added only when a shift follows, so a caller can append the result
        // unconditionally without leaving trailing spaces.
        for (int32_t i = 0; i < blanks; ++i)
            text.AppendChar(' ');
        if (barShift)
        {
            text.Append(LocalizedString(vexil::kIndicatorsTable, "X"));
            // Only the plus sign is added by hand, since negative numbers bring their own minus: a
            // bar shift of 5 with two blanks gives "  X+5" when "X" is not translated.
            if (shift.barShift > 0)
                text.AppendChar('+');
            text.Append(BCFString::FromInteger(shift.barShift));
        }
        if (valueShift)
        {
            if (barShift)
                text.AppendChar(' ');
            text.Append(LocalizedString(vexil::kIndicatorsTable, "Y"));
            if (shift.valueShift > 0.0)
                text.AppendChar('+');
            text.Append(shift.valueShift.Format(BPrice::kFloat, true, false));
            text.Append(GetChangeUnitText(shift.valueUnit));
        }
    }
    if (lowerCase)
        text.Lowercase();
    return text;
}
