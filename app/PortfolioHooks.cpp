#include "app/PortfolioHooks.h"

#include "app/ApplicationHooks.h"
#include "portfolio/PortfolioDefaultView.h"
#include "portfolio/PortfolioDocumentTickers.h"
#include "quotes/PortfolioFileTickers.h"

namespace vexil {

void RegisterPortfolioHooks()
{
    SetApplicationHook(hook::kRegisterPortfolioTickersReader,
                       [] { RegisterPortfolioTickersReader(&ReadPortfolioDocumentTickers); });
    SetApplicationHook(hook::kReadPortfolioViewPrefs, [] { ReadDefaultPortfolioView(); });
    SetApplicationHook(hook::kDefaultPortfolioViewChanged, [] { ReadDefaultPortfolioView(); });
}

} // namespace vexil
