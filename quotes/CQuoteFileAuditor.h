#pragma once
// Checks one quote file for business days without a line (missing dates), lines
// dated in the future, on a weekend or on a holiday (invalid dates), zero values
// where the file normally carries values, and values far from their recent mean
// (unusual values). Reads the file through the shared read cache and changes
// nothing; "today" comes from the clock seam.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <memory>

// One finding of an audit.
struct CQuoteFileAuditWindowSummaryRec
{
    // Kinds of finding.
    enum : int16_t
    {
        kInvalidDate = 1,
        kMissingDates = 2,
        kUnusualValue = 3,
        kZeroValue = 4,
        kNoErrors = 99,
    };

    BDate firstDate;    // the finding's date; for missing dates the first day of the run
    BDate lastDate;     // for missing dates the last day of the run; 0 otherwise
    int16_t kind = 0;
    int16_t fields = 0; // kinds 3 and 4: the quote field bits (2..64) of the values concerned
    int32_t count = 0;  // kind 2: missing days in the run
    BCFString text;     // kind 1: the reason

    // Findings order by date, end date, then kind; equal when those three agree.
    friend bool operator<(const CQuoteFileAuditWindowSummaryRec& a, const CQuoteFileAuditWindowSummaryRec& b)
    {
        if (a.firstDate != b.firstDate)
            return a.firstDate < b.firstDate;
        if (a.lastDate != b.lastDate)
            return a.lastDate < b.lastDate;
        return a.kind < b.kind;
    }
    friend bool operator==(const CQuoteFileAuditWindowSummaryRec& a, const CQuoteFileAuditWindowSummaryRec& b)
    {
        return a.firstDate == b.firstDate && a.lastDate == b.lastDate && a.kind == b.kind;
    }
};

// Findings in the order the checks made them.
using CQuoteFileAuditFindings = BVector<std::shared_ptr<CQuoteFileAuditWindowSummaryRec>>;

class CQuoteFileAuditor
{
public:
    CTickerID ticker;
    bool missingDates = true;
    bool invalidDates = true;
    bool zeroValues = false;
    bool unusualValues = false;
    BCFString holidays;         // the calendar's name; empty: holidays are not considered
    int16_t sensitivity = 2;    // 1 low, 3 high, anything else medium

    // The six settings under "CQuoteFileAuditor..." keys; an absent key leaves its field.
    void ReadSettings();
    void WriteSettings() const;

    // Empties findings (when given), runs the enabled checks in the order missing,
    // invalid, zero, unusual and returns the number of problems; with a list that is
    // still empty afterwards, adds one "no errors" finding. 0 without any finding for
    // an empty ticker, type 0 or no check enabled. Open errors of the file pass
    // (2000101 for a ticker not in the VadovuRuroze).
    int32_t AuditQuoteFile(CQuoteFileAuditFindings* findings) const;

    // The single checks: each opens the file, appends its findings (when given) and
    // returns its count. Missing: weekdays from the one after the first line to the
    // one before today without a line, holidays excused, one finding per run of days.
    int32_t CheckMissingDates(CQuoteFileAuditFindings* findings) const;
    // Lines after today, else on a weekend, else on a holiday; each line counts once.
    int32_t CheckInvalidDates(CQuoteFileAuditFindings* findings) const;
    // Zero values of fields that are zero in at most 75 % of the first 100 lines.
    int32_t CheckZeroValues(CQuoteFileAuditFindings* findings) const;
    // Open, High, Low, Close and Open Interest against the mean of the 20 lines
    // before (of all lines when there are 20 or fewer).
    int32_t CheckUnusualValues(CQuoteFileAuditFindings* findings) const;

    // The row text of a finding ("Missing Dates (3)", "Zero Value:  Close", ...).
    static BCFString FormatFinding(const CQuoteFileAuditWindowSummaryRec& finding);
};
