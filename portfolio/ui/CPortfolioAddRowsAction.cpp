#include "portfolio/ui/CPortfolioAddRowsAction.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CVadovuRurozeDB.h"

CPortfolioAddRowsAction::CPortfolioAddRowsAction(CPortfolioWindow* window, const BVector<CTickerID>& tickers)
    : CPortfolioAction(window), mTickers(tickers)
{
}

BCFString CPortfolioAddRowsAction::GetName() const
{
    return GetCommonString(mRowIds.size() == 1 ? 110018 : 110019);
}

void CPortfolioAddRowsAction::DoChange()
{
    std::vector<CTickerID> known;
    for (const CTickerID& ticker : mTickers)
        if (CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
            known.push_back(ticker);
    BException::ThrowIfTrue(known.empty(), vexil::kNothingToDoError);
    if (IsFirstTime())
        mSelectionBefore = mWindow->GetBrowser().GetSelectionState();
    mRowIds = mWindow->AddRowsToWindow(known);
}

void CPortfolioAddRowsAction::UndoChange()
{
    mWindow->RemoveRowsFromWindow(mRowIds, &mSelectionBefore);
}
