/*
 * Hands the factory an entry for each momentum kind, built from its default-constructible spec
 * class. The function has to be called explicitly, once the process context whose factory should
 * receive the kinds is current.
 */
#include "indicators/MomentumIndicatorKinds.h"

#include "indicators/CROCIndicatorSpec.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CTRIXIndicatorSpec.h"
#include "indicators/CWilliamsRIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"

namespace vexil {

void RegisterMomentumIndicatorKinds()
{
    RegisterIndicatorKind(DefaultConstructedKind<CROCIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CRSIIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CStochasticsIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CWilliamsRIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CTRIXIndicatorSpec>(true));
}

} // namespace vexil
