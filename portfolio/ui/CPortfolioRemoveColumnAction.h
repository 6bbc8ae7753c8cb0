#pragma once
// Removes a column other than Ticker; undo puts it back into its slot with
// the list layout of before.

#include "foundation/PrefValue.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/ui/CPortfolioAction.h"

class CPortfolioRemoveColumnAction : public CPortfolioAction
{
public:
    CPortfolioRemoveColumnAction(CPortfolioWindow* window, int32_t slot);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioRemoveColumnFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioAddColumnFailed; }

private:
    int32_t mSlot;
    CPortfolioColRec mColumn;
    vexil::PrefRef mListState;
};
