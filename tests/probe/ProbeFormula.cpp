#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

namespace vexil::probe {
int RunFormula(const std::vector<std::string>&, std::ostream&)
{
    throw ProbeError("the formula command is not built yet");
}
} // namespace vexil::probe
