/*
 * Keeps one flag in the process context and works out the panels' snap group from it at each call.
 */
#include "ui/FloaterPanels.h"

#include "foundation/ProcessContext.h"
#include "ui/BWindowPlacement.h"

namespace vexil {

namespace {
// A type of its own, because Get finds the value by type.
struct RespectFloaters
{
    bool value = true;
};
} // namespace

bool ShouldRespectFloaters()
{
    return ProcessContext::Current().Get<RespectFloaters>().value;
}

void StoreShouldRespectFloaters(bool respect)
{
    ProcessContext::Current().Get<RespectFloaters>().value = respect;
}

int16_t GetFloaterSnapGroup()
{
    return ShouldRespectFloaters() ? kSnapGroupSidePanel : 0;
}

} // namespace vexil
