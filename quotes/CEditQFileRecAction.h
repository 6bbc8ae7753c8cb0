#pragma once
// Changes the quote file's specification (ticker, type, name, decimals). When the
// new identity is another existing file's, that file is kept whole and deleted
// first; should the change then fail, or on undo, it is made again with every line.

#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/QuoteEditorAction.h"

class CEditQFileRecAction : public vexil::QuoteEditorAction
{
public:
    CEditQFileRecAction(vexil::QuoteEditorHost* host, const CQFileRec& newSpec)
        : QuoteEditorAction(host), mNew(newSpec)
    {
    }
    BCFString GetName() const override;
    // Ticker (ignoring case), security type, name and the other specification fields.
    static bool SameFile(const CQFileRec& a, const CQFileRec& b);
    // The identities differ by more than letter case.
    static bool OtherIdentity(const CTickerID& a, const CTickerID& b);

protected:
    const CQFileRec& GetNewSpecs() const { return mNew; }
    // Empty until the first do step has read the file.
    const CQFileRec& GetOldSpecs() const { return mOld; }
    void DoAction() override;
    void UndoAction() override;

private:
    // Makes the replaced file again with all its lines.
    void RecreateReplaced();

    CQFileRec mNew;
    CQFileRec mOld;
    bool mReplaced = false;
    CQFileRec mReplacedSpec;
    CQuoteLineVector mReplacedLines;
};
