/*
 * Deletes the rows selected at the first run, after writing them to a stream from which undo
 * restores them under the same row ids.
 */
#include "portfolio/ui/CPortfolioRemoveSelectedRowsAction.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioRemoveSelectedRowsAction::CPortfolioRemoveSelectedRowsAction(CPortfolioWindow* window, bool cut)
    : CPortfolioAction(window), mCut(cut)
{
}

BCFString CPortfolioRemoveSelectedRowsAction::GetName() const
{
    return GetCommonString(mCut ? 110009 : 110020);
}

void CPortfolioRemoveSelectedRowsAction::DoChange()
{
    if (IsFirstTime())
        mRowIds = mWindow->GetSelectedRowIDs();
    BException::ThrowIfTrue(mRowIds.empty(), vexil::kNothingToDoError);
    // Each run starts an empty stream, so a redo saves the rows as they are now with no earlier
    // bytes behind them. The writing must come before the deletion.
    mRows.SetData(BVector<char>(1));
    mRows.SetPosition(0);
    mWindow->GetDocument().WriteRows(mRows, mRowIds);
    if (mCut)
        mWindow->CopyRows(mRowIds);
    mWindow->DeleteRowsFromWindow(mRowIds);
}

void CPortfolioRemoveSelectedRowsAction::UndoChange()
{
    mRows.SetPosition(0);
    mWindow->RestoreRowsToWindow(mRowIds, mRows);
}
