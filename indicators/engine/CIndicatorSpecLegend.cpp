// The names, legend texts and plot description of the CIndicatorSpec base.
#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorParamChoices.h"

// The short form matters beyond menus: GetValueLegendText always asks for it, while GetLegendText
// passes on its caller's choice.
BCFString CIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Ind" : "Base Indicator");
}

CIndicatorPlotLinesRec CIndicatorSpec::GetDefaultHorzLines() const
{
    return CIndicatorPlotLinesRec();
}

// Not virtual itself, but it calls the virtual GetName and GetParamsText, so a kind changes its
// legend by overriding those and the layout stays the same for all kinds.
BColorString CIndicatorSpec::GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                           bool shortName) const
{
    BColorString text(GetName(shortName), textColors.GetColorForBackground(background, false));
    text.Append(BCFString(": "));
    text.AppendColorString(GetParamsText(background, textColors));
    return text;
}

// Fixed text that reads no parameter; a kind has to override this for its legend to show real
// settings.
BColorString CIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                           const CChartDualRGBARec& textColors) const
{
    return BColorString(BCFString("123"), textColors.GetColorForBackground(background, false));
}

BColorString CIndicatorSpec::GetValueLegendText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background,
                                                const CChartDualRGBARec& textColors, int16_t decimals) const
{
    // The name's colour is chosen for the given background, so the text must be built again when
    // the background changes.
    BColorString text(GetName(true), textColors.GetColorForBackground(background, false));
    text.Append(BCFString(": "));
    text.AppendColorString(GetValueText(bar, result, background, textColors, decimals));
    return text;
}

// Bar, result and decimals are unnamed because the base ignores them; an override receives them
// unchanged from GetValueLegendText.
BColorString CIndicatorSpec::GetValueText(int32_t, const CIndicatorData&, const BRGBAColorRec& background,
                                          const CChartDualRGBARec& textColors, int16_t) const
{
    return BColorString(BCFString("12.345"), textColors.GetColorForBackground(background, false));
}
