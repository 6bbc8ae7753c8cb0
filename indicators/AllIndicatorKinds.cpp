/*
 * Fills the indicator factory by running each kind group's own registration in turn, so the groups
 * keep their lists of kinds to themselves.
 */
#include "indicators/AllIndicatorKinds.h"

#include "indicators/BasicIndicatorKinds.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/ComparisonIndicatorKinds.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/MarketIndicatorKinds.h"
#include "indicators/MomentumIndicatorKinds.h"
#include "indicators/RangeIndicatorKinds.h"
#include "indicators/TradingSystemIndicatorKinds.h"
#include "indicators/TrendIndicatorKinds.h"
#include "indicators/VolumeIndicatorKinds.h"

namespace vexil {

// The process context must be in place before this call, because the groups register with that
// context's factory.
void RegisterAllIndicatorKinds()
{
    RegisterBasicIndicatorKinds();
    RegisterPricePlotKind();
    RegisterTrendIndicatorKinds();
    RegisterVolumeIndicatorKinds();
    RegisterMarketIndicatorKinds();
    RegisterFormulaIndicatorKinds();
    RegisterMomentumIndicatorKinds();
    RegisterRangeIndicatorKinds();
    RegisterComparisonIndicatorKinds();
    // A new group needs its call in this function too, or callers relying on it miss those kinds.
    RegisterTradingSystemIndicatorKinds();
}

} // namespace vexil
