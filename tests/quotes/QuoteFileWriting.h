#pragma once
// Quote files laid out in a test's data tree through the quote writer, the way
// the windows and engines under test find them.

#include "foundation/MPDuration.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CQuotesDBProcessor.h"
#include "tests/foundation/CalendarDay.h"

#include <cstdint>
#include <initializer_list>

namespace vexil::test {

// Creates the quote file of spec and merges the lines into it (none: the file
// stays empty), waiting for each answer on queue; the first error code that is
// not 0, else 0.
inline int32_t WriteQuoteFile(BMPQueue* queue, const CQFileRec& spec, const CQuoteLineVector& lines)
{
    QuotesDBReplyRec reply;
    CQuotesDBProcessor::CreateQuoteFile(spec, queue);
    (void)CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
    if (reply.errorCode != 0 || lines.items.empty())
        return reply.errorCode;
    CQuotesDBProcessor::MergeQuoteLines(spec.ticker, lines, queue, 0);
    (void)CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
    return reply.errorCode;
}

// A line on each listed day of January 2008 with open, high, low and close all
// 10 + the day and a volume of 1000, so a result's prices name its days.
inline CQuoteLineVector January2008Lines(std::initializer_list<int32_t> days)
{
    CQuoteLineVector lines;
    for (const int32_t day : days)
    {
        CQuoteLineRec line;
        line.date = CalendarDay(2008, 1, day).GetSeconds();
        line.open = line.high = line.low = line.close = BPrice::FromDouble(10.0 + day);
        line.volume = BPrice::FromDouble(1000);
        lines.Insert(line);
    }
    return lines;
}

} // namespace vexil::test
