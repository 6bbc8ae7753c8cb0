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
#include "indicators/engine/IndicatorFactory.h"

namespace {

// A kind set up by its default constructor, calculated on a task of its own.
template <class Kind>
void RegisterKind()
{
    vexil::IndicatorKindEntry entry;
    entry.typeCode = Kind::kTypeCode;
    entry.ownTask = true;
    entry.create = [](const CIndicatorIdentityRec&) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>();
    };
    entry.copy = [](const CIndicatorSpec& source) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>(source);
    };
    vexil::RegisterIndicatorKind(entry);
}

} // namespace

namespace vexil {

void RegisterTrendIndicatorKinds()
{
    RegisterKind<CBollingerBandsIndicatorSpec>();
    RegisterKind<CMACDIndicatorSpec>();
    RegisterKind<CATRIndicatorSpec>();
    RegisterKind<CBullPowerIndicatorSpec>();
    RegisterKind<CBearPowerIndicatorSpec>();
    RegisterKind<CCCIIndicatorSpec>();
    RegisterKind<CDirectionalMovementIndicatorSpec>();
    RegisterKind<CDPOIndicatorSpec>();
    RegisterKind<CLRFIndicatorSpec>();
    RegisterKind<CParabolicsIndicatorSpec>();
    RegisterKind<CPerformanceIndicatorSpec>();
}

} // namespace vexil
