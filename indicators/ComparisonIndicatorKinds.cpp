/*
 * Hands the indicator factory five kinds, each described from its class alone through
 * DefaultConstructedKind, so a further comparison or breadth kind needs its header included here
 * and a call of its own in the one function below.
 */
#include "indicators/ComparisonIndicatorKinds.h"

#include "indicators/CRelativePerformanceIndicatorSpec.h"
#include "indicators/CSpreadIndicatorSpec.h"
#include "indicators/CStdDevIndicatorSpec.h"
#include "indicators/CTRINIndicatorSpec.h"
#include "indicators/CUpDownVolumeIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"

namespace vexil {

void RegisterComparisonIndicatorKinds()
{
    RegisterIndicatorKind(DefaultConstructedKind<CRelativePerformanceIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CSpreadIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CStdDevIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CTRINIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CUpDownVolumeIndicatorSpec>(true));
}

} // namespace vexil
