/*
 * Shows the input's own Volume as heavy drop lines and adds no calculation of its own. The single
 * line record, lines[0], is the state the methods share: SetDefaults styles it,
 * GetDefaultHorzLines ties it to the Volume field, and the two text methods take their colour from
 * it. The constructors make sure that record exists before it is used.
 */
#include "indicators/CVolumeIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"

namespace {

// Drop-line width "heavy".
constexpr double kVolumeHeavyWidth = 2.0;

} // namespace

CVolumeIndicatorSpec::CVolumeIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // Has to come before SetDefaults, which writes to lines[0] without checking that it exists.
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    SetDefaults();
}

CVolumeIndicatorSpec::CVolumeIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // A source of another kind may have no line record, and the methods below index lines[0]
    // directly.
    vexil::EnsureKindLayout(*this, 1, 0, 0);
}

std::shared_ptr<CIndicatorSpec> CVolumeIndicatorSpec::Clone() const
{
    return std::make_shared<CVolumeIndicatorSpec>(*this);
}

int32_t CVolumeIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupVolume;
}

BCFString CVolumeIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Vol" : "Volume");
}

int32_t CVolumeIndicatorSpec::GetPlottedFieldMask() const
{
    // The same negated field is given to AddLine in GetDefaultHorzLines; the two have to stay in
    // step.
    return -vexil::kQuoteFieldVolume;
}

CIndicatorPlotLinesRec CVolumeIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldVolume);
    return plot;
}

void CVolumeIndicatorSpec::SetDefaults()
{
    CIndicatorLineRec& line = lines[0];
    vexil::SetLineAndDropColors(line, BRGBAColorRec{0.16f, 0.26f, 0.55f, 1.0f},
                                BRGBAColorRec{0.3f, 0.43f, 0.55f, 1.0f});
    // The connecting line is switched off and the drop lines on, so the width that matters here is
    // the one of dropLine.
    line.lineShown = 0;
    line.dropLinesShown = 1;
    line.dropLine.width = BPrice::FromDouble(kVolumeHeavyWidth);
}

BColorString CVolumeIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return MakeSeparatorText(*this, 0, background);
}

BColorString CVolumeIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals) const
{
    // The bar number may lie outside the result on either side, so both ends are tested before
    // series is indexed.
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    return BColorString(result.series[bar].volume.Format(decimals, true, false), GetLineColorAt(*this, 0, background));
}

