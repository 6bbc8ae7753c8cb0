/*
 * Shows a field the chart's lines already hold, so the code here deals only with appearance and
 * text. A single line record carries the whole look: the constructors make sure it exists,
 * SetDefaults fills it, and the plot description and both texts read it.
 */
#include "indicators/COpenInterestIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"

namespace {

// Drop-line width "heavy".
constexpr double kOpenInterestHeavyWidth = 2.0;

} // namespace

COpenInterestIndicatorSpec::COpenInterestIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The record must exist before SetDefaults, which writes to lines[0] without checking.
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    SetDefaults();
}

COpenInterestIndicatorSpec::COpenInterestIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // A source of another kind may have no line record, and the plot and text methods index record
    // 0.
    vexil::EnsureKindLayout(*this, 1, 0, 0);
}

std::shared_ptr<CIndicatorSpec> COpenInterestIndicatorSpec::Clone() const
{
    return std::make_shared<COpenInterestIndicatorSpec>(*this);
}

BCFString COpenInterestIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "OpenInt" : "Open Interest");
}

CIndicatorPlotLinesRec COpenInterestIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldOpenInterest);
    return plot;
}

void COpenInterestIndicatorSpec::SetDefaults()
{
    CIndicatorLineRec& line = lines[0];
    vexil::SetLineAndDropColors(line, BRGBAColorRec{0.7f, 0.7f, 0.1f, 1.0f}, BRGBAColorRec{0.5f, 0.5f, 0.1f, 1.0f});
    // The connecting line is off and the drop lines are on, so each bar stands alone as a vertical
    // stroke.
    line.lineShown = 0;
    line.dropLinesShown = 1;
    line.dropLine.width = BPrice::FromDouble(kOpenInterestHeavyWidth);
    line.dropLineBase = BPrice();
}

BColorString COpenInterestIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return MakeSeparatorText(*this, 0, background);
}

BColorString COpenInterestIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                      const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                      int16_t decimals) const
{
    BColorString text;
    // The bar may lie outside the result, for instance -1; the empty text is returned before the
    // series is indexed.
    if (bar < 0 || bar >= result.GetCount())
        return text;
    text.AppendColored(result.series[bar].openInterest.Format(decimals, true, false),
                       GetLineColorAt(*this, 0, background));
    return text;
}

