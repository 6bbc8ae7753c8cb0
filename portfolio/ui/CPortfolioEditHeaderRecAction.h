#pragma once
// Changes the portfolio's number formats, summary rows and trade-data labels;
// nothing is computed again, the cells are only drawn anew.

#include "portfolio/CPortfolioHeaderRec.h"
#include "portfolio/ui/CPortfolioAction.h"

class CPortfolioEditHeaderRecAction : public CPortfolioAction
{
public:
    CPortfolioEditHeaderRecAction(CPortfolioWindow* window, const CPortfolioHeaderRec& header);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioEditFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioEditFailed; }

private:
    CPortfolioHeaderRec mNewHeader;
    CPortfolioHeaderRec mPreviousHeader;
};
