#include "tests/app/ReachStates.h"

namespace vexil::test {

std::vector<ReachState> ToolReachStates(std::string_view)
{
    return {};
}

} // namespace vexil::test
