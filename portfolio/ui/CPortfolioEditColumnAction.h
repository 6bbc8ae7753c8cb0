#pragma once
// Redefines or renames a column. A rename alone changes only the title; a new
// computation clears the column's cells and computes them again.

#include "portfolio/CPortfolioColRec.h"
#include "portfolio/ui/CPortfolioAction.h"

#include <cstdint>

class CPortfolioEditColumnAction : public CPortfolioAction
{
public:
    CPortfolioEditColumnAction(CPortfolioWindow* window, int32_t slot, const CPortfolioColRec& column);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioExceptionTexts; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioExceptionTexts; }

private:
    int32_t mSlot;
    CPortfolioColRec mNewColumn;
    CPortfolioColRec mPreviousColumn;
    uint16_t mPreviousWidth = 0;
};
