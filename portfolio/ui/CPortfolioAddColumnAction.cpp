/*
 * Adds a column through the window and removes it on undo. Both calls pass the same mSlot and
 * mListState, which is how one direction knows what the other did.
 */
#include "portfolio/ui/CPortfolioAddColumnAction.h"

#include "foundation/CommonStrings.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioAddColumnAction::CPortfolioAddColumnAction(CPortfolioWindow* window, const CPortfolioColRec& column)
    : CPortfolioAction(window), mColumn(column)
{
}

BCFString CPortfolioAddColumnAction::GetName() const
{
    return GetCommonString(110025);
}

void CPortfolioAddColumnAction::DoChange()
{
    mWindow->AddColumnToWindow(mColumn, mSlot, mListState, IsFirstTime());
}

void CPortfolioAddColumnAction::UndoChange()
{
    mWindow->RemoveColumnFromWindow(mSlot, mListState);
}
