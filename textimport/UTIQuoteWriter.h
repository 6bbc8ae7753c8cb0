#pragma once
// What an import job asks of the quote writer, each request waited for: the queue's
// jobs go through this so that a writer fault can be stood in for. Failures throw
// the writer's BException (a merge that skipped existing dates throws 10203040
// with the count skipped as its extra value).

#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <memory>

class BMPQueue;

namespace vexil {

class UTIQuoteWriter
{
public:
    virtual ~UTIQuoteWriter() = default;
    // linesFollow: the job merges the ticker's first lines next, and the writer may
    // hold the file back to write it once, with them; until then the ticker is not
    // listed (CQuotesDBProcessor::CreateQuoteFile).
    virtual void CreateFile(const CQFileRec& spec, bool linesFollow = false) = 0;
    // Writes, empty, every file still held back (a job's end: its last ticker's
    // lines may never have come).
    virtual void WriteHeldFiles() = 0;
    virtual void ChangeFile(const CQFileRec& oldSpec, const CQFileRec& newSpec) = 0;
    // mode: the writer's merge bits (1 keeps existing dates).
    virtual void MergeLines(const CTickerID& ticker, const CQuoteLineVector& lines, int32_t mode) = 0;
};

// The quote writer task of the process, over a reply queue of its pool taken at
// construction and given back at destruction.
class UTIProcessorWriter : public UTIQuoteWriter
{
public:
    UTIProcessorWriter();
    ~UTIProcessorWriter() override;
    UTIProcessorWriter(const UTIProcessorWriter&) = delete;
    UTIProcessorWriter& operator=(const UTIProcessorWriter&) = delete;

    void CreateFile(const CQFileRec& spec, bool linesFollow = false) override;
    void WriteHeldFiles() override;
    void ChangeFile(const CQFileRec& oldSpec, const CQFileRec& newSpec) override;
    void MergeLines(const CTickerID& ticker, const CQuoteLineVector& lines, int32_t mode) override;

private:
    void WaitForReply();

    BMPQueue* mReplyQueue = nullptr;
};

} // namespace vexil
