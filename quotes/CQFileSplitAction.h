#pragma once
// Adjusts every line of the quote file dated before the adjustment date for a split,
// a distribution or a rollover, and records it in the ticker's notes. Undo puts back
// every line exactly as it was before the first do.

#include "quotes/CQuoteAdjustRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/QuoteEditorAction.h"

class CQFileSplitAction : public vexil::QuoteEditorAction
{
public:
    CQFileSplitAction(vexil::QuoteEditorHost* host, const CQuoteAdjustRec& adjust)
        : QuoteEditorAction(host), mAdjust(adjust)
    {
    }
    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    void Adjust(const CTickerID& ticker);
    void PostAndWait(const CTickerID& ticker, int16_t fields, int16_t operation, BPrice operand);

    CQuoteAdjustRec mAdjust;
    CQuoteLineVector mLinesBefore;
};
