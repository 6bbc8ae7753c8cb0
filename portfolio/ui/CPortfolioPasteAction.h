#pragma once
// Pastes rows copied from a portfolio (with their trade data) or, without
// them, the tickers of a text: one line a security, the ticker first and
// optionally its type letter second. A redo puts the rows back at the row ids
// the first paste gave them.

#include "containers/BVector.h"
#include "foundation/BVectorStream.h"
#include "portfolio/ui/CPortfolioAction.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CTickerID.h"
#include "ui/TBrowserState.h"

#include <vector>

class CPortfolioPasteAction : public CPortfolioAction
{
public:
    explicit CPortfolioPasteAction(CPortfolioWindow* window);
    // Rows or text dropped on the window rather than found on the clipboard:
    // rows (the portfolio's own row bytes) when not empty, else the text's tickers.
    CPortfolioPasteAction(CPortfolioWindow* window, BVector<char> rows, const BCFString& text);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioBeepOnly; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioRemoveRowsFailed; }

private:
    bool mFromText = false;
    bool mDropped = false;
    BCFString mDroppedText;
    std::vector<CTickerID> mTickers;
    BVectorStream mRows;
    std::vector<int32_t> mRowIds;
    TBrowserState<CPortfolioWindowRowRec> mSelectionBefore;
};
