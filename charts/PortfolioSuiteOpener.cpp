#include "charts/PortfolioSuiteOpener.h"

#include "foundation/ProcessContext.h"

namespace vexil {

namespace {

struct PortfolioSuiteOpenerSlot
{
    PortfolioSuiteOpener opener;
};

} // namespace

void RegisterPortfolioSuiteOpener(PortfolioSuiteOpener opener)
{
    ProcessContext::Current().Get<PortfolioSuiteOpenerSlot>().opener = std::move(opener);
}

bool OpenPortfolioSuite(const PortfolioSuiteRequest& request)
{
    // A copy, so that an opener that registers another does not run on a replaced one.
    const PortfolioSuiteOpener opener = ProcessContext::Current().Get<PortfolioSuiteOpenerSlot>().opener;
    return opener ? opener(request) : false;
}

} // namespace vexil
