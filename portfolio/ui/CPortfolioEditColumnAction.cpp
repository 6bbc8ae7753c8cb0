/*
 * Replaces one column of the portfolio by slot and lets undo and redo swap the old and new
 * definitions back and forth. Each direction changes the document under its lock, then tells the
 * window, passing previous and new in the same order with a final flag that is true for undo.
 */
#include "portfolio/ui/CPortfolioEditColumnAction.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioEditColumnAction::CPortfolioEditColumnAction(CPortfolioWindow* window, int32_t slot,
                                                       const CPortfolioColRec& column)
    : CPortfolioAction(window), mSlot(slot), mNewColumn(column)
{
}

BCFString CPortfolioEditColumnAction::GetName() const
{
    return GetCommonString(110027);
}

void CPortfolioEditColumnAction::DoChange()
{
    BException::ThrowIfTrue(mPreviousColumn.IsSameComputation(mNewColumn, false), vexil::kNothingToDoError);
    CPortfolioDocRec& doc = mWindow->GetDocument();
    {
        StSemaphoreLock lock(doc.lock);
        doc.ReplaceColumn(mSlot, mNewColumn, &mPreviousColumn);
    }
    // Read before ApplyColumnEdit runs, so undo can pass the earlier width back. Slot 2 gives the
    // property 'COLC'.
    mPreviousWidth = mWindow->GetBrowser().GetNamedColumnWidth(FourCharCode("COLA") + uint32_t(mSlot));
    mWindow->ApplyColumnEdit(mSlot, mPreviousColumn, mNewColumn, mPreviousWidth, false);
}

void CPortfolioEditColumnAction::UndoChange()
{
    CPortfolioDocRec& doc = mWindow->GetDocument();
    {
        StSemaphoreLock lock(doc.lock);
        doc.ReplaceColumn(mSlot, mPreviousColumn, &mNewColumn);
    }
    mWindow->ApplyColumnEdit(mSlot, mPreviousColumn, mNewColumn, mPreviousWidth, true);
}
