/*
 * Removes one column by slot and, for undo, keeps its record and the list state that
 * RemoveColumnFromWindow hands back.
 */
#include "portfolio/ui/CPortfolioRemoveColumnAction.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioRemoveColumnAction::CPortfolioRemoveColumnAction(CPortfolioWindow* window, int32_t slot)
    : CPortfolioAction(window), mSlot(slot)
{
}

BCFString CPortfolioRemoveColumnAction::GetName() const
{
    return GetCommonString(110026);
}

void CPortfolioRemoveColumnAction::DoChange()
{
    BException::ThrowIfTrue(mSlot == 0, vexil::kTickerColumnError);
    // Copied before the removal, which frees the slot. Slot 0, Ticker, and a slot already free are
    // refused before the window is touched.
    mColumn = mWindow->GetDocument().GetColumn(mSlot);
    BException::ThrowIfTrue(mColumn.kind == vexil::kPortfolioKindFree, vexil::kNothingToDoError);
    mWindow->RemoveColumnFromWindow(mSlot, mListState);
}

void CPortfolioRemoveColumnAction::UndoChange()
{
    mWindow->AddColumnToWindow(mColumn, mSlot, mListState, false);
}
