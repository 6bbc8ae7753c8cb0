#pragma once
// Adds a column; the first time the model picks its slot, later it goes back
// into the same slot with the list layout it had when it was taken away.

#include "foundation/PrefValue.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/ui/CPortfolioAction.h"

class CPortfolioAddColumnAction : public CPortfolioAction
{
public:
    CPortfolioAddColumnAction(CPortfolioWindow* window, const CPortfolioColRec& column);

    BCFString GetName() const override;
    int32_t GetSlot() const { return mSlot; }

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioAddColumnFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioRemoveColumnFailed; }

private:
    CPortfolioColRec mColumn;
    int32_t mSlot = 0;
    vexil::PrefRef mListState;
};
