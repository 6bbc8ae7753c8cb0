#pragma once
// One database scan: what is tested (a custom indicator document, a trading-system
// condition on a trading-system document, or the scan's own formula), over which
// securities and dates, and the outcome of its last run. The scan window owns one,
// the engine runs on its own copy; the record has no lock of its own.
//
// Stream form, big-endian: int32 criterion; the document reference as a
// fingerprinted file reference (relative to "Custom Indicators" for criterion 1,
// to "Trading Systems" otherwise); the formula (int32 byte count, UTF-8); the
// ticker selection; int32 date-range kind; uint32 begin and end dates; int32
// status, scanned, hits, without a hit, failed; uint32 run date; the hit list's
// duplicates byte; int32 count and per hit 18 ticker bytes and an int16 type.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/StHandle.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>

class BStream;

namespace vexil {

// Criteria: the item numbers of the criteria menu (2 and 9 are separators).
enum : int32_t
{
    kScanCustomIndicator = 1,
    kScanTradeTaken = 3,
    kScanTradeEntry = 4,
    kScanTradeExit = 5,
    kScanIsLong = 6,
    kScanIsShort = 7,
    kScanIsFlat = 8,
    kScanCustomFormula = 10,
};

// Date-range kinds: the item numbers of the date-range menu (2, 6 and 10 are separators).
enum : int32_t
{
    kScanRangeLatest = 1,
    kScanRangeWeekToDate = 3,
    kScanRangeMonthToDate = 4,
    kScanRangeYearToDate = 5,
    kScanRangeWeek = 7,
    kScanRangeMonth = 8,
    kScanRangeYear = 9,
    kScanRangeCustom = 11,
};

// Scan status: no results, running, finished, cancel asked (set by the window only).
enum : int32_t
{
    kScanStatusNone = 0,
    kScanStatusRunning = 10,
    kScanStatusFinished = 20,
    kScanStatusCancelling = 999,
};

// How many VadovuRuroze records the latest quote date is looked for in.
inline constexpr int32_t kScanLatestDateRecords = 250;

// True for the criteria tested on a trading-system document (3..8).
inline constexpr bool IsTradingSystemCriterion(int32_t criterion)
{
    return criterion >= kScanTradeTaken && criterion <= kScanIsFlat;
}

// The begin date a range of kind ending at end starts on (end itself for
// "Latest", "Custom Range" and unknown kinds; 0 when end is 0).
BDate ScanRangeBegin(int32_t kind, BDate end);

} // namespace vexil

class CDatabaseScanSpecRec
{
public:
    int32_t criterion = vexil::kScanCustomIndicator;
    StHandle documentRef;            // alias of the criterion's document; null when none
    BCFString formula;               // the formula of criterion 10
    CBatchTickerSelectionRec selection;
    int32_t dateRangeKind = vexil::kScanRangeLatest;
    BDate begDate;
    BDate endDate;
    int32_t status = vexil::kScanStatusNone;
    int32_t scanned = 0;
    int32_t hits = 0;
    int32_t withoutHit = 0;          // had data in the range and no hit
    int32_t failed = 0;              // no data in the range, or an error testing them
    BDate runDate;                   // when the last run finished
    BVector<CTickerID> hitList{uint8_t(1)};

    // Every field at its default; the hit list allows duplicates (inserting appends).
    CDatabaseScanSpecRec() = default;

    // Recomputes the dates from the range kind: nothing for "Custom Range"; else the
    // end is the latest last-quote date among the first 250 VadovuRuroze records
    // (future dates past tomorrow left out; 0 when none) and the begin follows the kind.
    void SetDateRange();
    // Status, counters and run date 0, hit list emptied; the scan's settings stay.
    void ClearResults();

    // The folder the document reference is kept relative to for criterion.
    static std::filesystem::path GetDocumentRoot(int32_t criterion);

    void StreamOut(BStream& stream) const;
    // Replaces every field, or none when the stream is short or damaged. A count
    // the bytes left cannot hold, or a hit whose ticker is longer than 17, is refused
    // with a BException.
    void StreamIn(BStream& stream);
};
