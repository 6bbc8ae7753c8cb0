/*
 * Registers two indicator kinds, each entry built from its spec class by one shared template, so
 * no kind needs creation code of its own here.
 */
#include "indicators/BasicIndicatorKinds.h"

#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

namespace vexil {

void RegisterBasicIndicatorKinds()
{
    RegisterIndicatorKind(DefaultConstructedKind<CMovingAverageIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CDataLineIndicatorSpec>(true));
}

} // namespace vexil
