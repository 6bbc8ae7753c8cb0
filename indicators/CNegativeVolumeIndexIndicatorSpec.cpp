/*
 * Connects the negative volume index to the helpers shared by the kinds with the common layout.
 * Layout, defaults, legends and value texts come from those helpers, and CalculateVolumeIndex does
 * the whole calculation. What is particular to this kind is the look-back in long 0, its colours
 * and the argument that picks the falling-volume side.
 */
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"

CNegativeVolumeIndexIndicatorSpec::CNegativeVolumeIndexIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // Has to come before SetDefaults, which fills in the layout created here.
    InitCommon();
    SetDefaults();
}

CNegativeVolumeIndexIndicatorSpec::CNegativeVolumeIndexIndicatorSpec(int32_t lookBack)
    : CNegativeVolumeIndexIndicatorSpec()
{
    // Stored as given; a look-back outside the permitted range is corrected only when
    // ValidateParams runs.
    calcParams.longs[vexil::kCalcLongPeriod] = lookBack;
}

CNegativeVolumeIndexIndicatorSpec::CNegativeVolumeIndexIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    // The false asks for the layout without a text, as this kind reads no market name.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CNegativeVolumeIndexIndicatorSpec::Clone() const
{
    return std::make_shared<CNegativeVolumeIndexIndicatorSpec>(*this);
}

int32_t CNegativeVolumeIndexIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CNegativeVolumeIndexIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "NVI" : "Negative Volume Index");
}

int32_t CNegativeVolumeIndexIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CNegativeVolumeIndexIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CNegativeVolumeIndexIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.9f, 0.1f, 0.1f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.5f, 0.8f, 0.2f, 1.0f};
    // A look-back of 1 compares each bar with the one directly before it.
    defaults.period = 1;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CNegativeVolumeIndexIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CNegativeVolumeIndexIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CNegativeVolumeIndexIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CNegativeVolumeIndexIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    // The false selects bars whose volume fell. From 100, a Close going from 50 to 51 on lower
    // volume is a 2 percent change and gives 102; the same move on higher volume leaves the index
    // at 100.
    return vexil::CalculateVolumeIndex(*this, input, task, false);
}
