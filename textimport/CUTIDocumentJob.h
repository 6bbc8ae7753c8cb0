#pragma once
// One queued HQ or DQ quote document, run on the import queue's task: the document
// is read whole, runs of lines of one ticker go to the quote writer as one merge
// each (existing dates replaced), an HQ document's missing quote files are created
// from its own specifications, and the job ends with its report. It uses no import
// settings and never halts for the user.

#include "foundation/BCFString.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"
#include "textimport/CUTIJob.h"
#include "textimport/CUTIJobRunner.h"
#include "textimport/HQDQDocument.h"
#include "textimport/UTIReport.h"

#include <cstdint>

class CUTIQueue;

class CUTIDocumentJob : private CUTIJobRunner
{
public:
    // Runs job id (kind bit 2 a DQ document, else HQ); false only when the program
    // quit during it.
    static bool ImportHQDQDocument(CUTIQueue& queue, int32_t id);

private:
    struct RecordError;

    CUTIDocumentJob(CUTIQueue& queue, int32_t id);
    bool Run();
    void Start();
    void ImportRecords();
    void ImportDQRecord(size_t n);
    void ImportHQRecord(size_t n);
    const CQFileRec& FileOf(size_t n) const;
    void CreateNewSymbolFile(const CQFileRec& record);
    // Merges the current group; the new line (when one) starts the next group.
    void FlushTickerLines(const CTickerID* newTicker, const CQuoteLineRec* newLine);
    // Counts or records the error; throws 567 when the job must end.
    void HandleRecordError(int32_t code, const BCFString& message);
    void HandleDocumentError(int32_t code, const BCFString& message);

    bool mDQ = true;
    DQDocumentContents mDQContents;
    HQDocumentContents mHQContents;
    size_t mRecordCount = 0;
    vexil::UTIDocumentJobOutcome mOutcome;
    CTickerID mCurrent;   // HQ: the ticker of the last record's quote file
};
