/*
 * Turns the quote writer's queued replies into plain sequential steps, where an error reply ends
 * the sequence as an exception.
 */
#include "quotes/QuoteWriterSteps.h"

#include "foundation/BException.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"

namespace vexil {

void WaitForQuoteWriter(BMPQueue* queue)
{
    QuotesDBReplyRec reply;
    CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
    if (reply.errorCode != 0)
        throw BException(reply.exception);
}

void RecreateQuoteFile(const CQFileRec& spec, const CQuoteLineVector& lines, BMPQueue* queue)
{
    CQuotesDBProcessor::CreateQuoteFile(spec, queue);
    // Throws if the create failed, so the merge is posted only once the file exists.
    WaitForQuoteWriter(queue);
    if (lines.GetCount() > 0)
    {
        CQuotesDBProcessor::MergeQuoteLines(spec.ticker, lines, queue, 0);
        WaitForQuoteWriter(queue);
    }
}

} // namespace vexil
