/*
 * Supplies the High-based variant of the shared power indicator: the constructors set up the
 * defaults, and GetKind hands over the code, name, field and colours.
 */
#include "indicators/CBullPowerIndicatorSpec.h"

CBullPowerIndicatorSpec::CBullPowerIndicatorSpec()
{
    SetUp();
}

CBullPowerIndicatorSpec::CBullPowerIndicatorSpec(int32_t period) : CBullPowerIndicatorSpec()
{
    calcParams.longs[0] = period;
}

std::shared_ptr<CIndicatorSpec> CBullPowerIndicatorSpec::Clone() const
{
    return std::make_shared<CBullPowerIndicatorSpec>(*this);
}

const vexil::PowerIndicatorSpec::PowerKind& CBullPowerIndicatorSpec::GetKind() const
{
    // Static, so the reference handed out stays valid after the call.
    static const PowerKind kKind{kTypeCode, "Bull Power", vexil::kQuoteFieldHigh, BRGBAColorRec{0.0f, 1.0f, 0.0f, 1.0f},
                                 BRGBAColorRec{0.1f, 0.7f, 0.2f, 1.0f}};
    return kKind;
}
