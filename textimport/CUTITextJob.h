#pragma once
// One queued text file, run on the import queue's task: the file is read line by
// line, each line becomes a ticker and a quote line under the job's settings, runs
// of lines of one ticker go to the quote writer as one merge each, unknown tickers
// are created, skipped or asked about, and the job ends with its report.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "quotes/CHoliday.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"
#include "quotes/CTickerMappingRec.h"
#include "textimport/CUTIJob.h"
#include "textimport/CUTIJobRunner.h"
#include "textimport/UTILineReader.h"
#include "textimport/UTILinePath.h"
#include "textimport/UTIReport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CUTIQueue;

namespace vexil {

// Error codes of the text job.
enum : int32_t
{
    kUTIErrNoDateColumn = 345,
    kUTIErrNoTickerColumn = 346,
    kUTIErrNoHolidayFile = 456,
    kUTIErrNoMappingFile = 457,
    kUTIErrZeroDivisor = 458,
    kUTIErrLoopEnded = 567,
    kUTIErrBadTicker = 678,
    kUTIErrBadDate = 679,
    kUTIErrDatePastLast = 680,   // a date later than the last typable date
    kUTIErrBadName = 681,        // a name with a control character
    kUTIErrSourceShortened = 682,   // the file became shorter while it was imported
    kUTIErrUnknownTicker = 789,
    kUTIErrHoliday = 790,
    kUTIErrWeekend = 791,
    kUTIErrNoPrices = 799,
    kUTIErrCreateFailed = 876,
    kUTIErrMergeFailed = 877,
};

} // namespace vexil

class CUTITextJob : private CUTIJobRunner
{
public:
    // Runs job id; false only when the program quit while it started or asked for a
    // missing column.
    static bool ImportTextFile(CUTIQueue& queue, int32_t id);
    // The bytes a job reads of its file at a time (0: the reader's default); for
    // tests that cut a file between pieces.
    static void SetReadPieceSize(size_t bytes);

private:
    struct LineError;

    CUTITextJob(CUTIQueue& queue, int32_t id);
    bool Run();
    void Start();
    // The file from its start, in pieces, up to the length it had when the job
    // began (bytes added later are not read); found shorter, it throws 682.
    vexil::UTILineReader::PieceSource OpenSource();
    static size_t ReadPieceSize();
    void OpenFilters();
    void PrepareColumns();
    void AskDate();
    void AskTicker();
    void ReadLines();
    void ProcessLine();
    void AssignTicker(CTickerID& ticker, BCFString& name, bool& guessType);
    void HandleNewSymbol(CTickerID& ticker, BCFString& name, bool guessType);
    void CreateNewSymbolFile(const CQFileRec& record);
    void ReplaceSecurityName(const CTickerID& ticker, const BCFString& name);
    uint32_t ParseDate();
    void FillQuoteLine(CQuoteLineRec& line, uint32_t date);
    // Merges the current group; the new line (when one) starts the next group.
    void FlushTickerLines(const CTickerID* newTicker, const CQuoteLineRec* newLine);
    // Counts or records the error; throws 567 when the job must end.
    void HandleLineError(const LineError& error);
    void HandleJobError(int32_t code, const BCFString& message);
    // Has the writer write the files it still holds back, empty; of tickers, those
    // whose file did not come to be leave the report's list of tickers added.
    void WriteHeldFiles(std::span<const CTickerID> tickers);
    // The ticker leaves the report's list of tickers added.
    void ForgetAddedTicker(const CTickerID& ticker);
    void Halt(int32_t state, const BCFString& message, const CTickerID& ticker, bool guessType);
    std::string_view Column(int16_t field) const;
    BCFString LineText() const;
    // Whether the database holds the ticker, counting the tickers this import
    // created whose files still wait for their lines.
    bool IsHeld(const CTickerID& ticker) const;
    // The type guess over the same holdings: the first type, in the order Stock,
    // Mutual Fund, Index and on, held under the ticker's text; 0 when none.
    int16_t FindHeldSecType(const CTickerID& ticker) const;

    // The file's length when the job began.
    int32_t mSourceLength = 0;
    std::unique_ptr<vexil::UTILineReader> mReader;
    vexil::UTIColumnTable mColumn{};
    bool mHasPriceColumns = false;
    bool mStarted = false;   // released and running: a cancel from now on leaves a report
    int32_t mMergeMode = 0;
    std::unique_ptr<CHolidayList> mHolidays;
    std::unique_ptr<CTickerMappingList> mMappings;
    vexil::UTITextJobOutcome mOutcome;
    // The last ticker text, type text and what they resolved to, so the lines of one
    // ticker look it up once.
    std::string mLastTickerText;
    std::string mLastTypeText;
    CTickerID mLastTicker;
    bool mLastGuessType = false;
    bool mLastKnown = false;
    // The current line's security name, when it needs one (a new ticker, a name to
    // replace).
    BCFString mName;
    // Tickers the user chose not to create: their later lines are refused unasked.
    BVectorSorted<CTickerID> mDeclined{0};
    // Tickers created for lines that have not been merged yet: the writer may hold
    // their files back until then, unlisted, so they count as known here.
    BVectorSorted<CTickerID> mHeld{0};
    vexil::UTIDateCache mDates;
};
