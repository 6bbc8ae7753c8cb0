/*
 * Wraps the two directions of an edit so that a BException is first reported through the window
 * with that direction's code, then rethrown to the caller.
 */
#include "portfolio/ui/CPortfolioAction.h"

#include "foundation/BException.h"
#include "portfolio/ui/CPortfolioWindow.h"

void CPortfolioAction::DoAction()
{
    try {
        DoChange();
    } catch (const BException& e) {
        mWindow->ReportPortfolioActionError(DoFailureCode(), e);
        throw;
    }
}

void CPortfolioAction::UndoAction()
{
    try {
        UndoChange();
    } catch (const BException& e) {
        mWindow->ReportPortfolioActionError(UndoFailureCode(), e);
        throw;
    }
}
