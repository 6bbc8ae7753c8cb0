/*
 * Swaps the document's whole header record through the window and keeps the replaced one for undo.
 * DoChange has to run first, because only it fills mPreviousHeader.
 */
#include "portfolio/ui/CPortfolioEditHeaderRecAction.h"

#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"

CPortfolioEditHeaderRecAction::CPortfolioEditHeaderRecAction(CPortfolioWindow* window,
                                                             const CPortfolioHeaderRec& header)
    : CPortfolioAction(window), mNewHeader(header)
{
}

BCFString CPortfolioEditHeaderRecAction::GetName() const
{
    return LocalizedString("Portfolio", "Formatting");
}

void CPortfolioEditHeaderRecAction::DoChange()
{
    // Copied before ApplyHeader, which needs the old header as well as the new.
    mPreviousHeader = mWindow->GetDocument().header;
    mWindow->ApplyHeader(mNewHeader, mPreviousHeader);
}

void CPortfolioEditHeaderRecAction::UndoChange()
{
    mWindow->ApplyHeader(mPreviousHeader, mNewHeader);
}
