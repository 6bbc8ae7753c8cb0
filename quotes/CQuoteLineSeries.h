#pragma once
// A shared, date-sorted series of quote lines: copies share the lines; the writer
// changes only clones. Invariants: dates strictly ascending, none 0, all at midnight.

#include "containers/BVectorSorted.h"
#include "quotes/CQuoteLineRec.h"

#include <cstdint>
#include <memory>

class BCFString;
class BDate;
class BStream;

namespace vexil {
// GetGTOETRecNum's answer when no line lies on or after the date.
inline constexpr int32_t kNoLaterRecord = INT32_MAX;
} // namespace vexil

using CQuoteLineVector = BVectorSorted<CQuoteLineRec, BCompareFunctorOperatorLess<CQuoteLineRec>>;

class CQuoteLineSeries
{
public:
    // A new empty series.
    CQuoteLineSeries();
    // Shares the lines of other.
    CQuoteLineSeries(const CQuoteLineSeries& other) = default;
    CQuoteLineSeries& operator=(const CQuoteLineSeries& other) = default;

    // The shared lines; changing them changes them for every holder.
    CQuoteLineVector& GetLines() { return *mLines; }
    const CQuoteLineVector& GetLines() const { return *mLines; }
    const CQuoteLineRec& operator[](int32_t index) const { return mLines->items[size_t(index)]; }
    int32_t GetCount() const { return int32_t(mLines->items.size()); }
    void Reserve(int32_t count);
    // Removes every line.
    void Clear();
    // A new series with copies of every line.
    CQuoteLineSeries Clone() const;
    // Whether other holds the very same lines.
    bool SharesLinesWith(const CQuoteLineSeries& other) const { return mLines == other.mLines; }
    // How many series share these lines (1: this one alone).
    long GetHolderCount() const { return mLines.use_count(); }
    // Whether no other series shares these lines, so they may be overwritten; once
    // true, whatever another thread did with them before letting go is complete.
    bool HoldsLinesAlone() const;

    // Exact date by bisection.
    bool HasDate(uint32_t date) const { return FindDate(date) >= 0; }
    int32_t FindDate(uint32_t date) const;
    // The stored line of that date; throws BException 31203040 when absent.
    CQuoteLineRec& GetLineByDate(uint32_t date);
    // First line on or after date; vexil::kNoLaterRecord when none.
    int32_t GetGTOETRecNum(uint32_t date) const;
    // Last line on or before date; vexil::kNoRecordNumber when none.
    int32_t GetLTOETRecNum(uint32_t date) const;
    // Copies; a cleared line when the series has too few lines.
    CQuoteLineRec GetFirstLine() const;
    CQuoteLineRec GetLastLine() const;
    CQuoteLineRec GetPreviousLine() const;

    // Inserts at midnight of the line's day, replacing a line of that day; -1 (nothing
    // changed) when the date is 0 or its year lies outside 1904..2040.
    int32_t InsertLine(const CQuoteLineRec& line);
    // Removes the line of that date; 0 removes nothing.
    void RemoveLine(uint32_t date);
    // The line a portfolio position code picks (1 last, 2 first, 10 previous, 11..15
    // week/months back, 100..104 calendar periods of today, 200 exact date); -1 none.
    int32_t GetRecNumForPosition(int32_t code, bool nearest, uint32_t date) const;
    // Lines first..last: date, then tab-separated masked prices, each line ended by a line feed.
    BCFString GetLinesAsText(int16_t mask, int32_t first, int32_t last) const;

    // File form: duplicates flag byte, count, byte size, the lines big-endian. A count
    // the remaining bytes cannot hold is refused before allocating; lines out of
    // order are sorted (later duplicates dropped).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // Replaces the lines by `count` lines read from the stream's position in their
    // file form (the part after the count and byte size), in one read and one
    // swapping pass; then the same ordering repair as StreamIn. A count the stream
    // cannot hold is refused as StreamIn refuses it; count <= 0 leaves no lines.
    // The storage already held is reused, and a long series that it cannot take
    // draws from LineRecycler::Shared(); a read that fails leaves no lines.
    void ReadFileLines(BStream& stream, int32_t count);
    // The two halves of ReadFileLines for a caller that reads the bytes itself:
    // room for count lines (count > 0) that no other series shares, contents
    // unspecified, to be filled with the lines' file form; then the swapping pass
    // and ordering repair over them. The first keep lines held (keep <= count)
    // stay as they are wherever the room comes from.
    CQuoteLineRec* PlaceFileLines(int32_t count, int32_t keep = 0);
    void DecodeFileLines();

private:
    // Sorts lines read out of order; drops later duplicates and date 0.
    void RepairOrder();

    std::shared_ptr<CQuoteLineVector> mLines;
};
