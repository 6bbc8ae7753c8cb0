#include "indicators/BasicIndicatorKinds.h"

#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

namespace {

// A kind set up by its default constructor.
template <class Kind>
vexil::IndicatorKindEntry DefaultConstructedKind(bool ownTask)
{
    vexil::IndicatorKindEntry entry;
    entry.typeCode = Kind::kTypeCode;
    entry.ownTask = ownTask;
    entry.create = [](const CIndicatorIdentityRec&) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>();
    };
    entry.copy = [](const CIndicatorSpec& source) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>(source);
    };
    return entry;
}

} // namespace

namespace vexil {

void RegisterBasicIndicatorKinds()
{
    RegisterIndicatorKind(DefaultConstructedKind<CMovingAverageIndicatorSpec>(true));
    RegisterIndicatorKind(DefaultConstructedKind<CDataLineIndicatorSpec>(true));
}

} // namespace vexil
