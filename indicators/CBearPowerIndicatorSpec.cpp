/*
 * Hands the power indicator base this kind's fixed data (type code, name, Low field, two reds),
 * while the base does the calculating.
 */
#include "indicators/CBearPowerIndicatorSpec.h"

CBearPowerIndicatorSpec::CBearPowerIndicatorSpec()
{
    SetUp();
}

CBearPowerIndicatorSpec::CBearPowerIndicatorSpec(int32_t period) : CBearPowerIndicatorSpec()
{
    calcParams.longs[0] = period;
}

std::shared_ptr<CIndicatorSpec> CBearPowerIndicatorSpec::Clone() const
{
    return std::make_shared<CBearPowerIndicatorSpec>(*this);
}

const vexil::PowerIndicatorSpec::PowerKind& CBearPowerIndicatorSpec::GetKind() const
{
    // Static, so the reference returned stays valid after the call.
    static const PowerKind kKind{kTypeCode, "Bear Power", vexil::kQuoteFieldLow, BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f},
                                 BRGBAColorRec{0.7f, 0.1f, 0.1f, 1.0f}};
    return kKind;
}
