/*
 * Pastes into a portfolio window from the clipboard or from dropped data, as row bytes when there
 * are some and as tickers read from text otherwise. The first DoChange settles the source and
 * keeps its data in the action, so a redo does not look at the clipboard again. mRowIds carries
 * the ids from one run to the next: the window fills it at the first paste, undo removes those
 * ids, and a redo gives them back.
 */
#include "portfolio/ui/CPortfolioPasteAction.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/PortfolioPastedTickers.h"

CPortfolioPasteAction::CPortfolioPasteAction(CPortfolioWindow* window) : CPortfolioAction(window) {}

CPortfolioPasteAction::CPortfolioPasteAction(CPortfolioWindow* window, BVector<char> rows, const BCFString& text)
    : CPortfolioAction(window), mDropped(true), mDroppedText(text)
{
    mRows.SetData(rows);
}

BCFString CPortfolioPasteAction::GetName() const
{
    return GetCommonString(110010);
}

void CPortfolioPasteAction::DoChange()
{
    if (IsFirstTime()) {
        mSelectionBefore = mWindow->GetBrowser().GetSelectionState();
        if (mDropped) {
            mFromText = mRows.GetData().GetCount() == 0;
            if (mFromText)
                mTickers = vexil::ParsePastedTickers(mDroppedText);
        }
    }
    if (IsFirstTime() && !mDropped) {
        const OSType rows = kPortfolioRowsFlavor;
        const int32_t byteCount = ScrapHasFlavor(rows) ? GetScrapFlavorByteCount(rows) : 0;
        if (byteCount > 0) {
            BVector<char> bytes(1);
            bytes.items.resize(size_t(byteCount));
            int32_t read = byteCount;
            BException::ThrowIfOSErr(GetScrapFlavor(rows, &read, bytes.data()));
            // The count read back may differ from the one asked for; the clamp keeps the size
            // between 0 and byteCount.
            bytes.items.resize(size_t(std::clamp(read, 0, byteCount)));
            mRows.SetData(bytes);
        } else if (ScrapHasText()) {
            mFromText = true;
            mTickers = vexil::ParsePastedTickers(GetScrapText());
        } else {
            BException::Throw(vexil::kNothingToDoError);
        }
    }
    if (mFromText) {
        BException::ThrowIfTrue(mTickers.empty(), vexil::kNothingToDoError);
        // A redo puts the rows back at the row ids later steps know them by.
        mRowIds = mWindow->AddRowsToWindow(mTickers, IsFirstTime() ? nullptr : &mRowIds);
        return;
    }
    // A redo finds the stream where the last read left it, so it is rewound before each restore.
    mRows.SetPosition(0);
    mWindow->RestoreRowsToWindow(mRowIds, mRows);
}

void CPortfolioPasteAction::UndoChange()
{
    mWindow->RemoveRowsFromWindow(mRowIds, &mSelectionBefore);
}
