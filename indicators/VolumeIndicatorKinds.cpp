/*
 * Makes the volume indicators available to the factory: a single function turns each specification
 * class into a kind through DefaultConstructedKind and passes the result straight to
 * RegisterIndicatorKind. No calculation happens here, and nothing is registered until that
 * function is called.
 */
#include "indicators/VolumeIndicatorKinds.h"

#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/CChaikenOscillatorIndicatorSpec.h"
#include "indicators/CEaseOfMovementIndicatorSpec.h"
#include "indicators/CForceIndexIndicatorSpec.h"
#include "indicators/CMFIIndicatorSpec.h"
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"
#include "indicators/COBVIndicatorSpec.h"
#include "indicators/COpenInterestIndicatorSpec.h"
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"

namespace vexil {

void RegisterVolumeIndicatorKinds()
{
    // The argument says whether the kind gets a task of its own, so it must match how the class
    // calculates.
    RegisterIndicatorKind(DefaultConstructedKind<CAccumulationDistributionIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CChaikenOscillatorIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CEaseOfMovementIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CForceIndexIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CMFIIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<COBVIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CPositiveVolumeIndexIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CNegativeVolumeIndexIndicatorSpec>(true));
    // False, unlike the eight above: this kind only shows its input, which leaves no work for a
    // separate task.
    RegisterIndicatorKind(DefaultConstructedKind<COpenInterestIndicatorSpec>(false));
}

} // namespace vexil
