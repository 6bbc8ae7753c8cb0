/*
 * Counts the standing command blocks per process context; a release at zero is ignored, so the
 * count cannot go negative and swallow a later block.
 */
#include "app/ui/BlockApplicationCommands.h"

#include "foundation/ProcessContext.h"

#include <cstdint>

namespace vexil {

namespace {

struct ApplicationCommandBlocks
{
    int32_t count = 0;
};

} // namespace

void BlockApplicationCommands(bool block)
{
    int32_t& count = ProcessContext::Current().Get<ApplicationCommandBlocks>().count;
    if (block)
        ++count;
    else if (count > 0)
        --count;
}

bool ApplicationCommandsBlocked()
{
    return ProcessContext::Current().Get<ApplicationCommandBlocks>().count > 0;
}

} // namespace vexil
