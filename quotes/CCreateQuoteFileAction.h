#pragma once
// Creates a quote file from its settings record through the quote writer, replacing an
// existing file of the same ticker and type. The replaced file is kept whole
// (its settings and lines) so that Undo brings it back, and so that a create that
// fails after the delete makes it again before the error is shown.

#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"

#include <functional>

class BMPQueue;

class CCreateQuoteFileAction : public BAction
{
public:
    // Opens or brings forward the quote editor of a ticker.
    using QuoteEditorOpener = std::function<void(const CTickerID&)>;

    // With openQuoteEditor, opener is called with the new file's ticker once it exists.
    CCreateQuoteFileAction(const CQFileRec& specs, bool openQuoteEditor, QuoteEditorOpener opener = {});
    ~CCreateQuoteFileAction() override;

    BCFString GetName() const override;
    // A modal alert "Failed to create the new quote file." with the error's one-line
    // message (and the second error's, when given), then throws a copy of error.
    [[noreturn]] static void ReportFailure(const BException& error, const BException* alsoFailed = nullptr);

    const CQFileRec& GetSpecs() const { return specs; }
    bool Replaced() const { return replaced; }

protected:
    void DoAction() override;
    void UndoAction() override;
    // Posts the create request for spec and waits for its reply.
    virtual void RequestCreate(const CQFileRec& spec);

private:
    bool openQuoteEditor;
    CQFileRec specs;
    bool replaced = false;
    CQFileRec replacedSpecs;
    CQuoteLineVector replacedLines;
    QuoteEditorOpener opener;
    BMPQueue* replyQueue;
};
