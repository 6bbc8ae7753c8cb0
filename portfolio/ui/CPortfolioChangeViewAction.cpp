/*
 * Applies a view by exchange: mView holds the file's view before the change and the window's
 * former view after it, so doing and undoing are the same SwapView call.
 */
#include "portfolio/ui/CPortfolioChangeViewAction.h"

#include "foundation/CommonStrings.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioChangeViewAction::CPortfolioChangeViewAction(CPortfolioWindow* window, const std::filesystem::path& viewFile)
    : CPortfolioAction(window), mFile(viewFile)
{
}

BCFString CPortfolioChangeViewAction::GetName() const
{
    return LocalizedString("Portfolio", "Change View");
}

void CPortfolioChangeViewAction::DoChange()
{
    // A view that cannot be read, or would pass slot 63, changes nothing.
    if (IsFirstTime())
        mView = vexil::ReadPortfolioViewSnapshot(mFile);
    mWindow->SwapView(mView);
}

void CPortfolioChangeViewAction::UndoChange()
{
    mWindow->SwapView(mView);
}
