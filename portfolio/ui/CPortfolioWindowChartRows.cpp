// What chart windows that follow a portfolio read of the open portfolio windows.
#include "portfolio/ui/CPortfolioWindow.h"

#include "charts/OpenPortfolioWindows.h"

std::vector<vexil::OpenPortfolioWindow> CPortfolioWindow::ListOpenWindows()
{
    std::vector<vexil::OpenPortfolioWindow> open;
    for (BWindowController* controller : GetWindowControllersOfKind(kPortfolioWindowKind))
    {
        auto* portfolio = static_cast<CPortfolioWindow*>(controller);
        // A window whose model is gone (it is closing) has no rows to offer.
        if (portfolio->mTornDown || !portfolio->mSheet)
            continue;
        vexil::OpenPortfolioWindow window;
        // The same identity the window gives its 'PBLC' events and suite requests.
        window.window = static_cast<const void*>(portfolio);
        window.title = portfolio->GetTitleText();
        if (!portfolio->IsUntitled())
            if (const auto file = portfolio->ResolveAlias())
                window.file = *file;
        portfolio->GetSelectedTickers(window.tickers);
        open.push_back(std::move(window));
    }
    return open;
}
