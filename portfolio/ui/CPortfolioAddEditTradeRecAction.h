#pragma once
// Sets one row's trade data; undo restores the former record, or deletes the
// record again when this edit created it.

#include "portfolio/CPortfolioTradeDataRec.h"
#include "portfolio/ui/CPortfolioAction.h"

class CPortfolioAddEditTradeRecAction : public CPortfolioAction
{
public:
    CPortfolioAddEditTradeRecAction(CPortfolioWindow* window, int32_t row, const CPortfolioTradeDataRec& tradeData);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioTradeDataFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioTradeDataFailed; }

private:
    int32_t mRow;
    CPortfolioTradeDataRec mNewData;
    CPortfolioTradeDataRec mPreviousData;
    bool mCreated = false;
};
