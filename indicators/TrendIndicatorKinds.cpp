/*
 * Makes the price and trend indicators known to the indicator factory, one default-constructed
 * kind for each spec class. The registrations stand side by side and do not use each other's
 * results, but the function has to run before the factory is asked for one of these kinds.
 */
#include "indicators/TrendIndicatorKinds.h"

#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CBearPowerIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CBullPowerIndicatorSpec.h"
#include "indicators/CCCIIndicatorSpec.h"
#include "indicators/CDPOIndicatorSpec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/CPerformanceIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/IndicatorFactory.h"

namespace vexil {

void RegisterTrendIndicatorKinds()
{
    // The true given to each kind is the "task of its own" that the header promises. A new kind
    // needs its spec's include, a line here and its code in the header's list.
    RegisterIndicatorKind(DefaultConstructedKind<CBollingerBandsIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CMACDIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CATRIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CBullPowerIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CBearPowerIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CCCIIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CDirectionalMovementIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CDPOIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CLRFIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CParabolicsIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CPerformanceIndicatorSpec>(true));
}

} // namespace vexil
