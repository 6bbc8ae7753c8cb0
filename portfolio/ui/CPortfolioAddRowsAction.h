#pragma once
// Adds rows for tickers the VadovuRuroze knows; undo removes exactly those rows
// and brings back the selection and scroll position of before; redo puts them
// back at the row ids they had.

#include "containers/BVector.h"
#include "portfolio/ui/CPortfolioAction.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CTickerID.h"
#include "ui/TBrowserState.h"

#include <vector>

class CPortfolioAddRowsAction : public CPortfolioAction
{
public:
    CPortfolioAddRowsAction(CPortfolioWindow* window, const BVector<CTickerID>& tickers);

    BCFString GetName() const override;
    const std::vector<int32_t>& GetRowIds() const { return mRowIds; }

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioBeepOnly; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioRemoveRowsFailed; }

private:
    BVector<CTickerID> mTickers;
    // The tickers the first performance added, each at the row id of the same place.
    std::vector<CTickerID> mAdded;
    std::vector<int32_t> mRowIds;
    TBrowserState<CPortfolioWindowRowRec> mSelectionBefore;
};
