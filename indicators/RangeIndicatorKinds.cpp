/*
 * Registers six indicator kinds with the factory, each as an entry that DefaultConstructedKind
 * makes for its spec class, so the calls differ only in that class and in one flag.
 */
#include "indicators/RangeIndicatorKinds.h"

#include "indicators/CPriceVolumeTrendIndicatorSpec.h"
#include "indicators/CVolatilityChaikensIndicatorSpec.h"
#include "indicators/CVolumeIndicatorSpec.h"
#include "indicators/CWMFIIndicatorSpec.h"
#include "indicators/CWilliamsADIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"

namespace vexil {

void RegisterRangeIndicatorKinds()
{
    RegisterIndicatorKind(DefaultConstructedKind<CPriceVolumeTrendIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CWilliamsADIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CVolatilityChaikensIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CWMFIIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CZigZagIndicatorSpec>(true));
    // The flag says whether the kind gets a task of its own: false here, true for the five above.
    RegisterIndicatorKind(DefaultConstructedKind<CVolumeIndicatorSpec>(false));
}

} // namespace vexil
