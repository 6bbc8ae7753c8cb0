/*
 * Sets a row's trade data under the document's lock and then refreshes the cells that depend on
 * it. Each direction hands SetTradeData the record to store and a place for the one it replaces.
 */
#include "portfolio/ui/CPortfolioAddEditTradeRecAction.h"

#include "foundation/CommonStrings.h"
#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioAddEditTradeRecAction::CPortfolioAddEditTradeRecAction(CPortfolioWindow* window, int32_t row,
                                                                 const CPortfolioTradeDataRec& tradeData)
    : CPortfolioAction(window), mRow(row), mNewData(tradeData)
{
}

BCFString CPortfolioAddEditTradeRecAction::GetName() const
{
    return LocalizedString("Portfolio", "Edit Trade Data");
}

void CPortfolioAddEditTradeRecAction::DoChange()
{
    CPortfolioDocRec& doc = mWindow->GetDocument();
    {
        StSemaphoreLock lock(doc.lock);
        mCreated = doc.SetTradeData(mRow, &mNewData, &mPreviousData);
    }
    // The refresh runs after the inner block has released the lock.
    mWindow->RefreshTradeDependentCells(mRow);
}

void CPortfolioAddEditTradeRecAction::UndoChange()
{
    CPortfolioDocRec& doc = mWindow->GetDocument();
    {
        StSemaphoreLock lock(doc.lock);
        // A null record deletes the one this edit created. The replaced record goes back into
        // mNewData for a redo.
        doc.SetTradeData(mRow, mCreated ? nullptr : &mPreviousData, &mNewData);
    }
    mWindow->RefreshTradeDependentCells(mRow);
}
