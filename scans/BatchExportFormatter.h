#pragma once
// The text of a batch export: one line per quote line, up to ten columns joined by
// the delimiter, each line ended by a line feed, built directly as 8-bit Roman bytes
// (characters without a Roman byte become '?'). Prices use the price settings'
// markers, except that neither marker is ever the delimiter (no thousands marker
// then, '.' as the decimal point). Text columns are written as they stand: a
// delimiter inside a name is not quoted.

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
    struct SecurityText;
    // The text of one day of the range: its bytes, then their count in the last byte.
    struct DayText
    {
        char bytes[15] = {};
        uint8_t size = 0;
    };
    static_assert(sizeof(DayText) == 16);

    // The first and last quote line of the range; last < first when none.
    void GetLineRange(const CQuoteFile& file, int32_t& first, int32_t& last) const;
    // Writes lines from line up to last while a whole line surely fits before
    // limit, advancing line; the end of what was written. kSixPlaces: the price
    // writer takes its six-places path, checked once per security. kPrices: the
    // columns make one run of that many prices, whose parts then stay in
    // registers for every line and whose prices are written without a loop;
    // kAnyPrices one run of any count, kAnyRuns any columns.
    static constexpr int kAnyPrices = -1, kAnyRuns = -2;
    template <bool kSixPlaces, int kPrices>
    char* WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line, int32_t last, char* out,
                     const char* limit) const;
    char* WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line, int32_t last, char* out,
                     const char* limit) const;
    // What a column writes, learnt from its code once: a price field, the date, or
    // one of the security's texts (an unknown code writes the empty one).
    enum class ColumnKind : uint8_t
    {
        kText,
        kDate,
        kPrice,
    };
    struct Column
    {
        ColumnKind kind = ColumnKind::kText;
        uint8_t text = 0;                         // a text column's index in SecurityText
        BPrice CQuoteLineRec::*price = nullptr;   // a price column's field
    };
    static Column GetColumn(int32_t code);
    // The columns of a line as runs: columns the same on every line of a security
    // (written as one text, delimiters included), then the date, then prices, each
    // part possibly empty. The usual columns make one run, so a line is one text,
    // one date and the prices, with little more than the price writer in registers.
    struct Run
    {
        uint8_t firstText = 0, endText = 0;     // in mTextColumns
        bool date = false;
        uint8_t firstPrice = 0, endPrice = 0;   // in mPriceFields
    };
    void LearnRuns(const std::array<int32_t, 10>& fields);

    // Fills mDays with the texts of the range's days.
    void LearnDays();

    int32_t mLastField;
    std::array<Run, 10> mRuns;
    int32_t mRunCount = 0;
    std::array<uint8_t, 10> mTextColumns{};   // SecurityText's index of each text column
    std::array<BPrice CQuoteLineRec::*, 10> mPriceFields{};
    size_t mMaxLineBytes;   // the longest line the columns can make
    char mDelim;
    BDate mBegDate, mEndDate;
    bool mZeroPadding, mShowCentury, mYearFirst, mInternational;
    char mDateSeparator;
    // Every day of the range, from mFirstDay (days since 1904) on, made once for
    // all securities: a date column copies its day's text, which costs less than
    // any formatting, and the range's days are few enough to keep.
    uint32_t mFirstDay = 0;
    std::vector<DayText> mDays;
    std::unique_ptr<BPricePrefs> mPricePrefs;
    PriceByteWriter mPrices;   // over *mPricePrefs
};

} // namespace vexil
