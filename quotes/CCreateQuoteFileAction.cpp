/*
 * Creates a quote file through the quote writer, as an action that can be undone. DoAction keeps
 * the specifications and lines of a file the ticker already has, deletes it, then creates the new
 * one; UndoAction deletes the new file and makes the kept one again. Each delete or create request
 * is followed by a wait on the action's own reply queue before the next step starts.
 */
#include "quotes/CCreateQuoteFileAction.h"

#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteWriterSteps.h"

CCreateQuoteFileAction::CCreateQuoteFileAction(const CQFileRec& specs, bool openQuoteEditor, QuoteEditorOpener opener)
    : openQuoteEditor(openQuoteEditor), specs(specs), opener(std::move(opener)),
      replyQueue(CQuotesDBProcessor::NewReplyQueue())
{
}

CCreateQuoteFileAction::~CCreateQuoteFileAction()
{
    CQuotesDBProcessor::DisposeReplyQueue(replyQueue);
}

BCFString CCreateQuoteFileAction::GetName() const
{
    return LocalizedString("Quotes File", "Create Quote File");
}

// Shows the alert and then always throws a copy of error, so no caller goes on after it; the
// second error only adds a line to the alert's text.
void CCreateQuoteFileAction::ReportFailure(const BException& error, const BException* alsoFailed)
{
    vexil::AlertRequest request;
    request.alertType = 0;
    request.message = LocalizedString("Quotes File", "Failed to create the new quote file.");
    BCFStringMut detail(GetErrorMessage(error));
    if (alsoFailed != nullptr)
    {
        detail.AppendChar('\r');
        detail.Append(GetErrorMessage(*alsoFailed));
    }
    request.informative = detail;
    RunAlert(request);
    throw BException(error);
}

void CCreateQuoteFileAction::RequestCreate(const CQFileRec& spec)
{
    CQuotesDBProcessor::CreateQuoteFile(spec, replyQueue);
    vexil::WaitForQuoteWriter(replyQueue);
}

void CCreateQuoteFileAction::DoAction()
{
    bool reported = false;
    try
    {
        // Cleared because the action can run again after an undo, when there may be nothing to
        // replace.
        replaced = false;
        if (CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(specs.ticker))
        {
            {
                // The block lets go of the read handle before the delete is requested.
                const QFileReadHandle kept(specs.ticker);
                replacedSpecs = kept->spec;
                replacedLines = kept->lines.GetLines();
            }
            CQuotesDBProcessor::DeleteQuoteFile(specs.ticker, replyQueue);
            vexil::WaitForQuoteWriter(replyQueue);
            // Set only once the wait for the delete has returned, so a delete that throws never
            // leads to making the old file again.
            replaced = true;
        }
        try
        {
            RequestCreate(specs);
        }
        catch (const BException& createError)
        {
            if (!replaced)
                throw;
            // The old file is gone and no new one stands in its place: make it again
            // before telling, so a failed create never loses the ticker's history.
            try
            {
                vexil::RecreateQuoteFile(replacedSpecs, replacedLines, replyQueue);
            }
            catch (const BException& recreateError)
            {
                // Set before the call because ReportFailure throws; the outer handler then passes
                // the error on instead of showing a second alert.
                reported = true;
                ReportFailure(createError, &recreateError);
            }
            // The old file stands again, so nothing counts as replaced any more when the create
            // error goes on to the outer handler.
            replaced = false;
            throw;
        }
        if (openQuoteEditor && opener)
            opener(specs.ticker);
    }
    catch (const BException& e)
    {
        if (reported)
            throw;
        ReportFailure(e);
    }
}

void CCreateQuoteFileAction::UndoAction()
{
    try
    {
        CQuotesDBProcessor::DeleteQuoteFile(specs.ticker, replyQueue);
        vexil::WaitForQuoteWriter(replyQueue);
        if (replaced)
            vexil::RecreateQuoteFile(replacedSpecs, replacedLines, replyQueue);
    }
    catch (const BException& e)
    {
        ReportFailure(e);
    }
}
