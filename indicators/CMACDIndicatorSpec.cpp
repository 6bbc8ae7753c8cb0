#include "indicators/CMACDIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>

namespace {

enum : int32_t
{
    kLongLongLength = 0,
    kLongShortLength = 1,
    kLongDisplayType = 2,
    kLongSignalLength = 3,
    kLongMAType = 4,
    kLongPriceField = 5,
    kLongCount = 6,
};

} // namespace

CMACDIndicatorSpec::CMACDIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    calcParams.longs.items.resize(kLongCount, 0);
    SetDefaults();
}

CMACDIndicatorSpec::CMACDIndicatorSpec(int32_t longLength, int32_t shortLength, int32_t signalLength)
    : CMACDIndicatorSpec()
{
    calcParams.longs[kLongLongLength] = longLength;
    calcParams.longs[kLongShortLength] = shortLength;
    calcParams.longs[kLongSignalLength] = signalLength;
}

CMACDIndicatorSpec::CMACDIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kLongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CMACDIndicatorSpec::Clone() const
{
    return std::make_shared<CMACDIndicatorSpec>(*this);
}

BCFString CMACDIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "MACD");
}

int32_t CMACDIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CMACDIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CMACDIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.1f, 0.2f, 0.7f, 1.0f}, BRGBAColorRec{0.0f, 0.1f, 0.6f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.1f, 0.8f, 0.1f, 1.0f}, BRGBAColorRec{0.1f, 0.7f, 0.2f, 1.0f});
    lines[1].dropLinesShown = 1;
    calcParams.longs.items = {26, 12, vexil::kDisplayOscillator, 9, vexil::kMATypeExponential, vexil::kPriceFieldClose};
}

bool CMACDIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CMACDIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                               const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CMACDIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec&,
                                              int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CMACDIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    const auto& p = calcParams.longs;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    ExtractPriceField(p[kLongPriceField], input, output, vexil::kQuoteFieldOpen, task, true);
    MovingAverageByType(p[kLongMAType], p[kLongLongLength], output, output, vexil::kQuoteFieldOpen,
                        vexil::kQuoteFieldHigh, task, false);
    MovingAverageByType(p[kLongMAType], p[kLongShortLength], output, output, vexil::kQuoteFieldOpen,
                        vexil::kQuoteFieldLow, task, false);
    output.first = vexil::kernel::SaturatingAdd(output.first,
                                                 int64_t(std::max(p[kLongLongLength], p[kLongShortLength])) - 1);
    output.ClampRange();
    // Short minus long: with the lengths exchanged the line simply turns its sign.
    SubtractFields(output, output, vexil::kQuoteFieldLow, vexil::kQuoteFieldHigh, vexil::kQuoteFieldClose, task,
                   true);
    // A MACD of exactly 0 is a reading, not a gap.
    output.zeroIsMissing = 0;
    ApplyDisplayType(output, p[kLongDisplayType], p[kLongSignalLength], p[kLongMAType], task, true);
    return output;
}
