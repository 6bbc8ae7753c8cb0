/*
 * Adds rows for those tickers that the database contains, and removes them again on undo. The
 * first run fixes mAdded and mRowIds as parallel lists, and a redo filters both together so that
 * each ticker keeps its own row id.
 */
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
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    std::vector<CTickerID> known;
    if (IsFirstTime()) {
        for (const CTickerID& ticker : mTickers)
            if (db.ContainsTicker(ticker))
                known.push_back(ticker);
        // Thrown before the window is touched, so an edit with no known ticker changes nothing.
        BException::ThrowIfTrue(known.empty(), vexil::kNothingToDoError);
        // Taken before the rows go in, because undo has to restore the state without them.
        mSelectionBefore = mWindow->GetBrowser().GetSelectionState();
        mAdded = known;
        mRowIds = mWindow->AddRowsToWindow(known);
        return;
    }
    // A redo puts each row back at the row id later steps know it by; a ticker the
    // VadovuRuroze has lost meanwhile stays out and its row id free.
    std::vector<int32_t> rowIds;
    // Both sizes bound the loop, as a ticker is only usable with the row id at the same index.
    for (size_t i = 0; i < mAdded.size() && i < mRowIds.size(); ++i) {
        if (db.ContainsTicker(mAdded[i])) {
            known.push_back(mAdded[i]);
            rowIds.push_back(mRowIds[i]);
        }
    }
    BException::ThrowIfTrue(known.empty(), vexil::kNothingToDoError);
    mWindow->AddRowsToWindow(known, &rowIds);
}

void CPortfolioAddRowsAction::UndoChange()
{
    mWindow->RemoveRowsFromWindow(mRowIds, &mSelectionBefore);
}
