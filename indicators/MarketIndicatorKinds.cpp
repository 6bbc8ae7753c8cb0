/*
 * Hands the factory an entry for each market-wide or comparison kind, built from its
 * default-constructible spec class. Linking this code registers nothing by itself: the kinds join
 * the factory only when the function below is called.
 */
#include "indicators/MarketIndicatorKinds.h"

#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"
#include "indicators/CNewHighsLowsIndicatorSpec.h"
#include "indicators/COEXPutCallRatioIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"

namespace vexil {

void RegisterMarketIndicatorKinds()
{
    // A further kind needs its spec's include above as well as a line here.
    RegisterIndicatorKind(DefaultConstructedKind<CAdvanceDeclineLineIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CMcClellanOscillatorIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CNewHighsLowsIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<COEXPutCallRatioIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CBollingerPutVolumeIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CPriceOverlayIndicatorSpec>(true));
}

} // namespace vexil
