#pragma once
// Removes the selected rows (a cut copies them first); undo puts them back
// into their own slots with their trade data and selects them.

#include "foundation/BVectorStream.h"
#include "portfolio/ui/CPortfolioAction.h"

#include <vector>

class CPortfolioRemoveSelectedRowsAction : public CPortfolioAction
{
public:
    CPortfolioRemoveSelectedRowsAction(CPortfolioWindow* window, bool cut);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioRemoveRowsFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioBeepOnly; }

private:
    bool mCut;
    std::vector<int32_t> mRowIds;
    BVectorStream mRows;
};
