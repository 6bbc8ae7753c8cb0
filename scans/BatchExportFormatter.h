#pragma once
// The text of a batch export: one line per quote line, up to ten columns joined by
// the delimiter, each line ended by CR, built directly as 8-bit Roman bytes
// (characters without a Roman byte become '?'). Columns are written as they stand:
// a delimiter inside a name or a thousands marker equal to the delimiter is not
// quoted.

#include "foundation/ByteFormat.h"
#include "quotes/CBatchProcessesRecs.h"
#include "quotes/CQuoteLineRec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BPricePrefs;
class CQuoteFile;

namespace vexil {

class BatchExportText;

class BatchExportFormatter
{
public:
    // Takes the columns, delimiter and range of spec and a copy of the current date
    // and price display settings, so the formatter may be used on any thread.
    explicit BatchExportFormatter(const CBatchProcessesExportRec& spec);
    ~BatchExportFormatter();
    BatchExportFormatter(const BatchExportFormatter&) = delete;
    BatchExportFormatter& operator=(const BatchExportFormatter&) = delete;

    // The index (0..9) of the last non-zero column code; -1 when all are 0.
    static int32_t GetLastField(const std::array<int32_t, 10>& fields);

    // Appends to out the lines of file's quote lines dated from the spec's first to
    // its last date, both inclusive, in date order.
    void AppendSecurity(const CQuoteFile& file, std::string& out) const;
    // The same lines as item of text, written by worker.
    void AppendSecurity(const CQuoteFile& file, BatchExportText& text, int32_t worker, int32_t item) const;

private:
    struct MonthText;
    struct SecurityText;

    // The first and last quote line of the range; last < first when none.
    void GetLineRange(const CQuoteFile& file, int32_t& first, int32_t& last) const;
    // Writes lines from line up to last while a whole line surely fits before
    // limit, advancing line; the end of what was written.
    char* WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line, int32_t last,
                     MonthText& month, char* out, const char* limit) const;
    // What a column writes, learnt from its code once.
    enum class ColumnKind : uint8_t
    {
        kNone,
        kDate,
        kPrice,
        kTicker,
        kSecType,
        kName,
    };
    struct Column
    {
        ColumnKind kind = ColumnKind::kNone;
        BPrice CQuoteLineRec::*price = nullptr;   // the field of a price column
    };
    static Column GetColumn(int32_t code);

    // Both inline in the line loop: a call per column cost more than the column.
    [[gnu::always_inline]] char* WriteColumn(const Column& column, const SecurityText& security,
                                             const CQuoteLineRec& line, const PriceByteWriter& prices,
                                             MonthText& month, char* out) const;
    // The date's text through the text of its month, learnt when the date leaves it.
    [[gnu::always_inline]] char* WriteDate(uint32_t seconds, MonthText& month, char* out) const;
    // Makes month the month of the date: from the run's table of months when it
    // holds the date, else learnt; false (and month unknown) when the date is
    // written without one.
    [[gnu::noinline]] bool FindMonth(uint32_t seconds, MonthText& month) const;
    bool LearnMonth(uint32_t seconds, MonthText& month) const;
    // Fills mMonths with the months from the first date's to the last date's.
    void LearnMonths();

    std::array<Column, 10> mColumns;
    int32_t mLastField;
    size_t mMaxLineBytes;   // the longest line the columns can make
    char mDelim;
    BDate mBegDate, mEndDate;
    bool mZeroPadding, mShowCentury, mYearFirst, mInternational;
    char mDateSeparator;
    // Every month of the range, in order, learnt once for all securities: each
    // security walks through the same months, and learning one takes two date
    // texts and a month length.
    std::vector<MonthText> mMonths;
    std::unique_ptr<BPricePrefs> mPricePrefs;
    PriceByteWriter mPrices;   // over *mPricePrefs
};

} // namespace vexil
