/*
 * Sets up, describes and calculates a volume-based index, with nearly every step handed to helpers
 * that take the spec itself and read their settings from it. A new spec gets its type code, then
 * the common layout, then the defaults, while a spec made from another one only has its layout
 * completed. Calculate and the text methods work from those settings afterwards.
 */
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"

CPositiveVolumeIndexIndicatorSpec::CPositiveVolumeIndexIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    // SetDefaults is virtual, but inside a constructor the call reaches this class's version, even
    // for a class derived from it.
    SetDefaults();
}

// The defaults are in place before the look-back is stored, so it is the one setting changed from
// them. It goes in as given; ValidateParams is a separate call.
CPositiveVolumeIndexIndicatorSpec::CPositiveVolumeIndexIndicatorSpec(int32_t lookBack)
    : CPositiveVolumeIndexIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = lookBack;
}

CPositiveVolumeIndexIndicatorSpec::CPositiveVolumeIndexIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    // Settings copied from source stay as they are; SetDefaults is not run here, since it would
    // overwrite them.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CPositiveVolumeIndexIndicatorSpec::Clone() const
{
    return std::make_shared<CPositiveVolumeIndexIndicatorSpec>(*this);
}

int32_t CPositiveVolumeIndexIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CPositiveVolumeIndexIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "PVI" : "Positive Volume Index");
}

int32_t CPositiveVolumeIndexIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CPositiveVolumeIndexIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CPositiveVolumeIndexIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.1f, 0.9f, 0.1f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.5f, 0.2f, 0.8f, 1.0f};
    defaults.period = 1;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CPositiveVolumeIndexIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CPositiveVolumeIndexIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CPositiveVolumeIndexIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CPositiveVolumeIndexIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    return vexil::CalculateVolumeIndex(*this, input, task, true);
}
