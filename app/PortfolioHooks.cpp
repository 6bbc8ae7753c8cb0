/*
 * Plugs portfolio functions into hooks that the application runs later; only
 * CPortfolioWindow::Register acts at once.
 */
#include "app/PortfolioHooks.h"

#include "app/ApplicationHooks.h"
#include "portfolio/PortfolioDefaultView.h"
#include "portfolio/PortfolioDocumentTickers.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/PortfolioFileTickers.h"

namespace vexil {

void RegisterPortfolioHooks()
{
    SetApplicationHook(hook::kRegisterPortfolioTickersReader,
                       [] { RegisterPortfolioTickersReader(&ReadPortfolioDocumentRowTickers); });
    SetApplicationHook(hook::kReadPortfolioViewPrefs, [] { ReadDefaultPortfolioView(); });
    SetApplicationHook(hook::kDefaultPortfolioViewChanged, [] { ReadDefaultPortfolioView(); });
    CPortfolioWindow::Register();
    // New and open share OpenWindow: null means no file, otherwise it gets the address of the path
    // handed to the hook.
    SetApplicationHook(hook::kNewPortfolioWindow, [] { CPortfolioWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenPortfolio, [](const std::filesystem::path& file) { CPortfolioWindow::OpenWindow(&file); });
}

} // namespace vexil
