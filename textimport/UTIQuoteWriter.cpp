/*
 * Turns requests to the quotes database processor into blocking calls: a request goes out with
 * this object's own reply queue, the reply is awaited, and a failure comes back as a BException.
 * Replies are not matched to requests here, so one must be collected before the next request is
 * sent.
 */
#include "textimport/UTIQuoteWriter.h"

#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"

namespace vexil {

UTIProcessorWriter::UTIProcessorWriter() : mReplyQueue(CQuotesDBProcessor::NewReplyQueue())
{
}

UTIProcessorWriter::~UTIProcessorWriter()
{
    CQuotesDBProcessor::DisposeReplyQueue(mReplyQueue);
}

void UTIProcessorWriter::WaitForReply()
{
    QuotesDBReplyRec reply;
    BException::ThrowIfOSErr(CQuotesDBProcessor::WaitForReply(mReplyQueue, reply, kDurationForever));
    if (reply.errorCode == 0)
        return;
    // Some replies carry only an error code. An exception with a code of its own is thrown whole,
    // so its extra value, such as a merge's count of skipped dates, reaches the caller.
    if (reply.exception.GetCode() == 0)
        throw BException(reply.errorCode);
    throw reply.exception;
}

void UTIProcessorWriter::CreateFile(const CQFileRec& spec, bool linesFollow)
{
    CQuotesDBProcessor::CreateQuoteFile(spec, mReplyQueue, linesFollow ? kQuotesDBLinesFollow : 0);
    WaitForReply();
}

void UTIProcessorWriter::WriteHeldFiles()
{
    CQuotesDBProcessor::WriteHeldNewFiles(mReplyQueue);
    WaitForReply();
}

void UTIProcessorWriter::ChangeFile(const CQFileRec& oldSpec, const CQFileRec& newSpec)
{
    CQuotesDBProcessor::ChangeQuoteFile(oldSpec, newSpec, mReplyQueue);
    WaitForReply();
}

void UTIProcessorWriter::MergeLines(const CTickerID& ticker, const CQuoteLineVector& lines, int32_t mode)
{
    CQuotesDBProcessor::MergeQuoteLines(ticker, lines, mReplyQueue, mode);
    WaitForReply();
}

} // namespace vexil
