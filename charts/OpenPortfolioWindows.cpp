#include "charts/OpenPortfolioWindows.h"

#include "foundation/BException.h"
#include "foundation/ProcessContext.h"

#include <utility>

namespace vexil {
namespace {

struct OpenPortfolioWindowsSlot
{
    OpenPortfolioWindowsReader reader;
};

OpenPortfolioWindowsReader& Reader()
{
    return ProcessContext::Current().Get<OpenPortfolioWindowsSlot>().reader;
}

} // namespace

void SetOpenPortfolioWindowsReader(OpenPortfolioWindowsReader reader)
{
    Reader() = std::move(reader);
}

std::vector<OpenPortfolioWindow> GetOpenPortfolioWindows()
{
    const OpenPortfolioWindowsReader& reader = Reader();
    if (!reader)
        return {};
    try
    {
        return reader();
    }
    catch (const BException&)
    {
        // A portfolio that cannot list its rows right now lists none; the chart
        // window falls back to the portfolio's file.
        return {};
    }
}

} // namespace vexil
